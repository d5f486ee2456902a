/*
 * Holds the command line's wording as two constant tables, English and Japanese, and hands out
 * either by reference. RunCli picks one from environment.japanese and passes it on to the parser
 * set-up, to each command and to the error texts. Some entries are shown as they stand; those with
 * {} are templates whose gaps Format fills at run time, which keeps the tables compile-time
 * constants. A new message needs a field in CliMessages and an entry in both tables. Japanese
 * characters occur in both, so the source must be read, and its literals encoded, as UTF-8, the
 * encoding of the arguments they are mixed with.
 */
#include "cli_messages.h"

namespace {

// Designated initializers must follow the order in which CliMessages declares its fields, and an
// omitted field takes its default without an error. Values for {} are passed by position:
// options_exclude given --register-dir and --register=DIR reads "--register-dir and --register=DIR
// cannot be used together". last_list_separator carries its own spaces, as CommandList puts it
// directly before the last name: three commands a, b, c become "a, b or c". Adjacent literals are
// joined with nothing between them, so a piece that continues a sentence must end in a space, and
// only a written \n breaks a line of the help.
constexpr CliMessages kEnglish = {
    .app_description =
        "Completes and checks Japanese Corporate Numbers in lists and CSV files.\n"
        "A number is digits (ASCII, full-width or the other scripts' decimal digits), with\n"
        "spaces or hyphens between them and white space around them; a registration number's\n"
        "T stands directly before the digits. Anything else makes a record not-a-number.\n"
        "Verdicts: ok, empty, wrong-length, not-a-number, wrong-check-digit, bad-encoding, bad-csv;\n"
        "against the register (check --register): not-registered, closed, name-mismatch; for registration\n"
        "numbers, on the day --date or --date-column gives: not-an-issuer, not-yet-registered, cancelled,\n"
        "expired, bad-date; with --changed-since: changed.\n"
        "Exit status: 0 all valid, 1 some record invalid, 2 usage or I/O error.",
    .complete_description = "Writes the 13-digit corporate number of each 12-digit base number, one line per record",
    .check_description = "Checks 13-digit corporate numbers and registration numbers (T + 13 digits)",
    .files_option = "Input files; none or - reads standard input",
    .csv_option = "Read CSV; the number is in COLUMN (a number from 1, or a header name)",
    .no_header_option = "The CSV has no header row",
    .name_option = "Header of the added column",
    .encoding_option = "Input encoding: utf-8, utf-16le, utf-16be or cp932 (default: detected)",
    .all_option = "Write every record as TEXT<TAB>VERDICT; with --csv, report valid records that carry a note too",
    .help_option = "Print this help and exit",
    .version_option = "Print the version and exit",
    .usage_label = "Usage",
    .options_label = "Options",
    .positionals_label = "Positionals",
    .subcommands_label = "Subcommands",
    .bad_column = "{} takes a column number from 1 or a header name",
    .bad_encoding_name = "unknown encoding {}: use utf-8, utf-16le, utf-16be or cp932",
    .unknown_command = "unknown command {}: use {}",
    .last_list_separator = " or ",
    .usage_hint = "Run 'pelinor-cli --help' for help.",
    .tsv_option = "Read TAB-separated text (as Excel's Unicode text); the number is in COLUMN",
    .delimiter_option = "With --csv: the field separator, one ASCII character such as ; or | "
                        "(default: a comma, or TAB where the first line has tabs and no commas)",
    .skip_empty_option = "Leave blank records unjudged: no report, an empty output field",
    .bad_delimiter = "--delimiter takes one ASCII character other than a quote, a letter or a digit, or TAB",
    .needs_table = "{} needs --csv or --tsv",
    .options_exclude = "{} and {} cannot be used together",
    .unexpected_arguments = "not expected here: {}",
    .missing_value = "{} needs a value",
    .subcommand_required = "A subcommand is required",
    .required_argument = "{} is required",
    .usage_options_label = "OPTIONS",
    .usage_subcommand_label = "SUBCOMMAND",
    .register_description = "Builds the local copy of the NTA's register of corporations, and shows what it holds",
    .import_description = "Builds the register anew from the NTA's full files (.zip or .csv, UTF-8 or Shift_JIS)",
    .update_description = "Applies the NTA's difference files to the register, in date order",
    .info_description = "Shows what the register holds and checks it",
    .lookup_description = "Looks corporate numbers up in the register, and registration numbers (T and 13 digits) "
                          "in the invoice issuers' register; one TSV line each",
    .register_folder_option = "Folder of the register (default: {})",
    .check_register_option = "Also check each number against the register: a registration number (T + 13 digits) "
                             "against the invoice issuers', any other against the corporations'",
    .name_column_option = "With --csv and --register: compare this column with the registered name",
    .json_option = "Write one JSON object per line instead of TSV",
    .register_files_option = "The NTA's files: downloaded .zip or extracted .csv",
    .lookup_inputs_option = "Numbers, or files of one number per line; none or - reads standard input",
    .lookup_invoice_option = "Take every number as a registration number, with its T or without",
    .lookup_date_option = "Judge registration numbers on DATE (default: today): 2026-11-01, 2026/11/1, "
                          "令和8年11月1日, R8.11.1 and the like",
    .lookup_history_option = "With registration numbers, also write each registration period, a line each",
    .invoice_option = "With --register: take every number as a registration number, with its T or without "
                      "(spreadsheets drop it)",
    .date_option = "With --register: judge registration numbers on DATE (default: today)",
    .date_column_option = "With --csv and --register: each row's date, its invoice's, is in COLUMN",
    .changed_since_option = "With --register: give changed for a number whose record was updated after DATE",
    .bad_date_option = "{} takes a date such as 2026-11-01 or 令和8年11月1日, not '{}'",
    .needs_register = "{} needs --register",
    .date_column_needs = "--date-column needs --csv and --register",
    .name_column_needs = "--name-column needs --csv and --register",
    .no_default_folder = "none: XDG_DATA_HOME and HOME are unset",
    .register_dir_needs = "--register-dir needs --register",
    .folder_from_variable = "{} (PELINOR_REGISTER_DIR)",
    .no_invoice_option = "With --register: take 13 digits without T as a corporate number even in a column headed "
                         "as registration numbers (登録番号, T番号 …), whose numbers are otherwise all registration "
                         "numbers",
    .sync_description = "Brings the registers up to the NTA's newest data from its download sites",
    .sync_corporate_option = "Only the corporate number register",
    .sync_invoice_option = "Only the invoice issuers' register",
    .sync_dry_run_option = "List what would be downloaded, with sizes where the page gives them; download and change nothing",
    .sync_corporate_site_option = "The corporate number site's base address (default https://www.houjin-bangou.nta.go.jp)",
    .sync_invoice_site_option = "The invoice issuers' site's base address (default https://www.invoice-kohyo.nta.go.jp)",
    .sync_bad_site = "{} {}: {}",
    .find_description = "Finds the registers' numbers for names, as people write them: each name's candidates, best "
                        "first, one a line as NAME, NUMBER, REGISTER, STATUS, REGISTERED NAME, ADDRESS and MATCH (exact, "
                        "folded, other-form, reading, prefix, contains); with --csv or --tsv, a list's names, each "
                        "record with the number found and found, ambiguous or not-found added",
    .find_names_option = "Names to look for",
    .find_limit_option = "Candidates shown for each name, at most",
    .find_pref_option = "Only candidates in this prefecture (東京都)",
    .find_city_option = "Only candidates in this city or ward (千代田区, 横浜市)",
    .find_corporate_option = "Search the corporations' register",
    .find_invoice_option = "Search the invoice issuers' register (the number found is the registration number)",
    .find_csv_option = "Read a CSV list and look up the names in COLUMN (number from 1, or header name)",
    .find_tsv_option = "Read a TAB-separated list (as Excel's Unicode text) and look up the names in COLUMN",
    .find_address_column_option = "The list's column of addresses, which tells namesakes apart",
    .find_refill_option = "Look up rows whose number is already filled in too",
    .find_number_column_option = "The list's own column of numbers: a row that has one is left as it is (filled)",
    .find_list_needs = "{} needs --csv or --tsv",
    .find_names_or_list = "give names, or one list with --csv or --tsv, not both",
    .bad_limit = "--limit takes a number from 1: {}",
    .not_utf8 = "{} is not valid UTF-8: {}",
};

// Each template has as many {} as its English twin and in the same order, because callers pass the
// same values whatever the language; a sentence that needs them the other way round must be
// reworded, as bad_date_option is, with the option first and the rejected value last.
// last_list_separator is a plain comma here, since unknown_command itself ends in "one of these":
// a, b, c gives "a, b, c" before that phrase. Verdict words, option names and the kinds of match
// stay untranslated, so the help names them alike in both languages. Pieces joined across lines
// need no space in Japanese.
constexpr CliMessages kJapanese = {
    .app_description =
        "一覧や CSV ファイルの法人番号を補完・検査します。\n"
        "番号は数字（半角・全角・各文字体系の十進数字）と、数字の間の空白やハイフン、前後の空白だけから成ります。\n"
        "登録番号の T は数字の直前に置きます。\n"
        "それ以外の文字を含むレコードは not-a-number になります。\n"
        "判定: ok, empty, wrong-length, not-a-number, wrong-check-digit, bad-encoding, bad-csv\n"
        "登録簿との照合（check --register）: not-registered, closed, name-mismatch\n"
        "登録番号（--date または --date-column の日付で判定）: not-an-issuer, not-yet-registered, cancelled, expired, bad-date\n"
        "--changed-since とともに: changed\n"
        "終了コード: 0 すべて正しい、1 正しくないレコードあり、2 使い方または入出力のエラー",
    .complete_description = "12桁の基礎番号ごとに13桁の法人番号を1行ずつ書き出します",
    .check_description = "13桁の法人番号と適格請求書発行事業者登録番号（T＋13桁）を検査します",
    .files_option = "入力ファイル。指定なしまたは - で標準入力",
    .csv_option = "CSV として読み、番号は COLUMN 列（1から数える番号、または見出し名）",
    .no_header_option = "CSV に見出し行がない",
    .name_option = "追加する列の見出し",
    .encoding_option = "入力の文字コード: utf-8, utf-16le, utf-16be, cp932（既定: 自動判別）",
    .all_option = "すべてのレコードを TEXT<TAB>判定 の形で書き出す。--csv では注記のある正しいレコードも報告する",
    .help_option = "このヘルプを表示して終了",
    .version_option = "バージョンを表示して終了",
    .usage_label = "使い方",
    .options_label = "オプション",
    .positionals_label = "引数",
    .subcommands_label = "サブコマンド",
    .bad_column = "{} には1から数える列番号か見出し名を指定してください",
    .bad_encoding_name = "不明な文字コード {}: utf-8, utf-16le, utf-16be, cp932 のいずれかを指定してください",
    .unknown_command = "不明なコマンド {}: {} のいずれかを指定してください",
    .last_list_separator = ", ",
    .usage_hint = "'pelinor-cli --help' で使い方を表示します。",
    .tsv_option = "タブ区切りのテキスト（Excel の「Unicode テキスト」など）として読み、番号は COLUMN 列",
    .delimiter_option = "--csv とともに: 区切り文字（; や | などの ASCII 1文字。"
                        "既定はコンマ、1行目にタブがありコンマがなければタブ）",
    .skip_empty_option = "空のレコードは判定しない（報告せず、出力の欄は空）",
    .bad_delimiter = "--delimiter には引用符・英字・数字以外の ASCII 1文字か TAB を指定してください",
    .needs_table = "{} は --csv か --tsv とともに指定してください",
    .options_exclude = "{} と {} は同時に指定できません",
    .unexpected_arguments = "ここでは使えない引数です: {}",
    .missing_value = "{} には値を指定してください",
    .subcommand_required = "サブコマンドを指定してください",
    .required_argument = "{} を指定してください",
    .usage_options_label = "オプション",
    .usage_subcommand_label = "サブコマンド",
    .register_description = "国税庁の法人番号公表データから手元の登録簿を作り、その内容を表示します",
    .import_description = "国税庁の全件データ（.zip または .csv、UTF-8 または Shift_JIS）から登録簿を作り直します",
    .update_description = "国税庁の差分データを日付順に登録簿へ反映します",
    .info_description = "登録簿の内容を表示し、壊れていないか確かめます",
    .lookup_description = "法人番号を登録簿で、登録番号（T と13桁）を適格請求書発行事業者の登録簿で引き、"
                          "1件ごとに TSV を1行書き出します",
    .register_folder_option = "登録簿のフォルダー（既定: {}）",
    .check_register_option = "各番号を登録簿とも照合する。登録番号（T＋13桁）は適格請求書発行事業者の登録簿と、"
                             "それ以外は法人番号の登録簿と照合する",
    .name_column_option = "--csv と --register とともに: この列を登録された名称と照合する",
    .json_option = "TSV の代わりに1行に1つの JSON オブジェクトを書き出す",
    .register_files_option = "国税庁のファイル（ダウンロードした .zip または展開した .csv）",
    .lookup_inputs_option = "番号、または1行に1つの番号を書いたファイル。指定なしまたは - で標準入力",
    .lookup_invoice_option = "T の有無にかかわらず、すべての番号を登録番号として引く",
    .lookup_date_option = "登録番号を DATE の時点で判定する（既定: 今日）。2026-11-01、2026/11/1、"
                          "令和8年11月1日、R8.11.1 などの形で指定",
    .lookup_history_option = "登録番号について、登録期間ごとの行も書き出す",
    .invoice_option = "--register とともに: T の有無にかかわらず、すべての番号を登録番号として照合する"
                      "（表計算ソフトは T を落とすことがあります）",
    .date_option = "--register とともに: 登録番号を DATE の時点で判定する（既定: 今日）",
    .date_column_option = "--csv と --register とともに: 各行の日付（請求書の日付）は COLUMN 列",
    .changed_since_option = "--register とともに: DATE より後に記録が更新された番号を changed とする",
    .bad_date_option = "{} には 2026-11-01 や 令和8年11月1日 のような日付を指定してください（'{}' は読めません）",
    .needs_register = "{} には --register が必要です",
    .date_column_needs = "--date-column には --csv と --register が必要です",
    .name_column_needs = "--name-column には --csv と --register が必要です",
    .no_default_folder = "なし: XDG_DATA_HOME も HOME も設定されていません",
    .register_dir_needs = "--register-dir には --register が必要です",
    .folder_from_variable = "{}（PELINOR_REGISTER_DIR）",
    .no_invoice_option = "--register とともに: 登録番号の列（見出しが 登録番号、T番号 など）でも、T のない13桁を"
                         "法人番号として照合する（指定しなければ、その列の番号はすべて登録番号として照合します）",
    .sync_description = "登録簿を国税庁のダウンロードサイトの最新データに更新する",
    .sync_corporate_option = "法人番号の登録簿だけ",
    .sync_invoice_option = "適格請求書発行事業者の登録簿だけ",
    .sync_dry_run_option = "ダウンロードするものを（ページにあればサイズとともに）表示するだけで、何もダウンロードも変更もしない",
    .sync_corporate_site_option = "法人番号公表サイトの基底アドレス（既定: https://www.houjin-bangou.nta.go.jp）",
    .sync_invoice_site_option = "適格請求書発行事業者公表サイトの基底アドレス（既定: https://www.invoice-kohyo.nta.go.jp）",
    .sync_bad_site = "{} {}: {}",
    .find_description = "名前から登録簿の番号を探します。人が書く名前のままで: 名前ごとに候補を良い順に、1行に1件、"
                        "名前、番号、登録簿、状態、登録名、所在地、一致の仕方（exact, folded, other-form, reading, "
                        "prefix, contains）で出力します。--csv か --tsv では一覧の名前を探し、各レコードに見つかった"
                        "番号と found, ambiguous, not-found のいずれかを加えます",
    .find_names_option = "探す名前",
    .find_limit_option = "名前ごとに表示する候補の最大数",
    .find_pref_option = "この都道府県の候補だけ（東京都）",
    .find_city_option = "この市区町村の候補だけ（千代田区、横浜市）",
    .find_corporate_option = "法人番号の登録簿を探す",
    .find_invoice_option = "適格請求書発行事業者の登録簿を探す（見つかった番号は登録番号）",
    .find_csv_option = "CSV の一覧を読み、COLUMN 列（1から数える番号か見出し名）の名前を探す",
    .find_tsv_option = "タブ区切りの一覧（Excel の Unicode テキスト）を読み、COLUMN 列の名前を探す",
    .find_address_column_option = "一覧の所在地の列。同名の法人を所在地で見分けます",
    .find_refill_option = "番号が記入済みの行も探し直す",
    .find_number_column_option = "一覧の番号の列。番号が記入済みの行はそのままにします（filled）",
    .find_list_needs = "{} には --csv か --tsv が必要です",
    .find_names_or_list = "名前か、--csv / --tsv で一覧を1つ指定してください（両方は指定できません）",
    .bad_limit = "--limit には1以上の数を指定してください: {}",
    .not_utf8 = "{} が UTF-8 として正しくありません: {}",
};

}  // namespace

// The table has static storage, so the reference stays valid for the whole program and callers can
// keep it without copying; nothing can change it, so it can be shared freely. Some entries serve
// twice: SetUpHelp uses options_label both as the formatter's label and as the name of the
// options' group, and RunCli uses subcommands_label for the commands' group, so rewording either
// changes the headings of the help. DefaultFolderText builds on others: with PELINOR_REGISTER_DIR
// set to /srv/reg, folder_from_variable yields "/srv/reg (PELINOR_REGISTER_DIR)", and
// no_default_folder appears only where neither the variable nor the platform names a folder.
const CliMessages& EnglishCliMessages() { return kEnglish; }
// RunCli chooses the table before it builds the CLI::App, because descriptions and labels are
// handed to the parser as the commands are added; a later switch would leave the help in the first
// language. The engine's Messages are chosen by the same flag, so both sets agree. Parse errors
// reach this table through ParseErrorText, which cuts the option's name out of the parser's
// English text: an ArgumentMismatch starting "--csv:" fills missing_value with --csv. Kinds of
// error it does not recognise keep the parser's own wording, so English can still appear in a
// Japanese run.
const CliMessages& JapaneseCliMessages() { return kJapanese; }

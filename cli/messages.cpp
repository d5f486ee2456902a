/*
 * Holds the program's wording in English and Japanese, as two constant tables with the same
 * fields, and the helpers that turn an entry into output. A caller takes one table by reference,
 * fills the {} marks of an entry with Format and, where the result reports a problem, passes it
 * through ProblemLine, which adds the program's name and the line end. ProblemText undoes that
 * wrapping for text of one or more lines. Marks are filled by position and their number is not
 * checked, so an entry and its callers have to agree on how many arguments there are and in which
 * order.
 */
#include "messages.h"

namespace {

// Designated initializers must stand in the order in which Messages declares its fields, so a new
// text goes to the matching place in the struct and in both tables. A field left out can still
// compile and then holds its default, so the gap shows only when that message is used. Some
// entries depend on exact spacing. In 'register import{} FILE' the filler has to bring its own
// leading space, and an empty one leaves 'register import FILE'. closed_detail ends in {}{} with
// nothing between, because successor_detail begins with its own comma; an empty last part leaves
// no stray separator.
constexpr Messages kEnglish = {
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
    .expected_check_digit = "(expected {})",
    .broken_quote = "(broken quote)",
    .missing_column = "(no column {})",
    .record_too_long = "(record longer than 1 MiB)",
    .summary = "{} records read, {} invalid",
    .cannot_open = "{}: cannot open: {}",
    .read_failed = "{}: read error",
    .write_failed = "cannot write the output",
    .mixed_encodings = "{}: its encoding {} differs from the first input's {}; check it on its own",
    .no_such_column = "{}: the header has no column named {}; it has {}",
    .name_not_encodable = "{}: the column name {} cannot be written in {}",
    .name_needs_header = "a column name needs a header row; give a column number with --no-header",
    .bad_column = "{} takes a column number from 1 or a header name",
    .bad_encoding_name = "unknown encoding {}: use utf-8, utf-16le, utf-16be or cp932",
    .unknown_command = "unknown command {}: use {}",
    .last_list_separator = " or ",
    .usage_hint = "Run 'pelinor-cli --help' for help.",
    .progress = "{} of {} MB, {} MB/s",
    .progress_unknown = "{} MB, {} MB/s",
    .tsv_option = "Read TAB-separated text (as Excel's Unicode text); the number is in COLUMN",
    .delimiter_option = "With --csv: the field separator, one ASCII character such as ; or | "
                        "(default: a comma, or TAB where the first line has tabs and no commas)",
    .skip_empty_option = "Leave blank records unjudged: no report, an empty output field",
    .bad_delimiter = "--delimiter takes one ASCII character other than a quote, a letter or a digit, or TAB",
    .needs_table = "{} needs --csv or --tsv",
    .options_exclude = "{} and {} cannot be used together",
    .duplicate_column = "{}: the header has {} more than once; column {} is taken",
    .other_header = "{}: its header differs from the first input's; its records keep their own order of columns, "
                    "with the added field last",
    .summary_one = "1 record read, {} invalid",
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
    .undated_cancellation = "{}: the register says its registration was cancelled but not on which day; "
                            "whether it was registered on {} cannot be told",
    .undated_expiry = "{}: the register says its registration expired but not on which day; "
                      "whether it was registered on {} cannot be told",
    .individual_names_withheld = "the NTA's downloads carry no names of individuals, so their name field is empty; "
                                 "the NTA's publication site (https://www.invoice-kohyo.nta.go.jp/) shows them",
    .refused_row = "{}:{}: row refused: {}",
    .more_refused = "{}: {} more rows refused",
    .file_summary = "{}: {} rows taken, {} refused",
    .cut_off_input = "{}:{}: the file ends inside a row; is it complete?",
    .no_register_rows = "{}: it holds no rows of the NTA's register; is it the NTA's CSV?",
    .damaged_archive = "{}: damaged archive: {}",
    .archive_without_csv = "{}: the archive holds no .csv file",
    .register_unchanged = "the register is unchanged",
    .register_written = "register: {} corporations, {} MB, in {}",
    .invoice_register_written = "invoice register: {} registration periods, {} MB, in {}",
    .no_register = "no register in {}: import one with 'pelinor-cli register import{} FILE'",
    .no_invoice_register = "no invoice register in {}: download the invoice issuers' full data (CSV) from "
                           "https://www.invoice-kohyo.nta.go.jp/download/zenken and import it with "
                           "'pelinor-cli register import{} FILE...'",
    .no_register_but_invoices = "no corporate register in {}, only the invoice issuers': add --invoice to check numbers "
                                "written without their T against it, or import the corporations' register with "
                                "'pelinor-cli register import{} FILE'",
    .register_refused = "the register {} cannot be used ({}); import it again with 'pelinor-cli register import{} FILE'",
    .index_not_an_index = "not a register file",
    .index_other_version = "written in format {}, this version reads formats 1 to {}",
    .index_truncated = "truncated",
    .index_damaged = "its checksum does not match",
    .index_unreadable = "cannot read it: {}",
    .no_register_folder = "no folder for the register: set XDG_DATA_HOME or HOME, or give --register-dir DIR "
                          "or PELINOR_REGISTER_DIR",
    .cannot_write_register = "cannot write the register in {}: {}",
    .info_place = "register: {} ({} MB)",
    .info_invoice_place = "invoice register: {} ({} MB)",
    .info_periods = "registration periods: {}",
    .info_deleted = "deleted periods kept, so that older files cannot bring them back: {}",
    .info_records = "corporations: {}",
    .info_source = "{} {} {}: {} rows taken, {} refused",
    .info_intact = "checksums: every block intact",
    .info_layout = "text: {} MB; besides it, {} bytes a record",
    .closed_detail = "(closed {}, {}{})",
    .successor_detail = ", successor {}",
    .name_mismatch_detail = "(registered as {})",
    .invoice_option = "With --register: take every number as a registration number, with its T or without "
                      "(spreadsheets drop it)",
    .date_option = "With --register: judge registration numbers on DATE (default: today)",
    .date_column_option = "With --csv and --register: each row's date, its invoice's, is in COLUMN",
    .changed_since_option = "With --register: give changed for a number whose record was updated after DATE",
    .bad_date_option = "{} takes a date such as 2026-11-01 or 令和8年11月1日, not '{}'",
    .needs_register = "{} needs --register",
    .date_column_needs = "--date-column needs --csv and --register",
    .deleted_detail = "(deleted from the register)",
    .not_yet_detail = "(registered from {})",
    .cancelled_detail = "(cancelled {}, registered {})",
    .expired_detail = "(expired {}, registered {})",
    .cancelled_undated_detail = "(cancelled on a day the register does not give, registered {})",
    .expired_undated_detail = "(expired on a day the register does not give, registered {})",
    .bad_date_detail = "(not a date: '{}')",
    .changed_detail = "(updated {})",
    .name_not_compared = "(name not compared: the register gives no name for individuals)",
    .name_column_needs = "--name-column needs --csv and --register",
    .no_such_name_column = "{}: the header has no column named {}",
    .cause_liquidated = "liquidation completed",
    .cause_merged = "dissolved by merger",
    .cause_registrar = "closed by the registrar",
    .cause_other = "other liquidation",
    .no_default_folder = "none: XDG_DATA_HOME and HOME are unset",
    .register_folder_is_file = "{} is a file, not a folder: --register names the folder that holds the register",
    .register_folder_dangling = "{} is a link to {}, which does not exist",
    .register_folder_other = "{} is not a folder",
    .waiting_for_writer = "another import or update is writing the register in {}; waiting for it to finish",
    .cannot_lock_register = "cannot lock the register in {}: {}",
    .difference_file_for_import = "{} holds one day's changes: apply it with 'pelinor-cli register update{}'",
    .full_file_for_update = "{} holds the whole register: build the register anew from it with 'pelinor-cli register import{}'",
    .skipped_older = "{} rows skipped as older than the register's state of their corporations",
    .index_trailing_bytes = "it has bytes after its end",
    .info_withdrawn = "withdrawn numbers kept, so that older files cannot bring them back: {}",
    .row_overlong = "a row longer than 1 MiB",
    .row_broken_quote = "a broken quote",
    .row_columns = "{} columns, not {}",
    .row_bad_bytes = "bytes that are not {} in column {}",
    .row_bad_number = "the corporate number '{}' is not valid",
    .row_bad_registration_number = "the registration number '{}' is not valid",
    .row_bad_successor = "the successor's number '{}' is not valid",
    .row_bad_date = "the date '{}' in column {} is not YYYY-MM-DD",
    .row_bad_code = "the code '{}' in column {} is not valid",
    .row_too_much_text = "more than {} bytes of text",
    .zip_too_short = "not a zip archive: too short",
    .zip_no_end_of_directory = "not a zip archive: no end of its directory",
    .zip64 = "a ZIP64 archive, which is not supported",
    .zip_directory_outside = "a damaged zip archive: its directory lies outside it",
    .zip_directory_unreadable = "a damaged zip archive: its directory cannot be read",
    .zip_directory_broken = "a damaged zip archive: its directory is broken",
    .zip_no_local_header = "{}: a damaged zip archive: its local header is missing",
    .zip_other_method = "{}: compressed by a method other than deflate",
    .zip_encrypted = "{}: encrypted",
    .zip_data_outside = "{}: a damaged zip archive: its data lies outside it",
    .zip_ends_inside_entry = "the archive ends inside {}",
    .zip_cannot_inflate = "cannot inflate {}",
    .zip_data_ends_early = "{} is damaged: its compressed data ends early",
    .zip_broken_deflate = "{} is damaged: its deflate data is broken",
    .zip_wrong_crc_or_size = "{} is damaged: its CRC-32 or size does not match",
    .register_dir_needs = "--register-dir needs --register",
    .folder_from_variable = "{} (PELINOR_REGISTER_DIR)",
    .list_empty_file = "{}: the file is empty",
    .list_no_column = "{}: there is no column {}; its rows have {}",
    .list_file_changed = "{}: the file changed while it was checked; check it again once it is complete",
    .list_cancelled = "The check was cancelled; nothing of it was kept.",
    .list_nothing_to_save = "There is no checked file to save.",
    .list_cannot_keep = "cannot write a temporary file: {}",
    .list_target_exists = "{} already exists",
    .list_target_is_input = "{} is the file that was checked",
    .list_cannot_save = "{}: cannot save: {}",
    .no_invoice_option = "With --register: take 13 digits without T as a corporate number even in a column headed "
                         "as registration numbers (登録番号, T番号 …), whose numbers are otherwise all registration "
                         "numbers",
    .registration_column = "{}: column {} ({}) holds registration numbers: its 13 digits without T are checked as "
                           "registration numbers (--no-invoice checks them as corporate numbers)",
    .list_registration_note = "13 digits without T were checked as registration numbers.",
    .other_day_of_week_detail = "(the day of the week is not {}'s: '{}')",
    .blank_date_detail = "(the date is blank)",
};

// Each entry keeps its {} marks in the order of the English one, since a caller passes the same
// arguments whichever table it holds: row_columns takes the number of columns found, then the
// number expected, and undated_expiry the registration number, then the day. Verdict keywords,
// option names and value names such as COLUMN and DATE are not translated, as they are what the
// program prints or accepts in both languages. The literals are narrow, so their bytes follow the
// compiler's execution character set; that has to be UTF-8, which the Windows console sink decodes
// unless it is told of another encoding.
constexpr Messages kJapanese = {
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
    .expected_check_digit = "(正しくは {})",
    .broken_quote = "(引用符が壊れています)",
    .missing_column = "({}列目がありません)",
    .record_too_long = "(レコードが 1 MiB を超えています)",
    .summary = "{} 件読み込み、うち {} 件が正しくありません",
    .cannot_open = "{}: 開けません: {}",
    .read_failed = "{}: 読み込みエラー",
    .write_failed = "出力を書き込めません",
    .mixed_encodings = "{}: 文字コード {} が最初の入力の {} と異なります。別に実行してください",
    .no_such_column = "{}: 見出しに {} という列がありません。見出しの列: {}",
    .name_not_encodable = "{}: 列名 {} は {} で書けません",
    .name_needs_header = "列名で指定するには見出し行が必要です。--no-header では列番号を指定してください",
    .bad_column = "{} には1から数える列番号か見出し名を指定してください",
    .bad_encoding_name = "不明な文字コード {}: utf-8, utf-16le, utf-16be, cp932 のいずれかを指定してください",
    .unknown_command = "不明なコマンド {}: {} のいずれかを指定してください",
    .last_list_separator = ", ",
    .usage_hint = "'pelinor-cli --help' で使い方を表示します。",
    .progress = "{} / {} MB, {} MB/秒",
    .progress_unknown = "{} MB, {} MB/秒",
    .tsv_option = "タブ区切りのテキスト（Excel の「Unicode テキスト」など）として読み、番号は COLUMN 列",
    .delimiter_option = "--csv とともに: 区切り文字（; や | などの ASCII 1文字。"
                        "既定はコンマ、1行目にタブがありコンマがなければタブ）",
    .skip_empty_option = "空のレコードは判定しない（報告せず、出力の欄は空）",
    .bad_delimiter = "--delimiter には引用符・英字・数字以外の ASCII 1文字か TAB を指定してください",
    .needs_table = "{} は --csv か --tsv とともに指定してください",
    .options_exclude = "{} と {} は同時に指定できません",
    .duplicate_column = "{}: 見出しに {} が複数あります。{}列目を使います",
    .other_header = "{}: 見出しが最初の入力と異なります。各レコードは自身の列の順のまま、末尾に列を加えて書き出します",
    .summary_one = "1 件読み込み、うち {} 件が正しくありません",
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
    .undated_cancellation = "{}: 登録簿には取消とありますが取消日の記載がないため、{} に登録されていたかは判定できません",
    .undated_expiry = "{}: 登録簿には失効とありますが失効日の記載がないため、{} に登録されていたかは判定できません",
    .individual_names_withheld = "国税庁のダウンロードデータには個人事業者の名称が含まれないため、名称欄は空です。"
                                 "名称は公表サイト（https://www.invoice-kohyo.nta.go.jp/）で確認できます",
    .refused_row = "{}:{}: 行を取り込みません: {}",
    .more_refused = "{}: ほかに {} 行を取り込みません",
    .file_summary = "{}: {} 行を取り込み、{} 行を取り込みません",
    .cut_off_input = "{}:{}: 行の途中でファイルが終わっています。ファイルは完全ですか",
    .no_register_rows = "{}: 国税庁の法人番号データの行がありません。国税庁の CSV ですか",
    .damaged_archive = "{}: 壊れたアーカイブです: {}",
    .archive_without_csv = "{}: アーカイブに .csv ファイルがありません",
    .register_unchanged = "登録簿は変更されていません",
    .register_written = "登録簿: {} 法人、{} MB、{}",
    .invoice_register_written = "適格請求書発行事業者の登録簿: 登録期間 {} 件、{} MB、{}",
    .no_register = "{} に登録簿がありません。'pelinor-cli register import{} FILE' で取り込んでください",
    .no_invoice_register = "{} に適格請求書発行事業者の登録簿がありません。"
                           "https://www.invoice-kohyo.nta.go.jp/download/zenken から全件データ (CSV) を"
                           "ダウンロードし、'pelinor-cli register import{} FILE...' で取り込んでください",
    .no_register_but_invoices = "{} には適格請求書発行事業者の登録簿しかありません。T のない番号を登録番号として"
                                "照合するには --invoice を付けてください。法人番号の登録簿は "
                                "'pelinor-cli register import{} FILE' で取り込めます",
    .register_refused = "登録簿 {} は使えません（{}）。'pelinor-cli register import{} FILE' で取り込み直してください",
    .index_not_an_index = "登録簿のファイルではありません",
    .index_other_version = "形式 {} で書かれていますが、この版が読めるのは形式 1 から {} です",
    .index_truncated = "途中で切れています",
    .index_damaged = "チェックサムが合いません",
    .index_unreadable = "読めません: {}",
    .no_register_folder = "登録簿のフォルダーがありません。XDG_DATA_HOME か HOME を設定するか、"
                          "--register-dir DIR か PELINOR_REGISTER_DIR で指定してください",
    .cannot_write_register = "{} に登録簿を書き込めません: {}",
    .info_place = "登録簿: {}（{} MB）",
    .info_invoice_place = "適格請求書発行事業者の登録簿: {}（{} MB）",
    .info_periods = "登録期間: {}",
    .info_deleted = "削除された登録（古いファイルで復活しないよう保持）: {}",
    .info_records = "法人数: {}",
    .info_source = "{} {} {}: {} 行取り込み、{} 行取り込まず",
    .info_intact = "チェックサム: すべて正常",
    .info_layout = "文字データ: {} MB、それ以外は1法人あたり {} バイト",
    .closed_detail = "(閉鎖 {}、{}{})",
    .successor_detail = "、承継先 {}",
    .name_mismatch_detail = "(登録名 {})",
    .invoice_option = "--register とともに: T の有無にかかわらず、すべての番号を登録番号として照合する"
                      "（表計算ソフトは T を落とすことがあります）",
    .date_option = "--register とともに: 登録番号を DATE の時点で判定する（既定: 今日）",
    .date_column_option = "--csv と --register とともに: 各行の日付（請求書の日付）は COLUMN 列",
    .changed_since_option = "--register とともに: DATE より後に記録が更新された番号を changed とする",
    .bad_date_option = "{} には 2026-11-01 や 令和8年11月1日 のような日付を指定してください（'{}' は読めません）",
    .needs_register = "{} には --register が必要です",
    .date_column_needs = "--date-column には --csv と --register が必要です",
    .deleted_detail = "(登録簿から削除されています)",
    .not_yet_detail = "(登録は {} から)",
    .cancelled_detail = "(取消 {}、登録 {})",
    .expired_detail = "(失効 {}、登録 {})",
    .cancelled_undated_detail = "(取消、登録簿に取消日の記載なし、登録 {})",
    .expired_undated_detail = "(失効、登録簿に失効日の記載なし、登録 {})",
    .bad_date_detail = "(日付として読めません: '{}')",
    .changed_detail = "(更新 {})",
    .name_not_compared = "(名称は照合していません: 登録簿に個人事業者の名称がありません)",
    .name_column_needs = "--name-column には --csv と --register が必要です",
    .no_such_name_column = "{}: 見出しに {} という列がありません",
    .cause_liquidated = "清算の結了等",
    .cause_merged = "合併による解散等",
    .cause_registrar = "登記官による閉鎖",
    .cause_other = "その他の清算の結了等",
    .no_default_folder = "なし: XDG_DATA_HOME も HOME も設定されていません",
    .register_folder_is_file = "{} はファイルで、フォルダーではありません。--register には登録簿を置くフォルダーを指定してください",
    .register_folder_dangling = "{} は存在しない {} へのリンクです",
    .register_folder_other = "{} はフォルダーではありません",
    .waiting_for_writer = "{} の登録簿には別の取り込みか更新が書き込んでいます。終わるのを待ちます",
    .cannot_lock_register = "{} の登録簿をロックできません: {}",
    .difference_file_for_import = "{} は1日分の差分データです。'pelinor-cli register update{}' で反映してください",
    .full_file_for_update = "{} は全件データです。'pelinor-cli register import{}' で登録簿を作り直してください",
    .skipped_older = "登録簿の状態より古い {} 行は反映しませんでした",
    .index_trailing_bytes = "末尾に余分なバイトがあります",
    .info_withdrawn = "削除された番号（古いファイルで復活しないよう保持）: {}",
    .row_overlong = "1 MiB を超える行です",
    .row_broken_quote = "引用符が壊れています",
    .row_columns = "列が {} 個あります（{} 個のはずです）",
    .row_bad_bytes = "{} として正しくないバイトが {} 列目にあります",
    .row_bad_number = "法人番号 '{}' が正しくありません",
    .row_bad_registration_number = "登録番号 '{}' が正しくありません",
    .row_bad_successor = "承継先法人番号 '{}' が正しくありません",
    .row_bad_date = "日付 '{}'（{} 列目）が YYYY-MM-DD の形ではありません",
    .row_bad_code = "コード '{}'（{} 列目）が正しくありません",
    .row_too_much_text = "文字データが {} バイトを超えています",
    .zip_too_short = "ZIP アーカイブではありません（短すぎます）",
    .zip_no_end_of_directory = "ZIP アーカイブではありません（中央ディレクトリの終端がありません）",
    .zip64 = "ZIP64 形式のアーカイブには対応していません",
    .zip_directory_outside = "中央ディレクトリがアーカイブの外を指しています",
    .zip_directory_unreadable = "中央ディレクトリを読めません",
    .zip_directory_broken = "中央ディレクトリが壊れています",
    .zip_no_local_header = "{}: ローカルヘッダーがありません",
    .zip_other_method = "{}: deflate 以外の方式で圧縮されています",
    .zip_encrypted = "{}: 暗号化されています",
    .zip_data_outside = "{}: データがアーカイブの外を指しています",
    .zip_ends_inside_entry = "{} の途中でアーカイブが終わっています",
    .zip_cannot_inflate = "{} を展開できません",
    .zip_data_ends_early = "{}: 圧縮データが途中で終わっています",
    .zip_broken_deflate = "{}: deflate の圧縮データが壊れています",
    .zip_wrong_crc_or_size = "{}: CRC-32 またはサイズが一致しません",
    .register_dir_needs = "--register-dir には --register が必要です",
    .folder_from_variable = "{}（PELINOR_REGISTER_DIR）",
    .list_empty_file = "{}: ファイルが空です",
    .list_no_column = "{}: {} 列目がありません。行の列数: {}",
    .list_file_changed = "{}: チェックの途中でファイルが変わりました。ファイルがそろってから、もう一度チェックしてください",
    .list_cancelled = "チェックを中止しました。結果は残していません。",
    .list_nothing_to_save = "保存するチェック結果がありません。",
    .list_cannot_keep = "一時ファイルを書き込めません: {}",
    .list_target_exists = "{} は既にあります",
    .list_target_is_input = "{} はチェックした元のファイルです",
    .list_cannot_save = "{}: 保存できません: {}",
    .no_invoice_option = "--register とともに: 登録番号の列（見出しが 登録番号、T番号 など）でも、T のない13桁を"
                         "法人番号として照合する（指定しなければ、その列の番号はすべて登録番号として照合します）",
    .registration_column = "{}: {} 列目（{}）は登録番号の列のため、T のない13桁も登録番号として照合します"
                           "（法人番号として照合するには --no-invoice）",
    .list_registration_note = "T のない13桁も登録番号として照合しました。",
    .other_day_of_week_detail = "(曜日が {} と合いません: '{}')",
    .blank_date_detail = "(日付が空欄です)",
};

}  // namespace

// Returns a reference to a constant with static storage, so a caller may keep it for the whole
// run, as Lookup does in its m_ member, and nothing has to be freed or copied.
const Messages& EnglishMessages() { return kEnglish; }
// The same lifetime holds here. Code that takes a const Messages& works with either table and need
// not know which language it was given.
const Messages& JapaneseMessages() { return kJapanese; }

namespace {
// Shared by ProblemLine, which puts it on, and ProblemText, which takes it off, so a change here
// keeps the two in step. The space after the colon belongs to it: the prefix is 13 bytes long, and
// text that follows the colon directly does not match it.
constexpr std::string_view kProblemPrefix = "pelinor-cli: ";
}  // namespace

// Makes the complete line for a problem, ready to be written as it stands: "cannot write the
// output" becomes "pelinor-cli: cannot write the output" and a line break. RunLookup keeps such a
// line for a missing corporate register and writes its bytes to the error sink only when a number
// needs that register, so the prefix and the line end must already be in it. The text should come
// without either, or they appear twice.
std::string ProblemLine(std::string_view text) {
  // The string owns a copy of the prefix, so the result does not depend on how long the caller's
  // text lives.
  std::string line(kProblemPrefix);
  line += text;
  // ProblemText splits at this character, so lines made here can be joined one after another and
  // still be told apart. A line break inside the text itself would make a second line, and that
  // one would have no prefix.
  line += '\n';
  return line;
}

// Turns lines as ProblemLine makes them into one run of text without the program's name:
// "pelinor-cli: a\npelinor-cli: b\n" gives "a b". The prefix is optional on each line, so text
// that was never wrapped passes through with just its line breaks replaced by single spaces. Empty
// input, or input of nothing but line breaks and bare prefixes, gives an empty string. The
// parameter is a view taken by value, so the loop can shorten it without touching the caller's
// text.
std::string ProblemText(std::string_view lines) {
  std::string text;
  // Each turn removes at least one byte from the front, either a line with its break or all that
  // is left, so the loop ends.
  while (!lines.empty()) {
    // For "pelinor-cli: a\nb" the first turn finds the break at 14, takes the 14 bytes before it
    // and drops 15, leaving "b". The second turn finds no break and gets npos.
    const std::size_t end = lines.find('\n');
    // With npos as the length, substr gives the whole rest, so a last line without a line break is
    // not lost. The view points into the caller's text, which stays in place while lines moves on.
    std::string_view line = lines.substr(0, end);
    // The npos case is handled apart because npos + 1 wraps to 0: nothing would be removed and the
    // loop would not end. Otherwise the + 1 takes the line break away with its line.
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    // Only a prefix at the very start of the line is removed, and only once, so the program's name
    // further along in a message, such as in 'pelinor-cli register import', stays. The check must
    // come first: remove_prefix by itself would cut 13 bytes from whatever stands there, and is
    // undefined on a shorter line.
    if (line.starts_with(kProblemPrefix)) line.remove_prefix(kProblemPrefix.size());
    // Tested after the prefix is gone, so that a line holding the prefix alone counts as empty
    // too. Skipping it here, before the separator is added, keeps doubled spaces out of the
    // result: "a\n\nb" gives "a b".
    if (line.empty()) continue;
    // The space goes before each part but the first, so the result neither starts nor ends with
    // one, however many empty lines surround the text.
    if (!text.empty()) text += ' ';
    text += line;
  }
  return text;
}

// Fills the {} marks of a pattern from left to right: "{}: cannot open: {}" with "a.csv" and
// "denied" gives "a.csv: cannot open: denied". Marks beyond the last argument stay in the text as
// {}, and arguments beyond the last mark are dropped without notice, so a wrong count shows only
// in the output. There are no numbered marks, no format specifiers and no escape for a literal {}.
// The result owns its text, so arguments may be temporaries that end with the calling expression,
// such as the date text Lookup passes.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  // Points at the next argument to use and moves on only when a mark is filled. An empty list
  // makes it equal to end() from the start, and the pattern is then copied unchanged.
  auto arg = args.begin();
  // Walks the pattern byte by byte, which suits the Japanese texts too: in UTF-8 the bytes of a
  // character outside ASCII are all 0x80 or above, so none of them can be taken for a brace.
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // The order of the tests matters: the length is checked before pattern[i + 1] is read, so a
    // pattern ending in a lone { reads nothing past its end, and the last test keeps the branch
    // below from using an argument that is not there. Only { directly followed by } is a mark; a
    // brace with anything else after it is ordinary text. In "{{}" the first brace is copied and
    // the next two are the mark, so the argument x gives "{x".
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && arg != args.end()) {
      // The argument goes straight to the output and the scan continues in the pattern, so a {}
      // inside an argument, for instance in a file name, is kept as it is and uses up no later
      // argument. An empty argument removes the mark and leaves the text around it unchanged.
      out += *arg++;
      // Steps over the closing brace, and the loop's own ++i then moves past it. For a mark at 0,
      // i becomes 1 here and 2 for the next turn; without this step the } would be copied after
      // the argument.
      ++i;
    } else {
      // Reached for plain text, for a single brace and for a mark that has no argument left. In
      // that last case only the { is copied now; the } follows on the next turn, so the mark
      // appears whole in the output.
      out += pattern[i];
    }
  }
  return out;
}

#include "messages.h"

namespace {

constexpr Messages kEnglish = {
    .app_description =
        "Completes and checks Japanese Corporate Numbers in lists and CSV files.\n"
        "A number is digits (ASCII, full-width or the other scripts' decimal digits) with\n"
        "optional spaces and hyphens; anything else makes a record not-a-number.\n"
        "Verdicts: ok, wrong-length, not-a-number, wrong-check-digit, bad-encoding, bad-csv.\n"
        "Exit status: 0 all valid, 1 some record invalid, 2 usage or I/O error.",
    .complete_description = "Writes the 13-digit corporate number of each 12-digit base number, one line per record",
    .check_description = "Checks 13-digit corporate numbers and registration numbers (T + 13 digits)",
    .files_option = "Input files; none or - reads standard input",
    .csv_option = "Read CSV; the number is in COLUMN (a number from 1, or a header name)",
    .no_header_option = "The CSV has no header row",
    .name_option = "Header of the added column",
    .encoding_option = "Input encoding: utf-8, utf-16le, utf-16be or cp932 (default: detected)",
    .all_option = "Write every record as TEXT<TAB>VERDICT",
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
    .no_such_column = "{}: the header has no column named {}",
    .name_not_encodable = "{}: the column name {} cannot be written in {}",
    .name_needs_header = "a column name needs a header row; give a column number with --no-header",
    .bad_column = "--csv takes a column number from 1 or a header name",
    .bad_encoding_name = "unknown encoding {}: use utf-8, utf-16le, utf-16be or cp932",
    .unknown_command = "unknown command {}: use complete or check",
    .usage_hint = "Run 'pelinor-cli --help' for help.",
    .progress = "{} of {} MB, {} MB/s",
    .progress_unknown = "{} MB, {} MB/s",
};

constexpr Messages kJapanese = {
    .app_description =
        "一覧や CSV ファイルの法人番号を補完・検査します。\n"
        "番号は数字（半角・全角・各文字体系の十進数字）と、区切りの空白やハイフンだけから成ります。\n"
        "それ以外の文字を含むレコードは not-a-number になります。\n"
        "判定: ok, wrong-length, not-a-number, wrong-check-digit, bad-encoding, bad-csv\n"
        "終了コード: 0 すべて正しい、1 正しくないレコードあり、2 使い方または入出力のエラー",
    .complete_description = "12桁の基礎番号ごとに13桁の法人番号を1行ずつ書き出します",
    .check_description = "13桁の法人番号と適格請求書発行事業者登録番号（T＋13桁）を検査します",
    .files_option = "入力ファイル。指定なしまたは - で標準入力",
    .csv_option = "CSV として読み、番号は COLUMN 列（1から数える番号、または見出し名）",
    .no_header_option = "CSV に見出し行がない",
    .name_option = "追加する列の見出し",
    .encoding_option = "入力の文字コード: utf-8, utf-16le, utf-16be, cp932（既定: 自動判別）",
    .all_option = "すべてのレコードを TEXT<TAB>判定 の形で書き出す",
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
    .no_such_column = "{}: 見出しに {} という列がありません",
    .name_not_encodable = "{}: 列名 {} は {} で書けません",
    .name_needs_header = "列名で指定するには見出し行が必要です。--no-header では列番号を指定してください",
    .bad_column = "--csv には1から数える列番号か見出し名を指定してください",
    .bad_encoding_name = "不明な文字コード {}: utf-8, utf-16le, utf-16be, cp932 のいずれかを指定してください",
    .unknown_command = "不明なコマンド {}: complete か check を指定してください",
    .usage_hint = "'pelinor-cli --help' で使い方を表示します。",
    .progress = "{} / {} MB, {} MB/秒",
    .progress_unknown = "{} MB, {} MB/秒",
};

}  // namespace

const Messages& EnglishMessages() { return kEnglish; }
const Messages& JapaneseMessages() { return kJapanese; }

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto arg = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && arg != args.end()) {
      out += *arg++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

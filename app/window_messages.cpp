/*
 * Keeps the window texts in two constant tables, one per language, and rewords system error
 * phrases. The tables carry a null engine pointer; WithEngine copies a table and fills the pointer
 * in when that language's accessor is first called, so other code reaches the texts through the
 * accessors. ListWindowMessages picks between the two. InOurWords takes its catalogue as an
 * argument, asks the system for its phrases through SystemWords, and replaces those it finds in a
 * finished text.
 */
#include "window_messages.h"

#include <system_error>
#include <utility>
#include <vector>

#include "framework/user_language.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The designators must keep the order in which WindowMessages declares its members. A member left
// out still compiles and becomes an empty text, so a new one has to be added to both tables by
// hand. The {} carry no names, so their order counts: summary_counts takes records, valid,
// problems. An & marks the access key, and captions shown together need different letters. A file
// filter is pairs of label and pattern split by | and ended by ||.
constexpr WindowMessages kEnglish = {
    .engine = nullptr,  // set by EnglishWindowMessages
    .count_separator = "   ",
    .list_title = "Pelinor List Check",
    .input_file_label = "Input &file",
    .browse_button = "&Browse...",
    .no_header_box = "No &header row",
    .skip_empty_box = "Skip &empty cells",
    .task_label = "&Task",
    .number_column_label = "&Number column",
    .use_register_box = "Check against the &registers",
    .as_registration_box = "Numbers w&ithout T are registration numbers",
    .date_column_label = "&Date column",
    .date_label = "Da&y",
    .date_blank_note = "Blank: today",
    .name_column_label = "Na&me column",
    .check_button = "&Check",
    .stop_button = "St&op",
    .problems_label = "Rows with prob&lems",
    .save_button = "&Save...",
    .registers_button = "Re&gisters...",
    .close_button = "Close",
    .task_check = "Check numbers",
    .task_complete = "Make corporate numbers from 12 digits",
    .row_heading = "Row (as in Excel)",
    .verdict_heading = "Verdict",
    .number_heading = "Number (as written)",
    .detail_heading = "Detail",
    .every_row_that_date = "(the day on the right, for every row)",
    .names_not_compared = "(names not compared)",
    .column_named = "{}: {}",
    .column_numbered = "column {}",
    .input_filter = "CSV and text (*.csv;*.tsv;*.txt)|*.csv;*.tsv;*.txt|All files (*.*)|*.*||",
    .save_filter_csv = "CSV (*.csv)|*.csv|All files (*.*)|*.*||",
    .save_filter_text = "Tab-separated text (*.txt;*.tsv)|*.txt;*.tsv|All files (*.*)|*.*||",
    .choose_file = "Choose a file to check.",
    .not_a_date = "{}: this cannot be read as a date.",
    .checking = "Checking…",
    .summary_counts = "Records {}   valid {}   with problems {}",
    .rows_shown = " (the first {} are listed; all of them are in the saved file)",
    .replace_question = "Replace it?",
    .save_elsewhere = "Save it under another name.",
    .saved_to = "Saved to {}",
    .no_corporations_register =
        "The register of corporate numbers has not been imported yet (in {}). In “Registers”, “Update” brings it "
        "from the NTA's site; or download the full data from the NTA's Corporate Number Publication Site and import "
        "it there.",
    .no_invoice_register =
        "The register of invoice issuers has not been imported yet (in {}). In “Registers”, “Update” brings it "
        "from the NTA's site; or download the full data (CSV) from the NTA's Qualified Invoice Issuer Publication "
        "Site and import it there.",
    .open_registers_question = "Open “Registers” now?",
    .close_while_running = "A check is under way. Stop it and close?",
    .changed_while_running =
        "The settings changed during the check. These results are for the settings before the change and cannot be "
        "saved.",
    .task_find = "Find numbers from names",
    .find_button = "Look &up",
    .address_column_label = "&Address",
    .address_not_used = "(no address)",
    .candidates_label = "Candidates (&K): Enter or double-click a row with several candidates",
    .candidates_of = "Candidates (&K) for {} (row {}): Enter or double-click the right one",
    .candidate_number_heading = "Corporate number",
    .candidate_name_heading = "Registered name",
    .candidate_address_heading = "Address",
    .candidate_status_heading = "Status",
    .candidate_active = "active",
    .candidate_closed = "closed",
    .answer_heading = "Answer",
    .chosen_heading = "Number chosen",
    .supplier_heading = "Name and address (as written)",
    .answer_ambiguous = "several candidates",
    .answer_not_found = "not found",
    .answer_chosen = "chosen",
    .finding = "Looking up the names…",
    .find_counts = "Records {}   found {}   several candidates {}   not found {}",
    .chosen_count = "chosen from the candidates {}",
    .no_name_index =
        "The register of corporate numbers has no index of names (it was imported by an earlier version, or the "
        "index is damaged; in {}). Import the full data again in “Registers”.",
    .register_title = "Registers",
    .register_intro = "Imports the full data (ZIP or CSV) downloaded from the NTA's publication sites.",
    .register_intro_check = "“Check against the registers” uses the registers imported here.",
    .register_heading = "Register",
    .state_heading = "State",
    .date_heading = "Data as of",
    .count_heading = "Records",
    .corporations_register = "Corporate numbers",
    .invoice_register = "Invoice issuers",
    .folder_label = "&Place",
    .import_button = "&Import...",
    .imported = "Imported",
    .unreadable = "Cannot be read",
    .not_imported = "Not imported yet",
    .import_running = "An import is under way. Please wait until it ends (it cannot be stopped halfway).",
    .import_filter = "NTA files (*.zip;*.csv)|*.zip;*.csv|All files (*.*)|*.*||",
    .importing = "Importing…",
    .sync_button = "&Update",
    .sync_stop_button = "St&op",
    .age_today = "today",
    .age_days = "{} days ago",
    .state_with_age = "{} ({})",
    .full_import_needed = "Full import needed ({})",
    .sync_running = "The registers are being brought up to date. Stop it, or wait until it ends.",
    .sync_downloading = "Downloading from the NTA's sites…",
    .sync_stopping = "Stopping…",
    .site_problem = "{}: {}",
    .error_no_permission = "you do not have permission for it",
    .error_no_permission_or_in_use =
        "you do not have permission for it, or another program (Excel, say) has the file open: close it there and "
        "try again",
    .error_no_space = "the disk is full",
    .error_not_found = "there is no such file or folder",
    .error_in_use = "another program (Excel, say) is using the file: close it there and try again",
    .error_read_only = "the place is read-only",
};

// Has to match kEnglish placeholder for placeholder: find_counts has four {} in both, and
// candidates_of takes the name and then the row in both. The access keys are chosen separately:
// the address column has J here because A already belongs to stop_button, while in English it has
// A. find_button shares C with check_button, whose place it takes.
constexpr WindowMessages kJapanese = {
    .engine = nullptr,  // set by JapaneseWindowMessages
    // An ideographic space to see, and a plain one where a line may break
    // (an edit control breaks lines at plain spaces only).
    .count_separator = "　 ",
    .list_title = "Pelinor 一覧チェック",
    .input_file_label = "入力ファイル(&F)",
    .browse_button = "参照(&B)...",
    .no_header_box = "見出し行なし(&H)",
    .skip_empty_box = "空欄は無視(&E)",
    .task_label = "処理(&T)",
    .number_column_label = "番号の列(&N)",
    .use_register_box = "登録簿と照合(&R)",
    .as_registration_box = "T のない番号も登録番号として照合(&I)",
    .date_column_label = "日付の列(&D)",
    .date_label = "日付(&Y)",
    .date_blank_note = "空欄は今日",
    .name_column_label = "名前の列(&M)",
    .check_button = "チェック(&C)",
    .stop_button = "中止(&A)",
    .problems_label = "問題の行(&L)",
    .save_button = "保存(&S)...",
    .registers_button = "登録簿(&G)...",
    .close_button = "閉じる",
    .task_check = "番号をチェック",
    .task_complete = "12桁から法人番号を作成",
    .row_heading = "行（Excel の行番号）",
    .verdict_heading = "判定",
    .number_heading = "番号（記載のまま）",
    .detail_heading = "詳細",
    .every_row_that_date = "（すべて右の日付）",
    .names_not_compared = "（名前は照合しない）",
    .column_named = "{}: {}",
    .column_numbered = "{}列目",
    .input_filter = "CSV・テキスト (*.csv;*.tsv;*.txt)|*.csv;*.tsv;*.txt|すべてのファイル (*.*)|*.*||",
    .save_filter_csv = "CSV (*.csv)|*.csv|すべてのファイル (*.*)|*.*||",
    .save_filter_text = "タブ区切りテキスト (*.txt;*.tsv)|*.txt;*.tsv|すべてのファイル (*.*)|*.*||",
    .choose_file = "チェックするファイルを選んでください。",
    .not_a_date = "{}: 日付として読めません。",
    .checking = "チェックしています…",
    .summary_counts = "件数 {}　有効 {}　問題 {}",
    .rows_shown = "（一覧は先頭 {} 件、すべては保存するファイルに）",
    .replace_question = "置き換えますか？",
    .save_elsewhere = "別の名前で保存してください。",
    .saved_to = "保存しました: {}",
    .no_corporations_register = "法人番号の登録簿がまだ取り込まれていません（{}）。「登録簿」の「最新にする」で"
                                "国税庁のサイトから取り込むか、国税庁の法人番号公表サイトから全件データを"
                                "ダウンロードし、「登録簿」で取り込んでください。",
    .no_invoice_register = "適格請求書発行事業者の登録簿がまだ取り込まれていません（{}）。「登録簿」の「最新にする」"
                           "で国税庁のサイトから取り込むか、国税庁のインボイス制度 適格請求書発行事業者公表サイトから"
                           "全件データ（CSV）をダウンロードし、「登録簿」で取り込んでください。",
    .open_registers_question = "「登録簿」を開きますか？",
    .close_while_running = "チェックの途中です。中止して閉じますか？",
    .changed_while_running = "チェックの間に設定が変わりました。この結果は変わる前の設定のもので、保存できません。",
    .task_find = "名前から番号を探す",
    .find_button = "探す(&C)",
    .address_column_label = "住所の列(&J)",
    .address_not_used = "（住所なし）",
    .candidates_label = "候補(&K)：候補が複数の行で Enter またはダブルクリック",
    .candidates_of = "候補(&K)：「{}」（{} 行目）。正しいものを Enter またはダブルクリック",
    .candidate_number_heading = "法人番号",
    .candidate_name_heading = "名称",
    .candidate_address_heading = "所在地",
    .candidate_status_heading = "状態",
    .candidate_active = "存続",
    .candidate_closed = "閉鎖",
    .answer_heading = "結果",
    .chosen_heading = "選んだ番号",
    .supplier_heading = "名前・住所（記載のまま）",
    .answer_ambiguous = "候補が複数",
    .answer_not_found = "見つからない",
    .answer_chosen = "選択済み",
    .finding = "名前を探しています…",
    .find_counts = "件数 {}　見つかった {}　候補が複数 {}　見つからない {}",
    .chosen_count = "候補から選択 {}",
    .no_name_index = "法人番号の登録簿に名前の索引がありません（以前の版で取り込まれたか、索引が壊れています。{}）。"
                     "「登録簿」で全件データを取り込み直してください。",
    .register_title = "登録簿",
    .register_intro = "国税庁の公表サイトからダウンロードした全件データ（ZIP または CSV）を取り込みます。",
    .register_intro_check = "「登録簿と照合」は、ここに取り込んだ登録簿を使います。",
    .register_heading = "登録簿",
    .state_heading = "状態",
    .date_heading = "データの日付",
    .count_heading = "件数",
    .corporations_register = "法人番号",
    .invoice_register = "適格請求書発行事業者",
    .folder_label = "保存場所(&P)",
    .import_button = "取り込み(&I)...",
    .imported = "取り込み済み",
    .unreadable = "読めません",
    .not_imported = "まだ取り込まれていません",
    .import_running = "取り込みの途中です。終わるまでお待ちください（途中で止めることはできません）。",
    .import_filter = "国税庁のファイル (*.zip;*.csv)|*.zip;*.csv|すべてのファイル (*.*)|*.*||",
    .importing = "取り込んでいます…",
    .sync_button = "最新にする(&U)",
    .sync_stop_button = "中止(&A)",
    .age_today = "今日",
    .age_days = "{}日前",
    .state_with_age = "{}（{}）",
    .full_import_needed = "全件の取り込みが必要（{}）",
    .sync_running = "最新にしている途中です。中止するか、終わるまでお待ちください。",
    .sync_downloading = "国税庁のサイトからダウンロードしています…",
    .sync_stopping = "中止しています…",
    .site_problem = "{}: {}",
    .error_no_permission = "権限がありません",
    .error_no_permission_or_in_use =
        "権限がないか、ほかのプログラム（Excel など）がファイルを開いています。そちらで閉じてから、もう一度お試しください",
    .error_no_space = "ディスクの空き容量が足りません",
    .error_not_found = "そのファイルまたはフォルダーがありません",
    .error_in_use = "ほかのプログラム（Excel など）がファイルを使用中です。そちらで閉じてから、もう一度お試しください",
    .error_read_only = "読み取り専用の場所です",
};

// The system's words for an error, without the line break Windows ends
// them with.
std::string SystemWords(const std::error_code& code) {
  std::string words = code.message();
  // The characters are tested together on each turn because they come mixed: "Access is
  // denied.\r\n" loses \n, then \r, then the full stop, and the loop ends at the d. Cutting the
  // full stop as well lets the phrase match a text that kept it and one that did not.
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' || words.back() == '.')) {
    words.pop_back();
  }
  return words;
}

// Takes the table by value, so the constant stays as it is and the caller gets a changed copy. The
// copied views stay valid because they point to string literals, which last as long as the
// program.
WindowMessages WithEngine(WindowMessages messages, const Messages& engine) {
  // Only the address is kept, so the engine's catalogue has to outlive the copy.
  messages.engine = &engine;
  return messages;
}

}  // namespace

const WindowMessages& EnglishWindowMessages() {
  // Built on the first call and returned by reference from then on, so callers may keep the
  // reference. C++ guards the initialisation of a local static, so first calls from several
  // threads at once still build it a single time.
  static const WindowMessages messages = WithEngine(kEnglish, EnglishMessages());
  return messages;
}

const WindowMessages& JapaneseWindowMessages() {
  // The table and the engine's catalogue must be of one language; a mixed pair would compile and
  // show verdicts in another language than the captions.
  static const WindowMessages messages = WithEngine(kJapanese, JapaneseMessages());
  return messages;
}

const WindowMessages& ListWindowMessages() {
  // The language is asked for at each call and not stored here. Both branches give a reference to
  // a static object, so nothing is copied.
  return AfxUserLanguageIsJapanese() ? JapaneseWindowMessages() : EnglishWindowMessages();
}

// Works on its own copy of the text; one without a known phrase comes back unchanged. The match is
// exact, byte for byte, so a phrase in another language or letter case than the system gives now
// is left alone. Outside Windows, with the C library's "Permission denied", the text "a.csv:
// Permission denied" becomes "a.csv: you do not have permission for it".
std::string InOurWords(std::string text, const WindowMessages& m) {
#ifdef _WIN32
  // The C library reads a file another program holds open as no permission.
  const std::string_view no_permission = m.error_no_permission_or_in_use;
#else
  const std::string_view no_permission = m.error_no_permission;
#endif
  // These codes are in the generic category, whose messages describe errno values. Several codes
  // may share one text of ours, as the two busy ones do. The views point into the texts of m,
  // which must last until the call returns.
  std::vector<std::pair<std::error_code, std::string_view>> errors = {
      {std::make_error_code(std::errc::permission_denied), no_permission},
      {std::make_error_code(std::errc::operation_not_permitted), no_permission},
      {std::make_error_code(std::errc::no_space_on_device), m.error_no_space},
      {std::make_error_code(std::errc::no_such_file_or_directory), m.error_not_found},
      {std::make_error_code(std::errc::device_or_resource_busy), m.error_in_use},
      {std::make_error_code(std::errc::text_file_busy), m.error_in_use},
      {std::make_error_code(std::errc::read_only_file_system), m.error_read_only},
  };
#ifdef _WIN32
  // The system's own words, as std::system_category gives them.
  const std::pair<int, std::string_view> windows[] = {
      {ERROR_ACCESS_DENIED, no_permission},      {ERROR_SHARING_VIOLATION, m.error_in_use},
      {ERROR_LOCK_VIOLATION, m.error_in_use},    {ERROR_DISK_FULL, m.error_no_space},
      {ERROR_HANDLE_DISK_FULL, m.error_no_space}, {ERROR_FILE_NOT_FOUND, m.error_not_found},
      {ERROR_PATH_NOT_FOUND, m.error_not_found}, {ERROR_WRITE_PROTECT, m.error_read_only},
  };
  // These numbers need the system category: ERROR_ACCESS_DENIED is 5, and in the generic category
  // 5 would be the errno value EIO, an input/output error with other words.
  for (const auto& [code, words] : windows) errors.emplace_back(std::error_code(code, std::system_category()), words);
#endif
  // The entries are applied one after another to the same text, so a later entry also searches the
  // words an earlier one put in. Our error texts must therefore not contain a system phrase.
  for (const auto& [code, words] : errors) {
    // Asked for at run time and not spelled out, so the phrase follows the platform and the
    // language its messages are in.
    const std::string system = SystemWords(code);
    // An empty phrase would be found at any position, and since each replacement lengthens the
    // text by the same words the search then skips, the loop below could go on without end.
    if (system.empty()) continue;
    // The search resumes behind the words just put in, so they are not searched again for the same
    // phrase, and a phrase that occurs twice is replaced twice.
    for (std::size_t at = text.find(system); at != std::string::npos; at = text.find(system, at + words.size())) {
      // With the full stop Windows may end its words with.
      std::size_t length = system.size();
      // The size is tested first, as the phrase may end the text. In "Access is denied. (a.csv)"
      // the phrase has 16 characters and length becomes 17, so the full stop goes with it.
      if (at + length < text.size() && text[at + length] == '.') ++length;
      // The English words begin in lower case, and those of both languages end without a full
      // stop, because they land inside a longer sentence.
      text.replace(at, length, words);
    }
  }
  return text;
}

/*
 * Holds the program's wording in two constant tables, one English and one Japanese, and the small
 * functions that turn an entry into output. A caller takes one table by reference, picks a pattern
 * from it and passes it to Format, which puts the arguments into the "{}" marks from left to
 * right. ProblemLine then dresses a finished text as a line for the command line, and ProblemText
 * undoes that for a reader who should see plain sentences. The tables never change and the
 * functions keep no state, so they can be called in any order.
 */
#include "messages.h"

namespace {

// The initializers have to follow the order in which Messages declares its members, or the table
// does not compile; a member left out is no error in itself and takes its default value. Some
// entries are pieces of others and bring their own separator: successor_detail starts with a comma
// because closed_detail has none before its last mark. Likewise "import{} FILE" has no space
// before its mark, so the option put there must begin with one, and an empty option leaves the
// command well formed. A _window entry leaves out the trailing mark for that option, so the same
// argument list serves both forms.
constexpr Messages kEnglish = {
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
    .progress = "{} of {} MB, {} MB/s",
    .progress_unknown = "{} MB, {} MB/s",
    .duplicate_column = "{}: the header has {} more than once; column {} is taken",
    .other_header = "{}: its header differs from the first input's; its records keep their own order of columns, "
                    "with the added field last",
    .summary_one = "1 record read, {} invalid",
    .undated_cancellation = "{}: the register says its registration was cancelled but not on which day; "
                            "whether it was registered on {} cannot be told",
    .undated_expiry = "{}: the register says its registration expired but not on which day; "
                      "whether it was registered on {} cannot be told",
    .individual_names_withheld = "the NTA's downloads carry no names of individuals, so their name field is empty; "
                                 "the NTA's publication site (https://www.invoice-kohyo.nta.go.jp/) shows them",
    .refused_row = "{}:{}: row refused: {}",
    .more_refused = "{}: {} more rows refused",
    .more_refused_one = "{}: {} more row refused",
    .file_summary = "{}: {} rows read, {} refused",
    .file_summary_one = "{}: {} row read, {} refused",
    .cut_off_input = "{}:{}: the file ends inside a row; is it complete?",
    .no_register_rows = "{}: it holds no rows of the NTA's register; is it the NTA's CSV?",
    .damaged_archive = "{}: damaged archive: {}",
    .archive_without_csv = "{}: the archive holds no .csv file",
    .register_unchanged = "the register is unchanged",
    .register_written = "register: {} corporations, {} MB, in {}",
    .register_written_one = "register: {} corporation, {} MB, in {}",
    .invoice_register_written = "invoice register: {} registration periods, {} MB, in {}",
    .invoice_register_written_one = "invoice register: {} registration period, {} MB, in {}",
    .no_register = "no register in {}: import one with 'pelinor-cli register import{} FILE'",
    .no_invoice_register = "no invoice register in {}: download the invoice issuers' full data (CSV) from "
                           "https://www.invoice-kohyo.nta.go.jp/download/zenken and import it with "
                           "'pelinor-cli register import{} FILE...'",
    .no_register_but_invoices = "no corporate register in {}, only the invoice issuers': add --invoice to check numbers "
                                "written without their T against it, or import the corporations' register with "
                                "'pelinor-cli register import{} FILE'",
    .register_refused = "the register {} cannot be used ({}); import it again with 'pelinor-cli register import{} FILE'",
    .no_register_window = "There is no register in {}: in “Registers”, “Update” brings it from the NTA's site, or "
                          "“Import...” takes the NTA's full data.",
    .no_invoice_register_window =
        "There is no invoice register in {}: in “Registers”, “Update” brings it from the NTA's site, or “Import...” "
        "takes the invoice issuers' full data (CSV) from https://www.invoice-kohyo.nta.go.jp/download/zenken.",
    .register_refused_window = "The register {} cannot be used ({}). Import it again in “Registers”: “Update” brings "
                               "it from the NTA's site, or “Import...” takes the NTA's full data.",
    .no_register_folder_window = "There is no folder for the registers: set the environment variable "
                                 "PELINOR_REGISTER_DIR to the folder that is to hold them.",
    .register_folder_is_file_window = "{} is a file, not a folder: the registers need a folder there (or the "
                                      "environment variable PELINOR_REGISTER_DIR naming another).",
    .name_index_missing_window = "The register {} has no index of names. Import the full data again in “Registers” "
                                 "to look names up.",
    .name_index_refused_window = "The index of names {} cannot be used ({}). Import the full data again in "
                                 "“Registers”.",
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
    .info_source = "{} {} {}: {} rows read, {} refused",
    .info_source_one = "{} {} {}: {} row read, {} refused",
    .info_intact = "checksums: every block intact",
    .info_layout = "text: {} MB; besides it, {} bytes a record",
    .closed_detail = "(closed {}, {}{})",
    .successor_detail = ", successor {}",
    .name_mismatch_detail = "(registered as {})",
    .deleted_detail = "(deleted from the register)",
    .not_yet_detail = "(registered from {})",
    .cancelled_detail = "(cancelled {}, registered {})",
    .expired_detail = "(expired {}, registered {})",
    .cancelled_undated_detail = "(cancelled on a day the register does not give, registered {})",
    .expired_undated_detail = "(expired on a day the register does not give, registered {})",
    .bad_date_detail = "(not a date: '{}')",
    .changed_detail = "(updated {})",
    .name_not_compared = "(name not compared: the register gives no name for individuals)",
    .no_such_name_column = "{}: the header has no column named {}",
    .cause_liquidated = "liquidation completed",
    .cause_merged = "dissolved by merger",
    .cause_registrar = "closed by the registrar",
    .cause_other = "other liquidation",
    .register_folder_is_file = "{} is a file, not a folder: --register-dir names the folder that holds the register",
    .register_folder_dangling = "{} is a link to {}, which does not exist",
    .register_folder_other = "{} is not a folder",
    .waiting_for_writer = "another import or update is writing the register in {}; waiting for it to finish",
    .cannot_lock_register = "cannot lock the register in {}: {}",
    .difference_file_for_import = "{} holds one day's changes: apply it with 'pelinor-cli register update{}'",
    .difference_file_without_register =
        "{} holds one day's changes, and there is no register yet to apply them to: import the NTA's full files "
        "first with 'pelinor-cli register import{} FILE...', or download the register with "
        "'pelinor-cli register sync{}'",
    .unproven_full_file_for_import =
        "{} would replace the whole register, but neither its name nor its rows show it to be a full file "
        "(its rows were all last updated within a month, as a day's changes are): apply it with "
        "'pelinor-cli register update{}', or import the NTA's full files, named as the NTA names them (…_all_YYYYMMDD)",
    .older_full_file_for_import =
        "{} holds the register as of {}, older than the edition of {} the register stands on; it was not imported",
    .full_file_for_update = "{} holds the whole register: build the register anew from it with 'pelinor-cli register import{}'",
    .skipped_older = "{} rows skipped as older than the register's state of their corporations",
    .skipped_older_registrations = "{} rows skipped as older than the register's state of their registrations",
    .skipped_older_one = "{} row skipped as older than the register's state of its corporation",
    .skipped_older_registrations_one = "{} row skipped as older than the register's state of its registration",
    .index_trailing_bytes = "it has bytes after its end",
    .info_withdrawn = "withdrawn numbers kept, so that older files cannot bring them back: {}",
    .row_overlong = "a row longer than 1 MiB",
    .row_broken_quote = "a broken quote",
    .row_columns = "{} columns, not {}",
    .row_bad_bytes = "bytes that are not {} in column {}",
    .row_bad_number = "the corporate number '{}' is not valid",
    .row_bad_registration_number = "the registration number '{}' is not valid",
    .row_registration_without_t = "the registration number '{}' lacks the T it begins with (T and 13 digits)",
    .row_bad_successor = "the successor's number '{}' is not valid",
    .row_bad_date = "the date '{}' in column {} is not YYYY-MM-DD",
    .row_no_such_date = "the date '{}' in column {} is not a day of the calendar",
    .row_missing_date = "column {} has no date, which a row of process {} needs",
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
    .list_empty_file = "{}: the file is empty",
    .list_no_column = "{}: there is no column {}; its rows have {}",
    .list_file_changed = "{}: the file changed while it was checked; check it again once it is complete",
    .list_cancelled = "The check was cancelled; nothing of it was kept.",
    .list_nothing_to_save = "There is no checked file to save.",
    .list_cannot_keep = "cannot write a temporary file: {}",
    .list_target_exists = "{} already exists",
    .list_target_is_input = "{} is the file that was checked",
    .list_cannot_save = "{}: cannot save: {}",
    .registration_column = "{}: column {} ({}) holds registration numbers: its 13 digits without T are checked as "
                           "registration numbers (--no-invoice checks them as corporate numbers)",
    .list_registration_note = "13 digits without T were checked as registration numbers.",
    .list_differences_without_register =
        "{} holds one day's changes, and there is no register yet to apply them to: press Update to download the "
        "register from the NTA's site, or import the NTA's full file first.",
    .other_day_of_week_detail = "(the day of the week is not {}'s: '{}')",
    .sync_corporate_register = "corporate register",
    .sync_invoice_register = "invoice register",
    .sync_current = "{}: current, data through {}",
    .sync_updated = "{}: updated from {} to {}: {} files downloaded ({})",
    .sync_imported = "{}: imported the data through {}: {} files downloaded ({})",
    .sync_planned = "{}: would download {} files{}",
    .sync_planned_size = ", about {}",
    .sync_planned_from = " (the register is complete through {})",
    .sync_planned_full = "  the full edition of {}: file {}{}",
    .sync_planned_full_published = "  the full edition published {}: file {}{}",
    .sync_planned_day = "  the differences of {}: file {}{}",
    .sync_too_few_days = "{}: the difference files listed no longer reach back to {}: the full edition is downloaded again",
    .sync_failed = "{}: not brought up to date: {}; {}",
    .sync_stays = "the register is as it was (data through {})",
    .sync_stays_none = "no register was made",
    .sync_partly = "it is brought up to {} only",
    .sync_page_unreadable = "the NTA's page could not be read: {} ({})",
    .part_maintenance = "a maintenance notice",
    .part_form = "its download form",
    .part_token = "its form's token",
    .part_form_address = "where its form is sent",
    .part_section = "its section of Unicode CSV files",
    .part_update_date = "the full edition's date",
    .part_national_row = "the 全国 row of the full edition",
    .part_difference_table = "its table of difference files",
    .part_difference_date = "a difference file's date",
    .part_file_number = "a link's file number",
    .part_csv_table = "its table of CSV files",
    .part_person_kind = "a link's kind of person",
    .part_kind_missing = "the files of one kind of person",
    .sync_maintenance = "{} shows its maintenance notice; try again later",
    .sync_http_status = "{} answered with status {}",
    .sync_connection = "{}: {}",
    .http_bad_address = "not an http or https address",
    .http_plain_refused = "plain http is accepted for this machine's own address only (127.0.0.1, localhost); use https",
    .http_redirect_elsewhere = "it sent the request on to another site",
    .http_too_many_redirects = "it sent the request on too many times",
    .http_cannot_resolve = "the host's name is unknown",
    .http_cannot_connect = "cannot connect",
    .http_proxy = "the proxy refused or failed",
    .http_tls = "the secure connection failed (a certificate not trusted, or no agreement)",
    .http_connect_timeout = "no answer in time",
    .http_stalled = "the transfer stalled",
    .http_cut_short = "the connection ended before the file was complete",
    .http_too_large = "the page is too long",
    .http_cannot_write = "cannot write the downloaded file",
    .http_failed = "the request failed",
    .sync_listing_changed = "the NTA's listing changed while it was read (a new edition came out); run the sync again",
    .sync_listing_changed_window =
        "the NTA's listing changed while it was read (a new edition came out); press “Update” again",
    .sync_file_refused = "{}: file {} is not what the page listed: {}",
    .file_html_page = "a web page came instead (the site refused the request)",
    .file_maintenance = "a maintenance notice came instead",
    .file_not_zip = "it is not a zip archive",
    .file_damaged = "a damaged archive: {}",
    .file_entries = "its entries are not the NTA's pairs of X.csv and X.csv.asc ({})",
    .file_name = "a name not of the kind listed ({})",
    .file_date = "a date other than the one listed ({})",
    .file_unreadable = "it cannot be read ({})",
    .sync_downloads_folder = "cannot use the register folder's downloads folder: {}",
    .sync_cannot_keep = "cannot keep a downloaded file: {}",
    .sync_no_way_forward = "the difference files listed do not reach back to the full edition; try again tomorrow",
    .sync_apply_refused = "the import refused the downloaded files",
    .sync_stopped = "stopped",
    .credit_corporate = "出典：国税庁法人番号公表サイト（国税庁）",
    .credit_invoice = "出典：国税庁適格請求書発行事業者公表サイト（国税庁）",
    .find_summary = "{} records read: {} found, {} ambiguous, {} not found",
    .find_no_candidate = "{}: no candidate in the register",
    .find_none_the_same = "{}:{}: no registered name is {}; the nearest: {}",
    .find_ambiguous = "{}:{}: {} has several equally good candidates: {}",
    .find_name_bad_bytes = "{}:{}: the name is not valid {}, so it was not looked up: {}",
    .name_index_missing = "the register {} has no name index; import it again with 'pelinor-cli register import{} FILE' "
                          "to look names up",
    .name_index_refused = "the name index {} cannot be used ({}); import the register again with "
                          "'pelinor-cli register import{} FILE'",
    .name_index_not_one = "not a name index of this register",
    .name_index_other_version = "written in format {}, this version reads format {}",
    .name_index_other_register = "it was made from another state of the register",
    .name_index_written = "name index: {} MB, {}% of the register's size, in {}",
    .blank_date_detail = "(the date is blank)",
    .verdicts = {"valid", "wrong length", "not a number", "wrong check digit", "blank", "bad encoding",
                 "broken CSV", "not registered", "closed", "name differs", "not an invoice issuer",
                 "not yet registered", "cancelled", "expired", "unreadable date", "changed"},
};

// Marks are filled by position, not by name, so a sentence here has to take its values in the same
// order as the English one, whatever the grammar would prefer: file_summary takes file, rows read
// and rows refused in both. The _one entries repeat the plural text, as the wording does not
// change with the number. summary_one is different in both tables: it has the 1 written out and a
// single mark, so it takes one argument where summary takes two. The verdicts are found by
// position as well, and their order must stay the same in both tables.
constexpr Messages kJapanese = {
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
    .progress = "{} / {} MB, {} MB/秒",
    .progress_unknown = "{} MB, {} MB/秒",
    .duplicate_column = "{}: 見出しに {} が複数あります。{}列目を使います",
    .other_header = "{}: 見出しが最初の入力と異なります。各レコードは自身の列の順のまま、末尾に列を加えて書き出します",
    .summary_one = "1 件読み込み、うち {} 件が正しくありません",
    .undated_cancellation = "{}: 登録簿には取消とありますが取消日の記載がないため、{} に登録されていたかは判定できません",
    .undated_expiry = "{}: 登録簿には失効とありますが失効日の記載がないため、{} に登録されていたかは判定できません",
    .individual_names_withheld = "国税庁のダウンロードデータには個人事業者の名称が含まれないため、名称欄は空です。"
                                 "名称は公表サイト（https://www.invoice-kohyo.nta.go.jp/）で確認できます",
    .refused_row = "{}:{}: 行を取り込みません: {}",
    .more_refused = "{}: ほかに {} 行を取り込みません",
    .more_refused_one = "{}: ほかに {} 行を取り込みません",
    .file_summary = "{}: {} 行を読み込み、うち {} 行を取り込みません",
    .file_summary_one = "{}: {} 行を読み込み、うち {} 行を取り込みません",
    .cut_off_input = "{}:{}: 行の途中でファイルが終わっています。ファイルは完全ですか",
    .no_register_rows = "{}: 国税庁の法人番号データの行がありません。国税庁の CSV ですか",
    .damaged_archive = "{}: 壊れたアーカイブです: {}",
    .archive_without_csv = "{}: アーカイブに .csv ファイルがありません",
    .register_unchanged = "登録簿は変更されていません",
    .register_written = "登録簿: {} 法人、{} MB、{}",
    .register_written_one = "登録簿: {} 法人、{} MB、{}",
    .invoice_register_written = "適格請求書発行事業者の登録簿: 登録期間 {} 件、{} MB、{}",
    .invoice_register_written_one = "適格請求書発行事業者の登録簿: 登録期間 {} 件、{} MB、{}",
    .no_register = "{} に登録簿がありません。'pelinor-cli register import{} FILE' で取り込んでください",
    .no_invoice_register = "{} に適格請求書発行事業者の登録簿がありません。"
                           "https://www.invoice-kohyo.nta.go.jp/download/zenken から全件データ (CSV) を"
                           "ダウンロードし、'pelinor-cli register import{} FILE...' で取り込んでください",
    .no_register_but_invoices = "{} には適格請求書発行事業者の登録簿しかありません。T のない番号を登録番号として"
                                "照合するには --invoice を付けてください。法人番号の登録簿は "
                                "'pelinor-cli register import{} FILE' で取り込めます",
    .register_refused = "登録簿 {} は使えません（{}）。'pelinor-cli register import{} FILE' で取り込み直してください",
    .no_register_window = "{} に登録簿がありません。「登録簿」の「最新にする」で国税庁のサイトから取り込むか、"
                          "全件データを「取り込み」で取り込んでください。",
    .no_invoice_register_window =
        "{} に適格請求書発行事業者の登録簿がありません。「登録簿」の「最新にする」で国税庁のサイトから取り込むか、"
        "https://www.invoice-kohyo.nta.go.jp/download/zenken から全件データ (CSV) をダウンロードし、"
        "「取り込み」で取り込んでください。",
    .register_refused_window = "登録簿 {} は使えません（{}）。「登録簿」の「最新にする」で国税庁のサイトから"
                               "取り込み直すか、全件データを「取り込み」で取り込み直してください。",
    .no_register_folder_window = "登録簿のフォルダーがありません。環境変数 PELINOR_REGISTER_DIR に登録簿を置く"
                                 "フォルダーを設定してください。",
    .register_folder_is_file_window = "{} はファイルで、フォルダーではありません。登録簿にはフォルダーが必要です"
                                      "（環境変数 PELINOR_REGISTER_DIR で別のフォルダーを指定できます）。",
    .name_index_missing_window = "登録簿 {} に名前の索引がありません。名前で探すには「登録簿」で全件データを"
                                 "取り込み直してください。",
    .name_index_refused_window = "名前の索引 {} は使えません（{}）。「登録簿」で全件データを取り込み直してください。",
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
    .info_source = "{} {} {}: {} 行読み込み、うち {} 行取り込まず",
    .info_source_one = "{} {} {}: {} 行読み込み、うち {} 行取り込まず",
    .info_intact = "チェックサム: すべて正常",
    .info_layout = "文字データ: {} MB、それ以外は1法人あたり {} バイト",
    .closed_detail = "(閉鎖 {}、{}{})",
    .successor_detail = "、承継先 {}",
    .name_mismatch_detail = "(登録名 {})",
    .deleted_detail = "(登録簿から削除されています)",
    .not_yet_detail = "(登録は {} から)",
    .cancelled_detail = "(取消 {}、登録 {})",
    .expired_detail = "(失効 {}、登録 {})",
    .cancelled_undated_detail = "(取消、登録簿に取消日の記載なし、登録 {})",
    .expired_undated_detail = "(失効、登録簿に失効日の記載なし、登録 {})",
    .bad_date_detail = "(日付として読めません: '{}')",
    .changed_detail = "(更新 {})",
    .name_not_compared = "(名称は照合していません: 登録簿に個人事業者の名称がありません)",
    .no_such_name_column = "{}: 見出しに {} という列がありません",
    .cause_liquidated = "清算の結了等",
    .cause_merged = "合併による解散等",
    .cause_registrar = "登記官による閉鎖",
    .cause_other = "その他の清算の結了等",
    .register_folder_is_file = "{} はファイルで、フォルダーではありません。--register-dir には登録簿を置くフォルダーを指定してください",
    .register_folder_dangling = "{} は存在しない {} へのリンクです",
    .register_folder_other = "{} はフォルダーではありません",
    .waiting_for_writer = "{} の登録簿には別の取り込みか更新が書き込んでいます。終わるのを待ちます",
    .cannot_lock_register = "{} の登録簿をロックできません: {}",
    .difference_file_for_import = "{} は1日分の差分データです。'pelinor-cli register update{}' で反映してください",
    .difference_file_without_register =
        "{} は1日分の差分データですが、反映する登録簿がまだありません。先に全件データを "
        "'pelinor-cli register import{} FILE...' で取り込むか、'pelinor-cli register sync{}' で国税庁のサイトから"
        "取り込んでください",
    .unproven_full_file_for_import =
        "{} を取り込むと登録簿全体が置き換わりますが、名前からも行からも全件データとはわかりません"
        "（行の更新日がすべて1か月以内で、差分データのようです）。'pelinor-cli register update{}' で反映するか、"
        "国税庁の名前のまま（…_all_YYYYMMDD）の全件データを取り込んでください",
    .older_full_file_for_import = "{} は {} 現在のデータで、登録簿のもとの {} の全件データより古いため、取り込みませんでした",
    .full_file_for_update = "{} は全件データです。'pelinor-cli register import{}' で登録簿を作り直してください",
    .skipped_older = "登録簿の状態より古い {} 行は反映しませんでした",
    .skipped_older_registrations = "登録簿にある登録の状態より古い {} 行は反映しませんでした",
    .skipped_older_one = "登録簿の状態より古い {} 行は反映しませんでした",
    .skipped_older_registrations_one = "登録簿にある登録の状態より古い {} 行は反映しませんでした",
    .index_trailing_bytes = "末尾に余分なバイトがあります",
    .info_withdrawn = "削除された番号（古いファイルで復活しないよう保持）: {}",
    .row_overlong = "1 MiB を超える行です",
    .row_broken_quote = "引用符が壊れています",
    .row_columns = "列が {} 個あります（{} 個のはずです）",
    .row_bad_bytes = "{} として正しくないバイトが {} 列目にあります",
    .row_bad_number = "法人番号 '{}' が正しくありません",
    .row_bad_registration_number = "登録番号 '{}' が正しくありません",
    .row_registration_without_t = "登録番号 '{}' の先頭に T がありません（登録番号は T と13桁の数字です）",
    .row_bad_successor = "承継先法人番号 '{}' が正しくありません",
    .row_bad_date = "日付 '{}'（{} 列目）が YYYY-MM-DD の形ではありません",
    .row_no_such_date = "日付 '{}'（{} 列目）は暦にない日付です",
    .row_missing_date = "{} 列目に日付がありません（処理区分 {} の行には必要です）",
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
    .list_empty_file = "{}: ファイルが空です",
    .list_no_column = "{}: {} 列目がありません。行の列数: {}",
    .list_file_changed = "{}: チェックの途中でファイルが変わりました。ファイルがそろってから、もう一度チェックしてください",
    .list_cancelled = "チェックを中止しました。結果は残していません。",
    .list_nothing_to_save = "保存するチェック結果がありません。",
    .list_cannot_keep = "一時ファイルを書き込めません: {}",
    .list_target_exists = "{} は既にあります",
    .list_target_is_input = "{} はチェックした元のファイルです",
    .list_cannot_save = "{}: 保存できません: {}",
    .registration_column = "{}: {} 列目（{}）は登録番号の列のため、T のない13桁も登録番号として照合します"
                           "（法人番号として照合するには --no-invoice）",
    .list_registration_note = "T のない13桁も登録番号として照合しました。",
    .list_differences_without_register =
        "{} は1日分の差分データですが、反映する登録簿がまだありません。「最新にする」で国税庁のサイトから取り込むか、"
        "先に全件データを取り込んでください。",
    .other_day_of_week_detail = "(曜日が {} と合いません: '{}')",
    .sync_corporate_register = "法人番号の登録簿",
    .sync_invoice_register = "適格請求書発行事業者の登録簿",
    .sync_current = "{}: 最新です（{} までのデータ）",
    .sync_updated = "{}: {} から {} まで更新しました（{} ファイル、{} ダウンロード）",
    .sync_imported = "{}: {} までのデータを取り込みました（{} ファイル、{} ダウンロード）",
    .sync_planned = "{}: {} ファイルをダウンロードします{}",
    .sync_planned_size = "、約 {}",
    .sync_planned_from = "（登録簿は {} までのデータです）",
    .sync_planned_full = "  {} の全件データ: ファイル {}{}",
    .sync_planned_full_published = "  {} 公開の全件データ: ファイル {}{}",
    .sync_planned_day = "  {} の差分データ: ファイル {}{}",
    .sync_too_few_days = "{}: 掲載中の差分データが {} までさかのぼれないため、全件データをダウンロードし直します",
    .sync_failed = "{}: 最新にできませんでした: {}。{}",
    .sync_stays = "登録簿は元のままです（{} までのデータ）",
    .sync_stays_none = "登録簿は作られていません",
    .sync_partly = "{} までしか更新できませんでした",
    .sync_page_unreadable = "国税庁のページを読めませんでした: {}（{}）",
    .part_maintenance = "メンテナンスのお知らせ",
    .part_form = "ダウンロードのフォーム",
    .part_token = "フォームのトークン",
    .part_form_address = "フォームの送信先",
    .part_section = "CSV形式・Unicode の欄",
    .part_update_date = "全件データの更新日",
    .part_national_row = "全件データの「全国」の行",
    .part_difference_table = "差分データの表",
    .part_difference_date = "差分データの日付",
    .part_file_number = "リンクのファイル番号",
    .part_csv_table = "CSV形式のファイルの表",
    .part_person_kind = "リンクの人格区分",
    .part_kind_missing = "ある人格区分のファイル",
    .sync_maintenance = "{} はメンテナンス中です。後でもう一度実行してください",
    .sync_http_status = "{} がステータス {} を返しました",
    .sync_connection = "{}: {}",
    .http_bad_address = "http や https のアドレスではありません",
    .http_plain_refused = "暗号化しない http はこのコンピューター自身のアドレス（127.0.0.1、localhost）にしか使えません。https を使ってください",
    .http_redirect_elsewhere = "別のサイトへ転送されました",
    .http_too_many_redirects = "転送が多すぎます",
    .http_cannot_resolve = "ホスト名が見つかりません",
    .http_cannot_connect = "接続できません",
    .http_proxy = "プロキシが拒否したか失敗しました",
    .http_tls = "安全な接続ができませんでした（証明書が信頼できないなど）",
    .http_connect_timeout = "時間内に応答がありません",
    .http_stalled = "転送が止まりました",
    .http_cut_short = "ファイルの途中で接続が切れました",
    .http_too_large = "ページが長すぎます",
    .http_cannot_write = "ダウンロードしたファイルを書き込めません",
    .http_failed = "要求が失敗しました",
    .sync_listing_changed = "読んでいる間に国税庁の一覧が変わりました（新しい版が出ました）。もう一度実行してください",
    .sync_listing_changed_window =
        "読んでいる間に国税庁の一覧が変わりました（新しい版が出ました）。もう一度「最新にする」を押してください",
    .sync_file_refused = "{}: ファイル {} は一覧のとおりのものではありません: {}",
    .file_html_page = "代わりにウェブページが返されました（サイトが要求を拒否しました）",
    .file_maintenance = "代わりにメンテナンスのお知らせが返されました",
    .file_not_zip = "zip アーカイブではありません",
    .file_damaged = "壊れたアーカイブです: {}",
    .file_entries = "中身が国税庁の X.csv と X.csv.asc の組ではありません（{}）",
    .file_name = "一覧の種類と違う名前です（{}）",
    .file_date = "一覧と違う日付です（{}）",
    .file_unreadable = "読めません（{}）",
    .sync_downloads_folder = "登録簿のフォルダーのダウンロード用フォルダーを使えません: {}",
    .sync_cannot_keep = "ダウンロードしたファイルを保存できません: {}",
    .sync_no_way_forward = "掲載中の差分データが全件データまでさかのぼれません。明日もう一度実行してください",
    .sync_apply_refused = "ダウンロードしたファイルの取り込みが拒否されました",
    .sync_stopped = "中止しました",
    .credit_corporate = "出典：国税庁法人番号公表サイト（国税庁）",
    .credit_invoice = "出典：国税庁適格請求書発行事業者公表サイト（国税庁）",
    .find_summary = "{} 件読み込み: 見つかった {} 件、候補が複数 {} 件、見つからない {} 件",
    .find_no_candidate = "{}: 登録簿に候補がありません",
    .find_none_the_same = "{}:{}: {} と同じ登録名はありません。近い候補: {}",
    .find_ambiguous = "{}:{}: {} には同じくらい良い候補が複数あります: {}",
    .find_name_bad_bytes = "{}:{}: 名前が {} として正しくないため、探していません: {}",
    .name_index_missing = "登録簿 {} に名前の索引がありません。名前で探すには 'pelinor-cli register import{} FILE' "
                          "で取り込み直してください",
    .name_index_refused = "名前の索引 {} は使えません（{}）。'pelinor-cli register import{} FILE' で登録簿を取り込み"
                          "直してください",
    .name_index_not_one = "この登録簿の名前の索引ではありません",
    .name_index_other_version = "形式 {} で書かれていますが、この版が読めるのは形式 {} です",
    .name_index_other_register = "別の状態の登録簿から作られています",
    .name_index_written = "名前の索引: {} MB、登録簿の {}%、{}",
    .blank_date_detail = "(日付が空欄です)",
    .verdicts = {"正しい", "桁数誤り", "番号でない", "チェックディジット誤り", "空欄", "文字コード誤り",
                 "CSV の形式誤り", "登録なし", "閉鎖", "名称不一致", "発行事業者でない", "登録前", "取消", "失効",
                 "日付が読めない", "更新あり"},
};

}  // namespace

// The table is a compile-time constant with static storage, so the reference stays valid for the
// whole run, can be kept by the caller, and can be used even while other static objects are still
// being set up.
const Messages& EnglishMessages() { return kEnglish; }
// Gives the same guarantees as the English table. The choice between the two is the caller's;
// nothing here looks at the locale, and a text missing from one table is not looked up in the
// other.
const Messages& JapaneseMessages() { return kJapanese; }

namespace {
// Shared by ProblemLine, which writes it, and ProblemText, which removes it, so that the two
// cannot drift apart. The space at the end is part of it: without that space ProblemLine would run
// the prefix into the text, and a line that has the name and colon but no space after them is not
// recognised by ProblemText and keeps them.
constexpr std::string_view kProblemPrefix = "pelinor-cli: ";
}  // namespace

// Makes one complete line out of a text that has no line break of its own: "cannot write the
// output" becomes "pelinor-cli: cannot write the output" and a line feed. A text with a line feed
// inside gets the prefix before its first line only. ProblemText still copes with that, because it
// tests each line for the prefix rather than expecting one.
std::string ProblemLine(std::string_view text) {
  // The copy is made explicitly because a string does not convert from a string_view by itself;
  // the text is then appended in place rather than joined with a plus sign.
  std::string line(kProblemPrefix);
  line += text;
  // The line feed is added here, so callers pass the text without one; a text that already ends in
  // one would leave an empty line behind it in the output.
  line += '\n';
  return line;
}

// Joins lines as ProblemLine makes them into one running text, for a place that shows sentences
// rather than a console. Each pass cuts one line off the front of the view, removes the prefix if
// it is there, drops the line if nothing is left, and otherwise appends it after a single space.
// So "pelinor-cli: a", an empty line and "pelinor-cli: b" come out as "a b". Lines without the
// prefix are kept as they are, and the input itself is not changed, since only the views on it
// move.
std::string ProblemText(std::string_view lines) {
  std::string text;
  // The view shrinks on every pass, by at least the one line feed found or by all that is left,
  // and this is what ends the loop. Empty input skips it and gives an empty text.
  while (!lines.empty()) {
    // A last line without a line feed gives npos here. That is no error: substr below takes npos
    // as "up to the end", so the last line is read in full whether or not it was terminated.
    const std::size_t end = lines.find('\n');
    // This is a second view on the caller's characters, not on the view being shortened, so moving
    // the front of that one on does not disturb the line just taken.
    std::string_view line = lines.substr(0, end);
    // Steps over the line and its line feed: with "ab" and "cd" on two lines, end is 2, three
    // characters go and "cd" is left. Without a line feed the whole rest goes instead. That case
    // needs its own branch, because npos + 1 wraps round to 0, which would remove nothing and make
    // the loop run for ever on the same last line.
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    // Removed once and only from the start of the line, so the same words further on, for instance
    // in a quoted command, stay. The commands named in the messages have no colon after the
    // program's name and would not match in any case.
    if (line.starts_with(kProblemPrefix)) line.remove_prefix(kProblemPrefix.size());
    // Tested after the prefix is gone, so that a line holding nothing but the prefix is dropped
    // just as an empty one is. Tested before it, such a line would still add a separator and leave
    // two spaces between its neighbours.
    if (line.empty()) continue;
    // The space goes in front of a line once something has been kept, not behind each line. The
    // result therefore neither begins nor ends with a separator, even where the first or last
    // lines of the input were dropped.
    if (!text.empty()) text += ' ';
    text += line;
  }
  // The result owns its characters, so it may outlive the text the views pointed into. It is empty
  // when no line had anything beyond the prefix.
  return text;
}

// Fills the "{}" marks of a pattern with the arguments in order: "{} of {} MB, {} MB/s" with 3, 12
// and 1.5 gives "3 of 12 MB, 1.5 MB/s". Too few arguments leave the remaining marks standing as
// "{}", and surplus ones are ignored; neither is reported, so a wrong count shows only in the
// output. The arguments are views, and temporaries such as the result of to_string live until the
// end of the calling expression, which is long enough because the result is a copy. Numbers have
// to be turned into text by the caller.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  // Moves on only when a mark is filled, so it always points at the next unused argument. With an
  // empty list it equals the end from the start, and the pattern is then copied out unchanged.
  auto arg = args.begin();
  // Goes by index because a mark is two characters, which needs a look ahead and a step of its
  // own. Going byte by byte is right for the Japanese patterns too: in UTF-8 the bytes of a
  // character beyond ASCII are all 0x80 or higher, so none can be mistaken for a brace.
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // The length is tested before the next character is read, so a pattern that ends in a single
    // brace is not read past its end. Only the exact pair counts as a mark; something like "{0}"
    // or "{:d}" is ordinary text. There is no way to escape a mark: as long as arguments are left,
    // a "{}" in a pattern is filled. The test for a remaining argument comes last and guards the
    // dereference below.
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && arg != args.end()) {
      // The argument goes straight to the output and is not scanned again. A file name or cell
      // value that itself contains "{}" therefore appears as it is and does not use up the
      // argument meant for the next mark.
      out += *arg++;
      // Skips the closing brace, while the loop's own increment skips the opening one. Without
      // this step the closing brace would be copied after each argument, so that "{} MB" with 5
      // would give "5} MB".
      ++i;
    } else {
      // Copies one character at a time, including a brace that opens no mark. In "{{}" the first
      // brace is copied here, and the scan then finds the mark that begins at the second, so the
      // result is a brace followed by the argument.
      out += pattern[i];
    }
  }
  // Whether the arguments were used up is not checked on the way out. The _window texts rely on
  // this when they are given the same arguments as the longer command-line texts: the option at
  // the end is simply not used.
  return out;
}

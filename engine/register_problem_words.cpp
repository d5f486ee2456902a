/*
 * Turns the problems an import meets into text for a person, choosing a message by the problem's
 * kind and filling in its values. ImportProblemText is the way in; a damaged archive takes its
 * inner reason from ZipDamageText and a refused row from RowProblemText, and the result is set
 * into the message about the file. Nothing is kept between calls. Values are handed to Format by
 * position, so their order here has to agree with the messages.
 */
#include "register_problem_words.h"

#include "text/encoding.h"

namespace {

std::string RowProblemText(const RowProblem& why, const Messages& m) {
  using Kind = RowProblem::Kind;
  switch (why.kind) {
    case Kind::kOverlong: return std::string(m.row_overlong);
    case Kind::kBrokenQuote: return std::string(m.row_broken_quote);
    case Kind::kColumns: return Format(m.row_columns, {std::to_string(why.count), std::to_string(why.column)});
    case Kind::kBadBytes: return Format(m.row_bad_bytes, {NameOf(why.encoding), std::to_string(why.column)});
    case Kind::kBadNumber: return Format(m.row_bad_number, {why.text});
    case Kind::kBadRegistrationNumber: return Format(m.row_bad_registration_number, {why.text});
    case Kind::kRegistrationWithoutT: return Format(m.row_registration_without_t, {why.text});
    case Kind::kBadSuccessor: return Format(m.row_bad_successor, {why.text});
    case Kind::kBadDate: return Format(m.row_bad_date, {why.text, std::to_string(why.column)});
    case Kind::kNoSuchDate: return Format(m.row_no_such_date, {why.text, std::to_string(why.column)});
    // The column comes before the text here, the other way round from the other date problems.
    case Kind::kMissingDate: return Format(m.row_missing_date, {std::to_string(why.column), why.text});
    case Kind::kBadCode: return Format(m.row_bad_code, {why.text, std::to_string(why.column)});
    case Kind::kTooMuchText: return Format(m.row_too_much_text, {std::to_string(why.count)});
  }
  return {};
}

}  // namespace

// The result may be a pattern still waiting for the archive entry's name, so it goes through
// Format before it is shown. It is a view of text that belongs to the messages, not a copy.
std::string_view ZipDamageText(ZipDamage damage, const Messages& m) {
  switch (damage) {
    case ZipDamage::kNone: return {};
    case ZipDamage::kTooShort: return m.zip_too_short;
    case ZipDamage::kNoEndOfDirectory: return m.zip_no_end_of_directory;
    case ZipDamage::kZip64: return m.zip64;
    case ZipDamage::kDirectoryOutside: return m.zip_directory_outside;
    case ZipDamage::kDirectoryUnreadable: return m.zip_directory_unreadable;
    case ZipDamage::kDirectoryBroken: return m.zip_directory_broken;
    case ZipDamage::kNoLocalHeader: return m.zip_no_local_header;
    case ZipDamage::kOtherMethod: return m.zip_other_method;
    case ZipDamage::kEncrypted: return m.zip_encrypted;
    case ZipDamage::kDataOutside: return m.zip_data_outside;
    case ZipDamage::kEndsInsideEntry: return m.zip_ends_inside_entry;
    case ZipDamage::kCannotInflate: return m.zip_cannot_inflate;
    case ZipDamage::kDataEndsEarly: return m.zip_data_ends_early;
    case ZipDamage::kBrokenDeflate: return m.zip_broken_deflate;
    case ZipDamage::kWrongCrcOrSize: return m.zip_wrong_crc_or_size;
  }
  return {};
}

std::string ImportProblemText(const ImportProblem& problem, const Messages& m) {
  using Kind = ImportProblem::Kind;
  const std::string& file = problem.file;
  switch (problem.kind) {
    case Kind::kCannotOpen: return Format(m.cannot_open, {file, problem.detail});
    case Kind::kReadFailed: return Format(m.read_failed, {file});
    case Kind::kDamagedArchive:
      // Two steps: the entry's name is set into the damage text, then that finished text into the
      // message about the archive.
      return Format(m.damaged_archive, {file, Format(ZipDamageText(problem.archive.damage, m), {problem.archive.entry})});
    case Kind::kArchiveWithoutCsv: return Format(m.archive_without_csv, {file});
    case Kind::kRefusedRow: return Format(m.refused_row, {file, std::to_string(problem.line), RowProblemText(problem.row, m)});
    case Kind::kMoreRefused:
      // The count both picks the wording, for one row or for several, and is passed on to be shown
      // in it.
      return Format(ForCount(problem.count, m.more_refused_one, m.more_refused), {file, std::to_string(problem.count)});
    case Kind::kCutOff: return Format(m.cut_off_input, {file, std::to_string(problem.line)});
    case Kind::kNoRegisterRows: return Format(m.no_register_rows, {file});
  }
  // Only a kind outside the enumeration gets here; the file's name at least tells which input had
  // the problem.
  return file;
}

/*
 * Reads a register's state from its index and runs the import command in-process. Both functions
 * capture what would go to standard error in a string, then turn it into messages with
 * ProblemText.
 */
#include "register_state.h"

#include <algorithm>

#include "named_input.h"
#include "register/register_folder.h"

RegisterState ReadRegisterState(const RegisterPlace& place, RegisterKind kind, const Messages& m) {
  RegisterState state;
  // An unset folder or one without index files of this kind means the register is absent, so the
  // default state goes back with no problem set.
  if (place.folder.empty() || ListIndexFiles(place.folder, kind).empty()) return state;
  std::string err;
  StringSink sink(err);
  const std::unique_ptr<RegisterIndex> index = OpenRegister(place, sink, m, kind);
  if (!index) {
    state.problem = ProblemText(err);
    return state;
  }
  state.imported = true;
  state.records = index->corporations();
  // Dates are compared as text; with no sources the date stays empty.
  for (const RegisterSource& source : index->sources()) state.date = std::max(state.date, source.date);
  return state;
}

RegisterImportOutcome ImportIntoRegisters(const std::vector<std::string>& files, const RegisterPlace& place,
                                          const Messages& m, const ImportWatch& watch) {
  std::string out, err;
  StringSink out_sink(out), err_sink(err);
  // No terminal, so no progress line: the window draws its own.
  CliEnvironment environment{out_sink, err_sink, OpenInputFile, &m == &JapaneseMessages(), false, nullptr, false, {},
                             {}};
  RegisterImportOutcome outcome;
  outcome.imported = RunRegisterImport(files, false, place, environment, m, watch) == 0;
  // Each line as ProblemLine wrote it, without the program's name.
  for (std::size_t start = 0; start < err.size();) {
    // A last line without a newline runs to the end of the text, and lines that ProblemText leaves
    // empty are dropped.
    std::size_t end = err.find('\n', start);
    if (end == std::string::npos) end = err.size();
    if (std::string line = ProblemText(err.substr(start, end - start)); !line.empty()) outcome.lines.push_back(line);
    start = end + 1;
  }
  return outcome;
}

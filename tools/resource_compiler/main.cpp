// The resource compiler of the native build: reads the program's resource
// script and its id header and writes their dialog templates as C++ data.
// A script it cannot read fails the build with the file and line.
// Usage: pelinor-rc SCRIPT.rc HEADER.h OUTPUT.cpp [FUNCTION]
// FUNCTION names what returns the templates (ProgramDialogTemplates unless
// told); the program makes them known (resources::AddDialogTemplates).

#include <fstream>
#include <iostream>
#include <sstream>

#include "emit_cpp.h"
#include "resource_script.h"

namespace {

bool Read(const char* path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  text = bytes.str();
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: pelinor-rc SCRIPT.rc HEADER.h OUTPUT.cpp [FUNCTION]\n";
    return 2;
  }
  const char* const script_path = argv[1];
  const char* const header_path = argv[2];
  std::string script, header;
  for (const char* path : {script_path, header_path}) {
    if (!Read(path, path == script_path ? script : header)) {
      std::cerr << path << ": error: cannot read it\n";
      return 1;
    }
  }
  std::map<int, resource_script::ParsedDialog> dialogs;
  try {
    dialogs = resource_script::ParseDialogTemplates(script, header);
  } catch (const resource_script::ScriptError& error) {
    // As compilers say it, so that editors and CI logs point at the line.
    const char* path = error.source() == resource_script::ScriptError::Source::Script ? script_path : header_path;
    std::cerr << path << ":" << (error.line() > 0 ? std::to_string(error.line()) + ":" : "") << " error: "
              << error.message() << "\n";
    return 1;
  }
  std::ostringstream generated;
  EmitDialogTemplates(dialogs, script_path, argc == 5 ? argv[4] : "ProgramDialogTemplates", generated);
  std::ofstream out(argv[3], std::ios::binary);
  out << generated.str();
  if (!out) {
    std::cerr << argv[3] << ": error: cannot write it\n";
    return 1;
  }
  return 0;
}

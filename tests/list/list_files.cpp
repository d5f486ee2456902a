/*
 * Gives a test a real folder of its own and points the system's temporary folder into it. The
 * constructor clears what an earlier run left, makes the folder with `tmp` inside, saves the
 * temporary variable's value and sets it to `tmp`; the destructor puts the value back before it
 * removes the folder. Files therefore lists `tmp` as well, while TemporaryFiles lists what lies in
 * it. The free functions read, encode and alter the bytes the tests compare.
 */
#include "list_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "text/utf8_path.h"
#include "test_temporary_path.h"

namespace {

namespace fs = std::filesystem;

// The variable the system's temporary folder is read from.
#ifdef _WIN32
constexpr const char* kTemporaryVariable = "TMP";
void SetVariable(const std::string& value) { _putenv_s(kTemporaryVariable, value.c_str()); }
#else
constexpr const char* kTemporaryVariable = "TMPDIR";
void SetVariable(const std::string& value) {
  // An empty value unsets the variable, since "" is what the constructor saves for a variable that
  // was not set.
  if (value.empty()) unsetenv(kTemporaryVariable);
  else setenv(kTemporaryVariable, value.c_str(), 1);
}
#endif

}  // namespace

TestFolder::TestFolder() {
  root_ = Utf8Of(TestTemporaryPath("pelinor-list-test"));
  fs::remove_all(PathOf(root_));
  fs::create_directories(PathOf(root_) / "tmp");
  temporary_ = Utf8Of(PathOf(root_) / "tmp");
  const char* saved = std::getenv(kTemporaryVariable);
  // Copied before SetVariable runs, which may invalidate what getenv returned.
  saved_variable_ = saved != nullptr ? saved : "";
  SetVariable(temporary_);
}

TestFolder::~TestFolder() {
  SetVariable(saved_variable_);
  std::error_code ignored;
  fs::remove_all(PathOf(root_), ignored);
}

std::string TestFolder::Path(const std::string& name) const { return JoinPath(root_, name); }

std::string TestFolder::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = Path(name);
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the path is handed back.
  std::ofstream(PathOf(path), std::ios::binary) << bytes;
  return path;
}

namespace {

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(PathOf(folder))) {
    names.push_back(Utf8Of(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> TestFolder::Files() const { return NamesIn(root_); }

std::vector<std::string> TestFolder::TemporaryFiles() const { return NamesIn(temporary_); }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& path) { return fs::exists(PathOf(path)); }

std::string Encoded(Encoding encoding, const std::string& utf8, bool bom) {
  std::string bytes = bom ? std::string(BomOf(encoding)) : std::string();
  EXPECT_TRUE(EncodeText(encoding, utf8, bytes));
  return bytes;
}

std::string Replaced(std::string text, char from, char to) {
  for (char& c : text) c = c == from ? to : c;
  return text;
}

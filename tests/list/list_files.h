#pragma once

// Real files for the list's tests: a folder of the test's own, removed
// afterwards, which is also where the system's temporary files go while it
// lives, so that a test sees every file a run leaves behind.

#include <string>
#include <vector>

#include "text/encoding.h"

class TestFolder {
 public:
  TestFolder();  // named after the running test
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // The path of `name` in the folder (UTF-8).
  std::string Path(const std::string& name) const;
  // Writes `bytes` to `name`; its path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  // The names of the files in the folder, sorted.
  std::vector<std::string> Files() const;
  // The names of the files in the system's temporary folder.
  std::vector<std::string> TemporaryFiles() const;

 private:
  std::string root_, temporary_;
  std::string saved_variable_;
};

std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);

// `utf8` in `encoding`, with its byte order mark where `bom`.
std::string Encoded(Encoding encoding, const std::string& utf8, bool bom);
// `text` with every `from` made `to` (commas made TABs, say).
std::string Replaced(std::string text, char from, char to);

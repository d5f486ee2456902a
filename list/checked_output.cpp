#include "checked_output.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "engine/named_input.h"
#include "text/utf8_path.h"

std::string UnusedName(const std::string& stem, const std::string& suffix) {
  std::random_device device;
  const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const std::uint64_t random = (std::uint64_t{device()} << 32 | device()) ^ ticks;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(random));
  return stem + hex + suffix;
}

std::unique_ptr<CheckedOutput> CheckedOutput::Create(std::string& error) {
  std::error_code code;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(code);
  if (code) {
    error = code.message();
    return nullptr;
  }
  const std::string path = JoinPath(Utf8Of(folder), UnusedName("pelinor-list-", ".csv"));
  std::unique_ptr<NewFile> file = NewFile::Create(path, error);
  if (!file) return nullptr;
  return std::unique_ptr<CheckedOutput>(new CheckedOutput(std::move(file), path));
}

CheckedOutput::~CheckedOutput() = default;  // the NewFile, never committed, removes itself

bool CheckedOutput::Write(const char* data, std::size_t size) {
  if (!file_->WriteAt(size_, data, size)) return false;
  size_ += size;
  return true;
}

bool CheckedOutput::CopyTo(const std::string& target, std::string& error) const {
  const std::unique_ptr<ByteSource> from = OpenInputFile(path_, error);
  if (!from) return false;
  const std::string folder = Utf8Of(PathOf(target).parent_path());
  const std::string name = Utf8Of(PathOf(target).filename());
  const std::unique_ptr<NewFile> to = NewFile::Create(JoinPath(folder, UnusedName("." + name + ".", ".tmp")), error);
  if (!to) return false;
  std::vector<char> buffer(std::size_t{1} << 20);
  std::uint64_t at = 0;
  for (;;) {
    const std::ptrdiff_t got = from->Read(buffer.data(), buffer.size());
    if (got < 0) {
      error = std::strerror(EIO);
      return false;
    }
    if (got == 0) break;
    if (!to->WriteAt(at, buffer.data(), static_cast<std::size_t>(got))) {
      error = to->WriteError();
      return false;
    }
    at += static_cast<std::uint64_t>(got);
  }
  if (at != size_) {  // the temporary file changed under us
    error = std::strerror(EIO);
    return false;
  }
  return to->CommitAs(target, error);
}

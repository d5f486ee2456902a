/*
 * Appends a run's output to a uniquely named temporary file, then copies it to a chosen target,
 * splicing replacement bytes over given ranges on the way. Create makes the file, Write extends
 * it, and CopyTo opens it again by path and streams it through a buffer. The running size ties
 * them together: it is the offset of the next write and, later, the length CopyTo must read back
 * before it commits.
 */
#include "checked_output.h"

#include <algorithm>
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
  // Two 32-bit draws fill the high and low halves, and the clock is mixed in so that the name does
  // not rest on the device alone. The 64 bits print as 16 padded hex digits, which with the
  // terminator fill the 17 bytes of the buffer.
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
  // Advanced only after a successful write, so a failed one leaves the offset where it was.
  size_ += size;
  return true;
}

bool CheckedOutput::CopyTo(const std::string& target, std::string& error,
                           std::span<const OutputPatch> patches) const {
  const std::unique_ptr<ByteSource> from = OpenInputFile(path_, error);
  if (!from) return false;
  const std::string folder = Utf8Of(PathOf(target).parent_path());
  const std::string name = Utf8Of(PathOf(target).filename());
  // Beside the target, so that the final rename stays within one folder: for list.csv the name is
  // .list.csv., 16 hex digits and .tmp.
  const std::unique_ptr<NewFile> to = NewFile::Create(JoinPath(folder, UnusedName("." + name + ".", ".tmp")), error);
  if (!to) return false;
  // The offset in the target, kept apart from `at` because a patch longer or shorter than its
  // range shifts all that follows.
  std::uint64_t written = 0;
  const auto put = [&](const char* data, std::size_t size) {
    if (size == 0) return true;
    if (!to->WriteAt(written, data, size)) {
      error = to->WriteError();
      return false;
    }
    written += size;
    return true;
  };
  std::vector<char> buffer(std::size_t{1} << 20);
  std::uint64_t at = 0;  // the kept file's bytes read
  std::size_t next = 0;  // the next patch
  for (;;) {
    const std::ptrdiff_t got = from->Read(buffer.data(), buffer.size());
    if (got < 0) {
      error = std::strerror(EIO);
      return false;
    }
    if (got == 0) break;
    const std::uint64_t end = at + static_cast<std::uint64_t>(got);
    for (std::uint64_t place = at; place < end;) {
      // With a patch of 5 bytes at 10 and a buffer ending at 12, bytes 0 to 9 are copied, the
      // patch is written and place stops at 12. The next buffer starts at 12, not 10, so the patch
      // is not written again, and copying resumes at 15. A patch starting before `place` would
      // lose its bytes, hence the need for sorted, separate ranges.
      if (next < patches.size() && place >= patches[next].offset) {
        // A patch's bytes once, where its range begins; the range skipped,
        // in this buffer and the next where it goes on.
        const OutputPatch& patch = patches[next];
        if (place == patch.offset && !put(patch.bytes.data(), patch.bytes.size())) return false;
        const std::uint64_t patch_end = patch.offset + patch.size;
        if (patch_end > end) {
          place = end;
        } else {
          place = patch_end;
          ++next;
        }
        continue;
      }
      // Stops exactly at the next patch's offset, which the equality test above relies on.
      const std::uint64_t until = next < patches.size() ? std::min(end, patches[next].offset) : end;
      if (!put(buffer.data() + (place - at), static_cast<std::size_t>(until - place))) return false;
      place = until;
    }
    at = end;
  }
  if (at != size_ || next != patches.size()) {  // the temporary file changed under us
    error = std::strerror(EIO);
    return false;
  }
  // The target is touched only here, so every earlier return leaves it as it was.
  return to->CommitAs(target, error);
}

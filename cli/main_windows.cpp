// pelinor-cli on Windows: UTF-16 arguments and file names, binary streams,
// Unicode text on the console and bytes when redirected.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "cli.h"

namespace {

std::string ToUtf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::wstring ToWide(const std::string& utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

class CrtSource : public ByteSource {
 public:
  CrtSource(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~CrtSource() override {
    if (owned_) _close(fd_);
  }
  CrtSource(const CrtSource&) = delete;
  CrtSource& operator=(const CrtSource&) = delete;

  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    const unsigned chunk = static_cast<unsigned>(size > (1u << 30) ? (1u << 30) : size);
    const int got = _read(fd_, buffer, chunk);
    if (got < 0 && errno == EPIPE) return 0;  // a pipe whose writer has gone: its end
    return got;
  }
  std::optional<std::uint64_t> Size() const override {
    struct _stati64 info {};
    if (_fstati64(fd_, &info) == 0 && (info.st_mode & _S_IFREG)) return static_cast<std::uint64_t>(info.st_size);
    return std::nullopt;
  }

 private:
  int fd_;
  bool owned_;
};

// Redirected: the bytes as they are.
class CrtSink : public ByteSink {
 public:
  explicit CrtSink(int fd) : fd_(fd) {}
  bool Write(const char* data, std::size_t size) override {
    while (size > 0) {
      const int done = _write(fd_, data, static_cast<unsigned>(size > (1u << 30) ? (1u << 30) : size));
      if (done <= 0) return false;
      data += done;
      size -= static_cast<std::size_t>(done);
    }
    return true;
  }

 private:
  int fd_;
};

// On the console: text, decoded from the output's encoding, as UTF-16.
class ConsoleSink : public ByteSink {
 public:
  explicit ConsoleSink(HANDLE console) : console_(console) {}
  void SetEncoding(Encoding encoding) override { encoding_ = encoding; }
  bool Write(const char* data, std::size_t size) override {
    std::wstring text;
    Decode(encoding_, std::string_view(data, size), [&](char32_t cp) {
      if (cp == kInvalid) cp = 0xFFFD;
      if (cp < 0x10000) {
        text += static_cast<wchar_t>(cp);
      } else {
        text += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
        text += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
      }
    });
    DWORD written = 0;
    return WriteConsoleW(console_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
  }

 private:
  HANDLE console_;
  Encoding encoding_ = Encoding::kUtf8;
};

std::unique_ptr<ByteSink> SinkFor(DWORD standard_handle, int fd) {
  const HANDLE handle = GetStdHandle(standard_handle);
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) return std::make_unique<ConsoleSink>(handle);
  return std::make_unique<CrtSink>(fd);
}

std::unique_ptr<ByteSource> Open(const std::string& name, std::string& error) {
  if (name == "-") return std::make_unique<CrtSource>(0, false);
  const int fd = _wopen(ToWide(name).c_str(), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<CrtSource>(fd, true);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
  const std::unique_ptr<ByteSink> out = SinkFor(STD_OUTPUT_HANDLE, 1);
  const std::unique_ptr<ByteSink> err = SinkFor(STD_ERROR_HANDLE, 2);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(ToUtf8(argv[i]));
  const bool japanese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
  DWORD mode = 0;
  const bool err_is_console = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
  const auto start = std::chrono::steady_clock::now();
  CliEnvironment environment{*out, *err, Open, japanese, err_is_console, [start] {
                               return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                             }};
  return RunCli(args, environment);
}

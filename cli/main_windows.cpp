// pelinor-cli on Windows: UTF-16 arguments and file names, binary streams,
// Unicode text on the console and bytes when redirected.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <utility>

#include "text/fd_stream.h"
#include "main_common.h"
#include "engine/register_folder_default.h"
#include "text/wide_text.h"

namespace {

// On the console: text, decoded from the output's encoding, as UTF-16.
class ConsoleSink : public ByteSink {
 public:
  explicit ConsoleSink(HANDLE console) : console_(console) {}
  void SetEncoding(Encoding encoding) override { encoding_ = encoding; }
  bool Write(const char* data, std::size_t size) override {
    std::wstring text;
    Decode(encoding_, std::string_view(data, size), [&](char32_t cp) {
      // Invalid input shows as U+FFFD. A code point above U+FFFF takes two units: U+20BB7 becomes
      // D842 DFB7.
      EncodeUtf16(cp == kInvalid ? U'\uFFFD' : cp, [&](char16_t unit) { text += static_cast<wchar_t>(unit); });
    });
    DWORD written = 0;
    // The length counts UTF-16 units, not the bytes in size.
    return WriteConsoleW(console_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
  }

 private:
  HANDLE console_;
  Encoding encoding_ = Encoding::kUtf8;
};

std::unique_ptr<ByteSink> SinkFor(DWORD standard_handle, int fd) {
  const HANDLE handle = GetStdHandle(standard_handle);
  DWORD mode = 0;
  // GetConsoleMode fails for a file or a pipe, so redirected output falls through to FdSink and
  // stays bytes.
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) return std::make_unique<ConsoleSink>(handle);
  return std::make_unique<FdSink>(fd);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Set before any reading or writing: in text mode the C runtime would write \n as \r\n and end
  // the input at Ctrl-Z, which breaks UTF-16 data.
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
  const std::unique_ptr<ByteSink> out = SinkFor(STD_OUTPUT_HANDLE, 1);
  const std::unique_ptr<ByteSink> err = SinkFor(STD_ERROR_HANDLE, 2);
  std::vector<std::string> args;
  // Starts at 1 because RunMain expects the arguments without the program's name, and in UTF-8.
  for (int i = 1; i < argc; ++i) args.push_back(Utf8FromWide(argv[i]));
  DWORD mode = 0;
  return RunMain(std::move(args), *out, *err,
                 {PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE,
                  GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0,
                  GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0, PlatformRegisterFolder(),
                  RegisterFolderVariable()});
}

/*
 * Converts paths by way of std::u8string, and joins them as plain strings.
 */
#include "utf8_path.h"

std::filesystem::path PathOf(const std::string& utf8) {
  // Given plain char, Windows would read the bytes in its narrow code page.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string JoinPath(const std::string& folder, const std::string& name) {
#ifdef _WIN32
  constexpr char kSeparator = '\\';
#else
  constexpr char kSeparator = '/';
#endif
  // With an empty folder, "a" stays relative and does not become "/a".
  if (folder.empty() || folder.back() == '/' || folder.back() == kSeparator) return folder + name;
  return folder + kSeparator + name;
}

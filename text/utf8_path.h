#pragma once

// Paths as the program holds them, UTF-8 on both platforms, and as the
// platform's std::filesystem takes them.

#include <filesystem>
#include <string>

// A UTF-8 path as the platform's path.
std::filesystem::path PathOf(const std::string& utf8);
// A path as UTF-8.
std::string Utf8Of(const std::filesystem::path& path);

// `folder` and `name` joined with the platform's separator.
std::string JoinPath(const std::string& folder, const std::string& name);

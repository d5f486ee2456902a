#pragma once

// A path of its own for the running test, in the system's temporary
// folder: named after the test and this process, so that the suites of
// several builds run at once (natively, or under one Wine prefix) never
// share one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

inline std::filesystem::path TestTemporaryPath(std::string_view prefix) {
#ifdef _WIN32
  const long process = _getpid();
#else
  const long process = getpid();
#endif
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::filesystem::temp_directory_path() /
         (std::string(prefix) + "-" + std::to_string(process) + "-" + (test != nullptr ? test->name() : "setup"));
}

// The list window's answer to a click while a big file is checked: a click
// on 「見出し行なし」, put in the window's queue, timed until the number
// column shows the columns under their other names; several clicks during
// the run, each counted only if the run still went on after it. Prints the
// worst and the median against the 100 ms a click may take.
// Usage: list_click_bench <folder> [MiB, 1024 unless told]
// (the file is written in the folder and removed after)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/list_dialog.h"
#include "app/list_text.h"
#include "core/check_digit.h"
#include "posted_click.h"
#include "tests/dialog/dialog_driver.h"

#ifndef _WIN32
#include <QApplication>
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr std::size_t kClicks = 15;
constexpr double kTargetMs = 100;
constexpr Milliseconds kGiveUp{10'000};  // a click not answered by then counts as this long
const Text kRunning = u"チェックしています…";

// mib blocks of 1 MiB of valid numbers under one heading.
fs::path WriteList(const fs::path& folder, int mib) {
  const fs::path file = folder / "list-click-bench.csv";
  const std::string line = ToUtf8(ComposeCorporateNumber(u"234567890123")) + "\n";
  std::string block;
  while (block.size() + line.size() <= (1u << 20)) block += line;
  std::ofstream out(file, std::ios::binary);
  out << "法人番号\n";
  for (int i = 0; i < mib; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
  return file;
}

bool Running(DialogDriver& window) {
  return window.ItemText(IDC_SUMMARY) == kRunning && window.ProgressPos(IDC_PROGRESS) < 1000;
}

std::vector<double> TimeClicks(DialogDriver& window) {
  std::vector<double> taken;
  for (int runs = 0; taken.size() < kClicks && runs < 5;) {
    if (!Running(window)) {  // (again, where a run ended before the clicks did)
      window.Click(IDOK);
      ++runs;
    }
    const Text before = window.ItemText(IDC_NUMBER_COLUMN);
    const Clock::time_point start = Clock::now();
    PostClick(IDC_NO_HEADER);
    Milliseconds took{};
    do {
      HandleWaitingEvents();
      took = Clock::now() - start;
    } while (window.ItemText(IDC_NUMBER_COLUMN) == before && took < kGiveUp);
    if (Running(window)) taken.push_back(took.count());
    window.WaitUntil([] { return false; }, 100);  // the window to itself a while
  }
  if (Running(window)) window.Click(IDC_STOP);
  window.WaitUntil([&] { return window.ItemText(IDC_SUMMARY) != kRunning; }, 60'000);
  return taken;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
  QApplication application(argc, argv);
#endif
  if (argc < 2) {
    std::fprintf(stderr, "usage: list_click_bench <folder> [MiB]\n");
    return 2;
  }
  const int mib = argc > 2 ? std::stoi(argv[2]) : 1024;
  const fs::path file = WriteList(argv[1], mib);
  CListCheckDlg dialog(JapaneseWindowMessages());
  dialog.m_strInputFile = TextFromUtf8(file.string());
  std::vector<double> taken;
  RunDialog([&] { return dialog.DoModal(); }, u"Pelinor 一覧チェック",
            [&](DialogDriver& window) { taken = TimeClicks(window); });
  fs::remove(file);
  if (taken.empty()) {
    std::printf("list window: no click was answered while the check went on\n");
    return 1;
  }
  std::sort(taken.begin(), taken.end());
  const double worst = taken.back();
  const double median = taken[taken.size() / 2];
#ifdef _WIN32
  const char* backEnd = "Win32";
#else
  const char* backEnd = "Qt";
#endif
  const std::string label = "list window click, " + std::to_string(mib) + " MiB being checked (" + backEnd + ")";
  std::printf("%-52s worst %5.1f ms  median %5.1f ms of %zu  ratio %4.2fx / %4.2fx (target 100 ms) %s\n",
              label.c_str(), worst, median, taken.size(), worst / kTargetMs, median / kTargetMs,
              worst <= kTargetMs ? "met" : "MISSED");
  return 0;
}

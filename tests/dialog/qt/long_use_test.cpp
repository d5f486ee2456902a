// Long use of the real dialog: thousands of Calculate commands, accepted and
// rejected in turn, with typed input, pastes of very long texts and of
// surrogate pairs. Every result must be right, the input field must never
// hold more than twelve code units, and memory must not grow with use.

#include <QApplication>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "res/resource.h"
#include "tests/dialog/dialog_driver.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasuresMemory = false;  // the sanitizer's quarantine holds freed memory back
#else
constexpr bool kMeasuresMemory = true;
#endif

constexpr int kCommands = 3000;

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The corporate number of a base of ASCII digits and two-unit characters worth
// 0, worked out here on its own: weights 1, 2, 1, 2, ... from the right.
Text Expected(const Text& base) {
  int sum = 0;
  for (std::size_t i = 0; i < base.size(); ++i) {
    const char16_t unit = base[base.size() - 1 - i];
    const int digit = unit >= u'0' && unit <= u'9' ? unit - u'0' : 0;
    sum += digit * (i % 2 == 0 ? 1 : 2);
  }
  return Text(1, static_cast<char16_t>(u'0' + 9 - sum % 9)) + base;
}

Text Digits(int seed, std::size_t count) {
  Text text;
  for (std::size_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(u'0' + (seed * 7 + i * 3) % 10));
  return text;
}

TEST(LongUse, ThousandsOfCommandsStayRightWithoutGrowing) {
  RunMainDialog([](DialogDriver& dialog) {
    const Text mathZero = u"\U0001D7CE";
    Text pairs;
    for (int i = 0; i < 40; ++i) pairs += mathZero;
    const Text longDigits = Digits(3, 20'000);

    long baseline = 0;
    Text shownResult;
    for (int k = 0; k < kCommands; ++k) {
      SCOPED_TRACE("command " + std::to_string(k));
      // Tabbing out and back selects the whole input: what comes next replaces it.
      dialog.Press(Key::Tab);
      dialog.Press(Key::BackTab);

      Text base;      // what the input field should hold
      bool accepted;  // whether Calculate should compute
      switch (k % 4) {
        case 0:
          base = Digits(k, 12);
          dialog.Type(base);
          accepted = true;
          break;
        case 1:
          base = Digits(k, static_cast<std::size_t>(k % 12));
          if (base.empty()) {
            dialog.Press(Key::Backspace);
          } else {
            dialog.Type(base);
          }
          accepted = false;
          break;
        case 2:
          dialog.Paste(longDigits);
          base = longDigits.substr(0, 12);
          accepted = true;
          break;
        default:
          // Twelve code units of pairs fit; after a '1', five pairs make eleven
          // and the sixth does not fit whole.
          if (k % 8 == 3) {
            dialog.Paste(pairs);
            base = pairs.substr(0, 12);
            accepted = true;
          } else {
            dialog.Type(u"1");
            dialog.Paste(pairs);
            base = u"1" + pairs.substr(0, 10);
            accepted = false;
          }
          break;
      }
      const Text input = dialog.ItemText(IDC_BASE_NUMBER);
      ASSERT_LE(input.size(), 12u);
      ASSERT_EQ(input, base);

      dialog.Press(Key::Return);
      const auto boxes = dialog.TakeMessageBoxes();
      ASSERT_EQ(boxes.size(), accepted ? 0u : 1u);
      if (accepted) shownResult = Expected(base);
      ASSERT_EQ(dialog.ItemText(IDC_RESULT), shownResult);
      ASSERT_EQ(dialog.FocusedItem(), IDC_BASE_NUMBER);

      if (k == 100) baseline = ResidentKilobytes();
    }
    const long grown = ResidentKilobytes() - baseline;
    std::printf("resident memory after command 100: %ld KiB, grown by the end: %ld KiB\n", baseline, grown);
    if (kMeasuresMemory) {
      EXPECT_LT(grown, 1024) << "KiB grown between command 100 and command " << kCommands;
    }
  });
}

}  // namespace

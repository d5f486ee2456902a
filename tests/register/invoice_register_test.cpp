// The invoice issuers' register: every registration period a number has
// had kept side by side, each period's newest row winning, and each status
// judged on both sides of the dates that bound it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "nta_rows.h"
#include "register/invoice_register.h"
#include "register_indexes.h"
#include "test_temporary_path.h"

namespace {

namespace fs = std::filesystem;


class InvoiceRegisterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestTemporaryPath("pelinor-invoice-test");
    fs::create_directories(folder_);
    path_ = (folder_ / "invoice.1.idx").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // An index of these rows, in this order, each file a group of its own.
  std::unique_ptr<InvoiceRegister> Build(const std::vector<std::vector<InvoiceEntry>>& files) {
    std::string error;
    EXPECT_TRUE(WriteIndex(path_, RegisterKind::kInvoiceIssuers, files, error)) << error;
    IndexProblem problem;
    auto index = InvoiceRegister::Open(path_, problem, error);
    EXPECT_EQ(problem, IndexProblem::kNone) << error;
    return index;
  }

  fs::path folder_;
  std::string path_;
};

const std::uint64_t kCorporation = NumberOfBase(123456789012), kIndividual = NumberOfBase(900000000001),
                    kStranger = NumberOfBase(555555555555);

TEST_F(InvoiceRegisterTest, JudgesEachStatusOnBothSidesOfItsDates) {
  const std::uint64_t cancelled_then_again = kCorporation, expired = kIndividual, deleted = NumberOfBase(700000000007),
                      undated = NumberOfBase(800000000008), advance = NumberOfBase(100000000001);
  auto index = Build({{
      // Cancelled on 2024-05-31, registered again from 2025-04-01.
      InvoicePeriod(cancelled_then_again, 20231001, 20240531, 4, 20240531),
      InvoicePeriod(cancelled_then_again, 20250401, 20250320),
      InvoicePeriod(expired, 20231001, 20250101, 3, 0, 20241231),
      InvoicePeriod(deleted, 20231001, 20231001),
      InvoicePeriod(deleted, 20231001, 20240105, 99),
      InvoicePeriod(undated, 20231001, 20240301, 4),
      // Registered in advance: the registration lies after the update.
      InvoicePeriod(advance, 20270101, 20261201),
  }});
  ASSERT_TRUE(index);
  const struct {
    std::uint64_t number;
    std::uint32_t date;
    InvoiceStatus status;
  } cases[] = {
      {cancelled_then_again, 20230930, InvoiceStatus::kNotYetRegistered},
      {cancelled_then_again, 20231001, InvoiceStatus::kRegistered},
      {cancelled_then_again, 20240530, InvoiceStatus::kRegistered},
      {cancelled_then_again, 20240531, InvoiceStatus::kCancelled},
      {cancelled_then_again, 20250331, InvoiceStatus::kCancelled},
      {cancelled_then_again, 20250401, InvoiceStatus::kRegistered},
      {cancelled_then_again, 20261215, InvoiceStatus::kRegistered},
      {expired, 20241230, InvoiceStatus::kRegistered},
      {expired, 20241231, InvoiceStatus::kExpired},
      {deleted, 20231115, InvoiceStatus::kDeleted},
      {undated, 20230930, InvoiceStatus::kNotYetRegistered},
      {undated, 20240101, InvoiceStatus::kUndated},
      {advance, 20261231, InvoiceStatus::kNotYetRegistered},
      {advance, 20270101, InvoiceStatus::kRegistered},
      {kStranger, 20261215, InvoiceStatus::kNotAnIssuer},
  };
  std::vector<InvoiceEntry> periods;
  for (const auto& c : cases) {
    const auto found = index->History(c.number, periods);
    ASSERT_NE(found, RegisterIndex::Found::kDamaged);
    EXPECT_EQ(JudgeOnDate(periods, c.date).status, c.status) << c.number << " on " << c.date;
  }
  ASSERT_EQ(index->History(cancelled_then_again, periods), RegisterIndex::Found::kYes);
  ASSERT_EQ(periods.size(), 2u);
  EXPECT_EQ(periods[0].disposal_date, 20240531u);
  EXPECT_EQ(periods[1].registration_date, 20250401u);
  EXPECT_EQ(periods[1].name, "株式会社サンプル商事");
}

TEST_F(InvoiceRegisterTest, ANewerRowOfAPeriodReplacesItWhateverTheOrderOfTheFiles) {
  // A later difference file read first, and the full file after it.
  auto index = Build({{InvoicePeriod(kCorporation, 20231001, 20250110, 4, 20250110)},
                      {InvoicePeriod(kCorporation, 20231001, 20241130), InvoicePeriod(kIndividual, 20231001, 20241130)}});
  ASSERT_TRUE(index);
  std::vector<InvoiceEntry> periods;
  ASSERT_EQ(index->History(kCorporation, periods), RegisterIndex::Found::kYes);
  ASSERT_EQ(periods.size(), 1u);
  EXPECT_EQ(JudgeOnDate(periods, 20250110).status, InvoiceStatus::kCancelled);
  ASSERT_EQ(index->History(kIndividual, periods), RegisterIndex::Found::kYes);
  EXPECT_EQ(JudgeOnDate(periods, 20250110).status, InvoiceStatus::kRegistered);
}

TEST_F(InvoiceRegisterTest, PeriodsRunningAcrossBlocksAreAllFoundAndDamageIsRefused) {
  // 300 numbers with 3 periods each: a number's periods fall on both sides
  // of a block's edge.
  std::vector<InvoiceEntry> rows;
  for (std::uint64_t base = 1; base <= 300; ++base) {
    for (std::uint32_t year = 2023; year <= 2025; ++year) {
      rows.push_back(InvoicePeriod(NumberOfBase(base * 1000), year * 10000 + 1001, year * 10000 + 1001, year == 2025 ? 1 : 4,
                            year == 2025 ? 0 : (year + 1) * 10000 + 101));
    }
  }
  auto index = Build({rows});
  ASSERT_TRUE(index);
  std::vector<InvoiceEntry> periods;
  for (std::uint64_t base = 1; base <= 300; ++base) {
    ASSERT_EQ(index->History(NumberOfBase(base * 1000), periods), RegisterIndex::Found::kYes);
    ASSERT_EQ(periods.size(), 3u) << base;
    EXPECT_EQ(periods[2].registration_date, 20251001u);
  }
  // A flipped byte in the last record (of the highest number) is found,
  // never believed.
  std::uint64_t highest = 0;
  for (std::uint64_t base = 1; base <= 300; ++base) highest = std::max(highest, NumberOfBase(base * 1000));
  {
    std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(-10, std::ios::end);
    char byte = 0;
    file.read(&byte, 1);
    file.seekp(-10, std::ios::end);
    byte = static_cast<char>(byte ^ 0x20);
    file.write(&byte, 1);
  }
  IndexProblem damaged_problem;
  std::string damaged_detail;
  const auto damaged = InvoiceRegister::Open(path_, damaged_problem, damaged_detail);
  ASSERT_TRUE(damaged);
  EXPECT_EQ(damaged->History(highest, periods), RegisterIndex::Found::kDamaged);
  EXPECT_FALSE(damaged->ForEach([](const InvoiceEntry&) {}));
  // An invoice index is no corporate one, and the other way round.
  IndexProblem problem;
  std::string detail;
  EXPECT_FALSE(RegisterIndex::Open(path_, problem, detail));
  EXPECT_EQ(problem, IndexProblem::kNotAnIndex);
}

}  // namespace

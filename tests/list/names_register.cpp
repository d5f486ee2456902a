/*
 * Builds a small corporations' register for looking up numbers by name, and the list to look up in
 * it. ImportNamesRegister turns three rows into CSV text and has pelinor-cli's import, run in the
 * harness, write the register to the folder; NamesList asks for those names and for one the rows
 * lack.
 */
#include "names_register.h"

#include "cli_harness.h"
#include "nta_rows.h"

bool ImportNamesRegister(const std::string& folder, std::string& error) {
  struct Row {
    std::uint64_t base;
    const char *name, *furigana, *prefecture, *city;
  };
  const Row rows[] = {
      {kSampleBase, "株式会社サンプル", "サンプル", "東京都", "千代田区"},
      {kTakahashiMinatoBase, "株式会社高橋商店", "タカハシショウテン", "東京都", "港区"},
      {kTakahashiYokohamaBase, "株式会社高橋商店", "タカハシショウテン", "神奈川県", "横浜市中区"},
  };
  std::string csv;
  std::uint64_t sequence = 0;
  for (const Row& row : rows) {
    NtaRowText text;
    text.sequence = ++sequence;
    text.number = std::to_string(NumberOfBase(row.base));
    text.name = row.name;
    text.furigana = row.furigana;
    text.prefecture = row.prefecture;
    text.city = row.city;
    csv += text.Csv();
  }
  CliHarness cli;
  cli.files["13_tokyo_all_20261130.csv"] = csv;
  const CliRun run = cli.Run({"register", "import", "--register-dir", folder, "13_tokyo_all_20261130.csv"});
  // Filled on success as well, so the return value is what tells whether the import worked.
  error = run.err;
  return run.status == 0;
}

std::string NamesList() {
  return "取引先,所在地\r\n"
         "株式会社サンプル,東京都千代田区丸の内1-1\r\n"
         "株式会社高橋商店,\r\n"
         "㈱高橋商店,神奈川県横浜市中区本町2-2\r\n"
         "存在しない商事,大阪府大阪市北区\r\n";
}

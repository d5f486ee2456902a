// A sync's outcome in words: what to do next is said to the command line
// as a command and to the window as its 「最新にする」, in both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sync_words.h"

namespace {

TEST(SyncWords, WhatToDoNextIsSaidAsTheOneToldDoesIt) {
  RegisterSyncOutcome outcome;
  outcome.result = RegisterSyncOutcome::Result::kFailed;
  outcome.problem.kind = SyncProblem::Kind::kListingChanged;
  const struct {
    bool window;
    const Messages* m;
    std::string said;
  } cases[] = {
      {false, &EnglishMessages(),
       "corporate register: not brought up to date: the NTA's listing changed while it was read (a new edition came "
       "out); run the sync again; no register was made"},
      {true, &EnglishMessages(),
       "corporate register: not brought up to date: the NTA's listing changed while it was read (a new edition came "
       "out); press “Update” again; no register was made"},
      {true, &JapaneseMessages(), "もう一度「最新にする」を押してください"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    RegisterPlace place{"/registers", true};
    place.window = c.window;
    bool failed = false;
    const std::vector<std::string> lines = SyncOutcomeLines(outcome, {}, {}, place, *c.m, failed);
    EXPECT_TRUE(failed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
    if (c.window) {
      EXPECT_EQ(lines[0].find("sync"), std::string::npos) << lines[0];
    }
  }
}

}  // namespace

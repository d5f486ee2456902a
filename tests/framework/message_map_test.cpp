// Message maps find the most derived class's entry first, fall back to the
// base's, and call the member with the message's parameters.

#include <gtest/gtest.h>

#include <string>

#include "framework/framework.h"

namespace {

// Drives OnCmdMsg directly on plain command targets, with no window or message loop. The derived
// target's map takes over one of the base's button ids, leaves the other to it, and adds a
// selection, a notification and an application message of its own. The handlers append their names
// to one string declared in the base, so a test sees from it which of them ran, in what order and
// with what parameters.
constexpr UINT WM_APP_COUNT = WM_APP + 7;

class CBaseTarget : public CCmdTarget {
 public:
  std::string calls;

 protected:
  void OnFirst() { calls += "base first;"; }
  void OnSecond() { calls += "base second;"; }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
  ON_BN_CLICKED(10, &CBaseTarget::OnFirst)
  ON_BN_CLICKED(11, &CBaseTarget::OnSecond)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
 protected:
  void OnFirstAgain() { calls += "derived first;"; }
  void OnSelection() { calls += "selection;"; }
  void OnDoubleClick(NMHDR* header, LRESULT* result) {
    // Valid only because hdr is the first member of NMITEMACTIVATE and the test passes the address
    // of that hdr; a bare NMHDR here would make iItem a read past its end.
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(header);
    calls += "double click " + std::to_string(header->idFrom) + " row " + std::to_string(activate->iItem) + ";";
    *result = 5;
  }
  LRESULT OnCount(WPARAM wParam, LPARAM lParam) {
    calls += "count " + std::to_string(wParam) + " " + std::to_string(lParam) + ";";
    return 42;
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
  ON_BN_CLICKED(10, &CDerivedTarget::OnFirstAgain)
  ON_CBN_SELCHANGE(10, &CDerivedTarget::OnSelection)
  ON_NOTIFY(NM_DBLCLK, 12, &CDerivedTarget::OnDoubleClick)
  ON_MESSAGE(WM_APP_COUNT, &CDerivedTarget::OnCount)
END_MESSAGE_MAP()

TEST(MessageMap, TheMostDerivedEntryWinsAndTheBaseAnswersTheRest) {
  // The last three rows miss because id and code must match together: 11 has a click entry but no
  // selection entry, 12 has a double click but no BN_CLICKED, and NM_DBLCLK is mapped for 12, not
  // 10.
  const struct {
    std::uint32_t message, code;
    int id;
    bool handled;
    const char* calls;
  } cases[] = {
      {win::kWM_COMMAND, BN_CLICKED, 10, true, "derived first;"},
      {win::kWM_COMMAND, BN_CLICKED, 11, true, "base second;"},
      {win::kWM_COMMAND, CBN_SELCHANGE, 10, true, "selection;"},
      {win::kWM_COMMAND, CBN_SELCHANGE, 11, false, ""},
      {win::kWM_COMMAND, BN_CLICKED, 12, false, ""},
      {win::kWM_NOTIFY, NM_DBLCLK, 10, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " code " + std::to_string(c.code));
    // A new target for each row, since calls only grows.
    CDerivedTarget target;
    EXPECT_EQ(target.OnCmdMsg(c.message, c.code, c.id, 0, 0), c.handled);
    EXPECT_EQ(target.calls, c.calls);
  }
}

TEST(MessageMap, NotificationsAndPostedMessagesCarryTheirParameters) {
  CDerivedTarget target;
  NMITEMACTIVATE activate;
  activate.hdr.idFrom = 12;
  activate.hdr.code = NM_DBLCLK;
  activate.iItem = 3;
  std::intptr_t result = 0;
  EXPECT_TRUE(target.OnCmdMsg(win::kWM_NOTIFY, NM_DBLCLK, 12, 12, reinterpret_cast<LPARAM>(&activate.hdr), &result));
  EXPECT_EQ(result, 5);
  // Here the handler's return value must replace the 5 left in result by the notification, and -4
  // must arrive with its sign.
  EXPECT_TRUE(target.OnCmdMsg(WM_APP_COUNT, 0, 0, 9, -4, &result));
  EXPECT_EQ(result, 42);
  EXPECT_FALSE(target.OnCmdMsg(WM_APP_COUNT + 1, 0, 0, 9, -4, &result));
  EXPECT_EQ(target.calls, "double click 12 row 3;count 9 -4;");
}

}  // namespace

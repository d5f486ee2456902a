#pragma once

// Message maps: each class of the pattern names its map and its base's, and
// its entries say which member handles which command, notification or
// posted message. CCmdTarget::OnCmdMsg looks a message up from the most
// derived map to the root; a message no map has goes to the platform's
// default handling.
//
//   BEGIN_MESSAGE_MAP(CListDlg, CDialogEx)
//     ON_CBN_SELCHANGE(IDC_KIND, &CListDlg::OnKindChanged)
//     ON_NOTIFY(NM_DBLCLK, IDC_LIST, &CListDlg::OnListDoubleClick)
//     ON_MESSAGE(WM_APP_PROGRESS, &CListDlg::OnProgress)
//   END_MESSAGE_MAP()

#include <cstdint>
#include <type_traits>

#include "win_constants.h"

class CCmdTarget;

struct AFX_MSGMAP_ENTRY {
  std::uint32_t nMessage;  // WM_COMMAND, WM_NOTIFY or a posted message
  std::uint32_t nCode;     // the notification code (0 for a posted message)
  int nID;                 // the control (0 for a posted message)
  // Calls the member on the object with the message's parameters.
  std::intptr_t (*pfn)(CCmdTarget& target, std::uintptr_t wParam, std::intptr_t lParam);
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;  // ends with an entry whose pfn is null
};

#define DECLARE_MESSAGE_MAP()                         \
 protected:                                           \
  static const AFX_MSGMAP* GetThisMessageMap();       \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass = theClass;                                                     \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                                   \
  {0, 0, 0, nullptr}};                                                                      \
  static_assert(std::is_base_of_v<TheBaseClass, ThisClass>, "a map's base is its class's"); \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, messageEntries};  \
  return &messageMap;                                                                       \
  }

// A member of ThisClass taking nothing, for a command or notification code.
#define PELINOR_MSGMAP_COMMAND(message, code, id, memberFxn)                                     \
  {message, code, static_cast<int>(id), [](CCmdTarget& target, std::uintptr_t, std::intptr_t) { \
     (static_cast<ThisClass&>(target).*(memberFxn))();                                           \
     return std::intptr_t{0};                                                                    \
   }},

// void OnSomething(): a button's click (or Enter's IDOK, Esc's IDCANCEL).
#define ON_COMMAND(id, memberFxn) PELINOR_MSGMAP_COMMAND(win::kWM_COMMAND, win::kBN_CLICKED, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) PELINOR_MSGMAP_COMMAND(win::kWM_COMMAND, win::kBN_CLICKED, id, memberFxn)
// void OnSomething(): the user chose another item of a combo box.
#define ON_CBN_SELCHANGE(id, memberFxn) PELINOR_MSGMAP_COMMAND(win::kWM_COMMAND, win::kCBN_SELCHANGE, id, memberFxn)
// void OnSomething(): an edit's text changed (by the user or the program),
// or the edit lost the focus.
#define ON_EN_CHANGE(id, memberFxn) PELINOR_MSGMAP_COMMAND(win::kWM_COMMAND, win::kEN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) PELINOR_MSGMAP_COMMAND(win::kWM_COMMAND, win::kEN_KILLFOCUS, id, memberFxn)
// void OnClose(): the window manager's close request (the title bar's
// close, Alt+F4); without it, the request is IDCANCEL.
#define ON_WM_CLOSE() PELINOR_MSGMAP_COMMAND(win::kWM_CLOSE, 0, 0, &ThisClass::OnClose)

// void OnSomething(NMHDR* pNMHDR, LRESULT* pResult): a control's notification;
// for NM_DBLCLK from a list view pNMHDR is an NMITEMACTIVATE.
#define ON_NOTIFY(code, id, memberFxn)                                                           \
  {win::kWM_NOTIFY, static_cast<std::uint32_t>(code), static_cast<int>(id),                      \
   [](CCmdTarget& target, std::uintptr_t, std::intptr_t lParam) {                                \
     LRESULT result = 0;                                                                         \
     (static_cast<ThisClass&>(target).*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), &result); \
     return std::intptr_t{result};                                                               \
   }},

// LRESULT OnSomething(WPARAM, LPARAM): a message posted to the window, such
// as a worker thread's WM_APP + n.
#define ON_MESSAGE(message, memberFxn)                                                      \
  {static_cast<std::uint32_t>(message), 0, 0,                                               \
   [](CCmdTarget& target, std::uintptr_t wParam, std::intptr_t lParam) {                    \
     return std::intptr_t{(static_cast<ThisClass&>(target).*(memberFxn))(wParam, lParam)}; \
   }},

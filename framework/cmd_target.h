#pragma once

#include <cstdint>

#include "message_map.h"

// Root of the objects that can have a message map.
class CCmdTarget {
 public:
  CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;
  virtual ~CCmdTarget() = default;

  // Calls the member that this object's maps, the most derived first, give
  // for the message (and, for WM_COMMAND and WM_NOTIFY, the notification
  // code and control id). False when no map has an entry for it.
  bool OnCmdMsg(std::uint32_t message, std::uint32_t code, int id, std::uintptr_t wParam, std::intptr_t lParam,
                std::intptr_t* result = nullptr);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY none[] = {{0, 0, 0, nullptr}};
    static const AFX_MSGMAP root = {nullptr, none};
    return &root;
  }
  virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }
};

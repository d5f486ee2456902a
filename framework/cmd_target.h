#pragma once

#include "message_map.h"

// Root of the objects that can have a message map.
class CCmdTarget {
 public:
  CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;
  virtual ~CCmdTarget() = default;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap() {
    static const AFX_MSGMAP root = {nullptr};
    return &root;
  }
  virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }
};

#pragma once

// Message maps: each class of the pattern names its map and its base's. No map
// in this program adds an entry: every message goes to the platform's default
// handling and the commands to the virtual OnOK and OnCancel.

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
};

#define DECLARE_MESSAGE_MAP()                         \
 protected:                                           \
  static const AFX_MSGMAP* GetThisMessageMap();       \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                    \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                               \
    static const AFX_MSGMAP messageMap = {&baseClass::GetThisMessageMap};

#define END_MESSAGE_MAP() \
  return &messageMap;     \
  }

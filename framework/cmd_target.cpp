/*
 * Finds the handler for a message by walking the object's maps towards the root and calling the
 * first entry whose message, code and id all match, so a derived class's entry hides its base's.
 */
#include "cmd_target.h"

bool CCmdTarget::OnCmdMsg(std::uint32_t message, std::uint32_t code, int id, std::uintptr_t wParam,
                          std::intptr_t lParam, std::intptr_t* result) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    // A null pfn ends each table; without that last entry the loop would run past the array.
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
      if (entry->nMessage == message && entry->nCode == code && entry->nID == id) {
        const std::intptr_t answer = entry->pfn(*this, wParam, lParam);
        if (result != nullptr) *result = answer;
        return true;
      }
    }
  }
  return false;
}

// The Linux build's list window template: res/PelinorList.rc, compiled in
// by the resource compiler, is made known before the program starts, as the
// Windows build has it in the executable.

#include "framework/dialog_template.h"

namespace resources {
std::span<const DialogTemplate> ListDialogTemplates();
}  // namespace resources

namespace {

const bool g_listTemplatesKnown = [] {
  resources::AddDialogTemplates(resources::ListDialogTemplates());
  return true;
}();

}  // namespace

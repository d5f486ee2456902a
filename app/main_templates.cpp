// The Linux build's dialog template: res/Pelinor.rc, compiled in
// by the resource compiler, is made known before the program starts, as the
// Windows build has it in the executable.

#include "framework/dialog_template.h"

namespace resources {
std::span<const DialogTemplate> MainDialogTemplates();
}  // namespace resources

namespace {

const bool g_mainTemplatesKnown = [] {
  resources::AddDialogTemplates(resources::MainDialogTemplates());
  return true;
}();

}  // namespace

// GoogleTest's main with a QApplication, for tests of real Qt windows.
#include <QApplication>
#include <gtest/gtest.h>

#include "framework/dialog_template.h"

namespace resources {
// The templates of the tests' controls_dialog.rc, compiled in by pelinor-rc.
std::span<const DialogTemplate> TestDialogTemplates();
}  // namespace resources

int main(int argc, char** argv) {
  // Real widgets, real events, no display needed; QT_QPA_PLATFORM=xcb shows them.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // The tests' own dialogs beside the program's.
  resources::AddDialogTemplates(resources::TestDialogTemplates());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

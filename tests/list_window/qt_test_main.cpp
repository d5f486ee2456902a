// GoogleTest's main with a QApplication, for the list window's tests on Qt;
// the window's template is known already (app/list_templates.cpp).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Real widgets, real events, no display needed; QT_QPA_PLATFORM=xcb shows them.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

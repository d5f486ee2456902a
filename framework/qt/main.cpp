// The program's entry point on Linux: starts Qt and runs the application
// object's start-up routine.

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "framework/startup.h"

namespace {

// Qt aborts with a long message when it cannot reach a display; say it in one
// line instead, before Qt tries.
bool DisplayAvailable() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  if (!DisplayAvailable()) {
    std::fprintf(stderr, "%s: no display to open the window on (DISPLAY is not set)\n", argv[0]);
    return 1;
  }
  QApplication application(argc, argv);
  return AfxWinMain();
}

// The program's entry point on Linux: starts Qt and runs the application
// object's start-up routine.

#include <QApplication>
#include <QByteArray>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/startup.h"
#include "font_check.h"
#include "qt_translations.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// What the program tried to reach, for the one line it says when it cannot.
std::string DisplaysTried() {
  std::string tried;
  for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
    const std::string value = Environment(name);
    if (!value.empty()) tried += (tried.empty() ? "" : ", ") + std::string(name) + "=" + value;
  }
  return tried;
}

const char* g_program = "Pelinor";
QStringList g_startupMessages;  // Qt's words while it starts, kept back

// While Qt starts, its messages are kept back: when it cannot reach a display
// it ends in a fatal error (an abort and a core file); this says so in one
// line instead, and ends with status 1.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s: no display could be reached to open the window on (tried %s)\n", g_program,
                 DisplaysTried().c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  g_startupMessages << message;
}

bool DisplayNamed() {
  return !Environment("QT_QPA_PLATFORM").empty() || !Environment("DISPLAY").empty() ||
         !Environment("WAYLAND_DISPLAY").empty();
}

}  // namespace

int main(int, char** argv) {
  g_program = argv[0];
  if (!DisplayNamed()) {
    std::fprintf(stderr, "%s: no display to open the window on (DISPLAY is not set)\n", argv[0]);
    return 1;
  }
  // The program reads no command line: Qt gets the program's name alone, so
  // that options such as -stylesheet or -platformpluginpath change nothing.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  qInstallMessageHandler(StartupMessageHandler);
  QApplication application(qtArgc, qtArgv);
  qInstallMessageHandler(nullptr);
  for (const QString& message : std::as_const(g_startupMessages)) std::fprintf(stderr, "%s\n", qPrintable(message));
  WarnIfNoFontCoversTheTexts(argv[0]);
  QTranslator qtTexts;
  LoadQtTranslations(qtTexts);

  const int status = AfxWinMain();
  if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
    // The dialog has closed: on Wayland, end the process here, with the
    // application object's destruction but without Qt's teardown of the
    // display connection, which in Qt 6.4 can wait forever on its event
    // thread. Elsewhere Qt tears down as usual.
    std::fflush(nullptr);
    std::exit(status);
  }
  return status;
}

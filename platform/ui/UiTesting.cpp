#include "platform/ui/UiTesting.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdlib>
#include <string>

#include "platform/ui/UiApp.h"
#include "platform/ui/Window.h"

void UiTestInitialize() {
  if (UiGuiThreadId()) return;
  QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen") {
    // The off-screen platform's default screen is 800 x 600; the program's windows are laid
    // out for a desktop screen.
    QString config = QDir::temp().filePath(QStringLiteral("merchora-offscreen-%1.json").arg(QCoreApplication::applicationPid()));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      file.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false,
                    "screens": [{"name": "screen0", "x": 0, "y": 0, "width": 1920, "height": 1080,
                                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
      file.close();
      qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    }
  }
  AfxUiInitialize(nullptr, nullptr);
}

BOOL UiTestSavePng(HWND hWnd, LPCSTR name) {
  const char* dir = std::getenv("MERCHORA_PNG_DIR");
  if (!dir || !*dir || !name) return FALSE;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  std::string path = std::string(dir) + "/" + name + ".png";
  return UiSaveWindowPng(hWnd, path.c_str());
}

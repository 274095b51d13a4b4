#include "mathematics.h"
#include "message_box.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QLatin1String(selvan::ApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(ARCH_VERSION));
    // Lets Wayland desktops match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Selvan"));
    selvan::TMainFrame MainFrame(selvan::ShowMessage);
    MainFrame.show();
    return QApplication::exec();
}

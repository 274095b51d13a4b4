#include "mathematics.h"
#include "message_box.h"
#include "qt_russian.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QTranslator qtTexts;
    selvan::InstallQtRussian(qtTexts);
    QApplication::setApplicationName(QLatin1String(selvan::ApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(ARCH_VERSION));
    // Lets Wayland desktops match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QLatin1String(selvan::DesktopId));
    selvan::TMainFrame MainFrame(selvan::ShowMessage);
    MainFrame.show();
    return QApplication::exec();
}

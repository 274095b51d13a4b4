#include "form1.h"
#include "qt_russian.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTranslator qtTexts;
    zimbro::InstallQtRussian(qtTexts);
    QApplication::setApplicationVersion(QStringLiteral(ARCH_VERSION));
    // Lets Wayland desktops match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QLatin1String(zimbro::DesktopId));
    zimbro::Form1 form;
    // What assistive technology calls the program: what its window says, not its file's name.
    QGuiApplication::setApplicationDisplayName(form.windowTitle());
    form.show();
    return QApplication::exec();
}

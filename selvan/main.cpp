#include "mathematics.h"
#include "message_box.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QLatin1String(selvan::ApplicationTitle));
    selvan::TMainFrame MainFrame(selvan::ShowMessage);
    MainFrame.show();
    return QApplication::exec();
}

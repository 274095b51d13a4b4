/*
 * Shows one text in a modal box; exec() runs a nested event loop until it closes.
 */
#include "message_box.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace selvan {

void ShowMessage(const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), QString::fromStdString(text),
        QMessageBox::Ok);
    box.exec();
}

} // namespace selvan

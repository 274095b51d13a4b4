/*
 * Converts a caption before comparing it: the label holds line feeds, so a raw caption with
 * carriage returns would never match.
 */
#include "label_caption.h"

#include <QLabel>

namespace selvan {

QString CaptionText(const std::string& caption)
{
    return QString::fromStdString(caption).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

void SetCaption(QLabel& label, const std::string& caption)
{
    const QString shown = CaptionText(caption);
    if (shown == label.text())
        return;
    label.setText(shown);
    label.adjustSize();
}

} // namespace selvan

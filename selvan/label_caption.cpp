#include "label_caption.h"

#include <QLabel>

namespace selvan {

void SetCaption(QLabel& label, const std::string& caption)
{
    // QLabel breaks plain text only at a line feed.
    const QString shown = QString::fromStdString(caption).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (shown == label.text())
        return;
    label.setText(shown);
    label.adjustSize();
}

} // namespace selvan

/*
 * Builds the interface font from a list of fallback families and a pixel size, which does not
 * scale with DPI.
 */
#include "classic_font.h"

#include <QStringList>

namespace selvan {

QFont ClassicFont(bool bold)
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

} // namespace selvan

/*
 * Paints text line by line through one QPainter, open from the constructor until EndDoc. The
 * setters only store font and position, and Print applies them, so they must be called before the
 * text they are for. The height carries over from one Print to the next.
 */
#include "printer_layer.h"

#include <QFontMetricsF>

namespace zimbro {
namespace {

constexpr double twipsPerInch = 1440;
// The size the printer's font has before the report sets one.
constexpr double startFontPoints = 12;

} // namespace

PrinterLayer::PrinterLayer(QPaintDevice& device)
    : device(device)
{
    font.setPointSizeF(startFontPoints);
    painter.begin(&device);
}

bool PrinterLayer::IsActive() const
{
    return painter.isActive();
}

void PrinterLayer::SetFontName(const QString& name)
{
    font.setFamily(name);
}

void PrinterLayer::SetFontSize(double points)
{
    font.setPointSizeF(points);
}

void PrinterLayer::SetFontBold(bool bold)
{
    font.setBold(bold);
}

void PrinterLayer::SetCurrentX(float twips)
{
    currentX = twips;
}

void PrinterLayer::Print(const QString& text)
{
    painter.setFont(font);
    // drawText takes the baseline, while currentY is the line's top, so the ascent is added.
    // Measuring against the device gives its own units.
    const double ascent = QFontMetricsF(font, &device).ascent();
    // At 600 dots per inch, 1500 twips become 625 device units.
    const double devicePerTwipX = device.logicalDpiX() / twipsPerInch;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (const QString& line : lines) {
        // An empty piece draws nothing but still moves down a line.
        if (!line.isEmpty())
            painter.drawText(QPointF(currentX * devicePerTwipX, currentY + ascent), line);
        NewLine();
    }
}

void PrinterLayer::NewLine()
{
    currentX = 0;
    currentY += QFontMetricsF(font, &device).lineSpacing();
}

bool PrinterLayer::EndDoc()
{
    return painter.end();
}

} // namespace zimbro

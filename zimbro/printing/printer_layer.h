#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

class QPaintDevice;

namespace zimbro {

// The printer as the report drives it: one document written line by line from the
// top-left corner of the printable area, in a font of name, size and bold, with a
// horizontal print position in twips (1/1440 inch).
class PrinterLayer {
public:
    // Starts the document; IsActive() tells whether the device took it.
    explicit PrinterLayer(QPaintDevice& device);
    PrinterLayer(const PrinterLayer&) = delete;
    PrinterLayer& operator=(const PrinterLayer&) = delete;

    bool IsActive() const;

    void SetFontName(const QString& name);
    void SetFontSize(double points);
    void SetFontBold(bool bold);
    // Twips from the left edge of the printable area.
    void SetCurrentX(float twips);

    // Writes text from the print position. Each CR LF in it, and its end, start a
    // new line at the left edge, one line height of the font in force lower.
    void Print(const QString& text);

    // Sends the page; false when the device did not finish the document.
    bool EndDoc();

private:
    void NewLine();

    QPaintDevice& device;
    QPainter painter;
    QFont font;
    float currentX = 0;  // twips
    double currentY = 0; // device units, top of the line being written
};

} // namespace zimbro

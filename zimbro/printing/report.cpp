/*
 * Writes the report's lines from top to bottom through a PrinterLayer the caller has started and
 * must end. Font settings stay in force until changed, so the order of the calls decides both look
 * and spacing.
 */
#include "report.h"

#include "texts.h"

namespace zimbro {
namespace {

QString WholeNumber(const std::optional<double>& value)
{
    // A value that is absent prints as zero.
    return QString::fromStdString(zimbro::WholeNumberText(value.value_or(0)));
}

} // namespace

void WriteReport(PrinterLayer& Printer, const QString& angle, const zimbro::ModuleValues& values)
{
    const QString lineEnd = QStringLiteral("\r\n");
    const auto text = [](const char* utf8) { return QString::fromUtf8(utf8); };
    // Every line returns to the left edge, so the indent is set before each one.
    const auto printIndented = [&Printer](const QString& line) {
        Printer.SetCurrentX(1500);
        Printer.Print(line);
    };
    Printer.SetFontName(QStringLiteral("Times New Roman"));
    // Three line ends split into four empty pieces, so the title starts four line heights down,
    // measured in the font size the layer starts with.
    Printer.Print(lineEnd + lineEnd + lineEnd);
    Printer.SetFontSize(18);
    // Bold is not switched off again, so it holds for every line below.
    Printer.SetFontBold(true);
    printIndented(text(texts::ReportTitle) + lineEnd);
    Printer.SetFontSize(16);
    Printer.SetFontName(QStringLiteral("Courier New"));
    printIndented(text(texts::ReportAngle) + angle + text(texts::ReportDegrees));
    printIndented(text(texts::ReportArcLength) + WholeNumber(values.L) + text(texts::ReportMillimetres));
    Printer.SetFontSize(12);
    // The added line end leaves a blank line of the smaller size before the radius.
    printIndented(text(texts::ReportNote) + lineEnd);
    Printer.SetFontSize(16);
    printIndented(text(texts::ReportRadius) + WholeNumber(values.R) + text(texts::ReportMillimetres));
    printIndented(text(texts::ReportChord) + WholeNumber(values.a) + text(texts::ReportMillimetres));
    printIndented(text(texts::ReportHeight) + WholeNumber(values.h) + text(texts::ReportMillimetres));
}

} // namespace zimbro

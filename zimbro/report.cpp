/*
 * Lays out the report as a fixed sequence of calls on the printer layer. The font and the height
 * on the page carry over from call to call, so their order is the layout.
 */
#include "report.h"

namespace zimbro {
namespace {

// A value that is not set prints as 0.
QString WholeNumber(const std::optional<double>& value)
{
    return QString::fromStdString(zimbro::WholeNumberText(value.value_or(0)));
}

} // namespace

void WriteReport(PrinterLayer& Printer, const QString& angle, const zimbro::ModuleValues& values)
{
    const QString lineEnd = QStringLiteral("\r\n");
    // Every line returns to the left edge, so the indent is set before each one.
    const auto printIndented = [&Printer](const QString& text) {
        Printer.SetCurrentX(1500);
        Printer.Print(text);
    };
    Printer.SetFontName(QStringLiteral("Times New Roman"));
    // Three line ends split into four empty lines, so the title starts four lines down, spaced by
    // the font size in force before the next call.
    Printer.Print(lineEnd + lineEnd + lineEnd);
    Printer.SetFontSize(18);
    Printer.SetFontBold(true);
    printIndented(QStringLiteral("Параметры арки") + lineEnd);
    Printer.SetFontSize(16);
    Printer.SetFontName(QStringLiteral("Courier New"));
    // Labels are padded to 18 characters, which lines the values up in the fixed-width font.
    printIndented(QStringLiteral("Угол запила:      ") + angle + QStringLiteral(" градусов."));
    printIndented(QStringLiteral("Длина дуги:       ") + WholeNumber(values.L) + QStringLiteral(" мм."));
    Printer.SetFontSize(12);
    printIndented(QStringLiteral("При гибке к длине дуги добавить по 20 см на каждую сторону.") + lineEnd);
    Printer.SetFontSize(16);
    printIndented(QStringLiteral("Радиус арки:      ") + WholeNumber(values.R) + QStringLiteral(" мм."));
    printIndented(QStringLiteral("Длина хорды дуги: ") + WholeNumber(values.a) + QStringLiteral(" мм."));
    printIndented(QStringLiteral("Высота арки:      ") + WholeNumber(values.h) + QStringLiteral(" мм."));
}

} // namespace zimbro

// Drives the printer layer of Zimbro's report with what a report can hand it:
// its two fonts, its three sizes, its indent and lines made of the labels, any
// module value rounded and written out (NaN, infinities and 309-digit numbers
// included) and any angle text, with line ends anywhere. The page is an image,
// so every text is really laid out and drawn; it must start, take every line
// and end without a fault.
#include "printer_layer.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QGuiApplication>
#include <QImage>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int MaxOperations = 40;
constexpr std::size_t MaxTextBytes = 400;
constexpr double DotsPerMetre = 75 / 0.0254; // a coarse page keeps each run cheap

const std::array<const char*, 2> FontNames{"Times New Roman", "Courier New"};
const std::array<double, 3> FontSizes{12, 16, 18};
const std::array<float, 2> Indents{0, 1500};
const std::array<const char*, 6> Labels{"Угол запила:      ", "Длина дуги:       ", "Радиус арки:      ",
                                        "Длина хорды дуги: ", "Высота арки:      ", "Параметры арки"};
const std::array<const char*, 3> Endings{" градусов.", " мм.", "\r\n"};

// A module value as the report writes it: rounded, halves to even, plain digits.
QString WholeNumber(double value)
{
    return QString::number(std::nearbyint(value) + 0.0, 'f', 0);
}

QString ConsumeLine(FuzzedDataProvider& input)
{
    QString line = QString::fromUtf8(input.PickValueInArray(Labels));
    if (input.ConsumeBool())
        line += WholeNumber(std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>()));
    else
        line += QString::fromUtf8(input.ConsumeRandomLengthString(MaxTextBytes));
    return line + QString::fromUtf8(input.PickValueInArray(Endings));
}

void Operate(PrinterLayer& printer, FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0: printer.SetFontName(QString::fromUtf8(input.PickValueInArray(FontNames))); break;
    case 1: printer.SetFontSize(input.PickValueInArray(FontSizes)); break;
    case 2: printer.SetFontBold(input.ConsumeBool()); break;
    case 3: printer.SetCurrentX(input.PickValueInArray(Indents)); break;
    default: printer.Print(ConsumeLine(input));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    QImage page(620, 877, QImage::Format_RGB32);
    page.setDotsPerMeterX(static_cast<int>(DotsPerMetre));
    page.setDotsPerMeterY(static_cast<int>(DotsPerMetre));
    page.fill(Qt::white);
    PrinterLayer printer(page);
    if (!printer.IsActive())
        std::abort();
    for (int operation = 0; operation < MaxOperations && input.remaining_bytes() > 0; ++operation)
        Operate(printer, input);
    if (!printer.EndDoc())
        std::abort();
    return 0;
}

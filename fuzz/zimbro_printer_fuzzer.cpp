// Drives Zimbro's report on its printer layer with any module values (empty,
// NaN, infinities, 309-digit numbers) and any angle text, line ends included.
// The page is an image, so every text is really laid out and drawn; the report
// must start, take every line and end without a fault.
#include "report.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QGuiApplication>
#include <QImage>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

constexpr std::size_t MaxAngleBytes = 400;
constexpr double DotsPerMetre = 75 / 0.0254; // a coarse page keeps each run cheap

std::optional<double> ConsumeValue(FuzzedDataProvider& input)
{
    if (input.ConsumeBool())
        return std::nullopt;
    return std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
}

zimbro::ModuleValues ConsumeValues(FuzzedDataProvider& input)
{
    zimbro::ModuleValues values;
    for (std::optional<double>* value : {&values.a, &values.b, &values.h, &values.R, &values.L})
        *value = ConsumeValue(input);
    return values;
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
    zimbro::PrinterLayer printer(page);
    if (!printer.IsActive())
        std::abort();
    const zimbro::ModuleValues values = ConsumeValues(input);
    zimbro::WriteReport(printer, QString::fromUtf8(input.ConsumeRandomLengthString(MaxAngleBytes)), values);
    if (!printer.EndDoc())
        std::abort();
    return 0;
}

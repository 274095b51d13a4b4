// Feeds Selvan's entry conversion any text under any decimal separator, and
// its display rule any extended value, and checks that a conversion yields
// nothing or a finite double, that a shown value reads back as about the same
// number, and that ordinary values keep the shape "digits, separator, two digits".
#include "number_text.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace selvan;

constexpr std::size_t MaxTextBytes = 64;
// Where fixed point gives way to the exponent form.
constexpr long double FixedPointLimit = 1e18L;

// The separators of common locales: point, comma, the Arabic decimal separator, and one the user made up.
const std::array<const char*, 4> Separators{".", ",", "\xd9\xab", "::"};

[[noreturn]] void Fail(const char* what, const std::string& text)
{
    std::fprintf(stderr, "%s: '%s'\n", what, text.c_str());
    std::abort();
}

void Require(bool holds, const char* what, const std::string& text)
{
    if (!holds)
        Fail(what, text);
}

// Digits, the separator, exactly two digits; a leading minus allowed.
bool IsFixedPoint(const std::string& text, std::string_view separator)
{
    const std::size_t start = text.starts_with('-') ? 1 : 0;
    const std::size_t mark = text.find(separator, start);
    if (mark == std::string::npos || mark == start || text.size() != mark + separator.size() + 2)
        return false;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = start; i < text.size(); ++i)
        if ((i < mark || i >= mark + separator.size()) && !isDigit(text[i]))
            return false;
    return true;
}

// A shown value must read back through the entry conversion close to what was shown:
// within half the last decimal and the double's own precision in fixed point, within the third
// significant digit in exponent form.
void RequireReadsBack(long double value, std::string_view separator)
{
    const std::string shown = FormatValue(value, separator);
    Require(!shown.empty(), "nothing shown", shown);
    if (!std::isfinite(value))
        return;
    const bool fixed = std::fabs(value) < FixedPointLimit;
    if (fixed)
        Require(IsFixedPoint(shown, separator), "not in fixed point with two decimals", shown);
    // Near and beyond the top of the double range the shown, rounded value need not convert.
    if (std::fabs(value) > 1e308L)
        return;
    const std::optional<double> back = StrToFloat(shown, separator);
    Require(back.has_value(), "a shown value does not read back", shown);
    const long double tolerance = fixed ? 0.00500001L + std::fabs(value) * 3e-16L : std::fabs(value) * 5.1e-3L;
    Require(std::fabs(*back - value) <= tolerance, "a shown value reads back as another number", shown);
}

long double ConsumeExtended(FuzzedDataProvider& input)
{
    if (input.ConsumeBool())
        return std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
    // Any valid extended value: a 64-bit mantissa with its leading bit set, scaled anywhere in the range.
    const auto mantissa = input.ConsumeIntegral<std::uint64_t>() | (std::uint64_t{1} << 63);
    const int exponent = input.ConsumeIntegralInRange(-16445, 16384);
    const long double magnitude = std::ldexp(static_cast<long double>(mantissa), exponent - 64);
    return input.ConsumeBool() ? -magnitude : magnitude;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // A made-up separator may hold digits, signs or an E, so only the conversion's result is judged under it.
    const bool madeUp = input.ConsumeBool();
    const std::string separator =
        madeUp ? input.ConsumeRandomLengthString(4) : std::string(input.PickValueInArray(Separators));
    if (separator.empty())
        return 0;
    const std::string text = input.ConsumeRandomLengthString(MaxTextBytes);

    const std::optional<double> value = StrToFloat(text, separator);
    Require(!value || std::isfinite(*value), "an entry converted to a NaN or an infinity", text);
    if (madeUp) {
        Require(!FormatValue(ConsumeExtended(input), separator).empty(), "nothing shown", text);
        return 0;
    }
    if (value)
        RequireReadsBack(*value, separator);
    RequireReadsBack(ConsumeExtended(input), separator);
    return 0;
}

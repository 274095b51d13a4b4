#pragma once

#include <optional>
#include <string>
#include <string_view>

// How Selvan writes and reads numbers. Text is UTF-8; the decimal separator
// is the user's (one or more UTF-8 bytes, e.g. "." or ",") and is passed in,
// so that nothing here depends on a global locale.
namespace selvan {

// Fixed point with exactly two decimals and no grouping. The value is first
// taken to 18 significant digits, then rounded at the second decimal with
// halves away from zero (0.125 gives 0.13). Magnitudes of 1e18 and more, which
// fixed point cannot show sensibly, are written as d.ddE+XX; infinities and
// NaN as INF, -INF and NAN.
std::string FormatValue(long double value, std::string_view separator);

// Accepts optional blanks, an optional sign, digits with at most one
// `separator`, an optional exponent (E or e, optional sign, digits) and
// optional blanks; at least one mantissa digit. The value is rounded to
// double. Any other text, and a number outside the double range, gives
// nothing.
std::optional<double> StrToFloat(std::string_view text, std::string_view separator);

} // namespace selvan

/*
 * Writes numbers by working on decimal digits and reads them through a normalised copy.
 * FormatValue turns the magnitude into a digit string with an exponent, and both output forms
 * round that string in RoundedDigits, so binary fractions play no part after the first step.
 * StrToFloat has NormalNumberText check the grammar and rewrite the text, then lets from_chars
 * convert it. No state is kept between calls.
 */
#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace selvan {
namespace {

constexpr int SignificantDigits = 18;

// The magnitude as 18 significant digits and the decimal exponent of the first.
struct DecimalDigits {
    std::string Digits;
    int Exponent;
};

// 12.5 becomes the digits 125 followed by fifteen zeros, with exponent 1; substr(2, ...) skips the
// separator printed after the first digit.
DecimalDigits ToDecimalDigits(long double magnitude)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", SignificantDigits - 1, magnitude);
    const std::string_view written(text);
    const std::size_t exponentAt = written.find('e');
    DecimalDigits result{std::string(1, written[0]), std::atoi(text + exponentAt + 1)};
    result.Digits.append(written.substr(2, exponentAt - 2));
    return result;
}

// The digit of `number` standing for 10^position ('0' outside its digits).
char DigitAt(const DecimalDigits& number, int position)
{
    const int index = number.Exponent - position;
    if (index < 0 || index >= static_cast<int>(number.Digits.size()))
        return '0';
    return number.Digits[static_cast<std::size_t>(index)];
}

// The digits from 10^highest down to 10^lowest, rounded at 10^lowest with the
// next digit deciding, halves away from zero. A carry out of the highest
// digit prepends a '1'.
std::string RoundedDigits(const DecimalDigits& number, int highest, int lowest)
{
    std::string digits;
    for (int position = highest; position >= lowest; --position)
        digits += DigitAt(number, position);
    if (DigitAt(number, lowest - 1) < '5')
        return digits;
    auto digit = digits.rbegin();
    // Nines turn to zeros until a smaller digit takes the carry: 9.996 at two decimals starts as
    // 999 with next digit 6, becomes 000 and ends as 1000.
    for (; digit != digits.rend() && *digit == '9'; ++digit)
        *digit = '0';
    if (digit == digits.rend())
        digits.insert(digits.begin(), '1');
    else
        ++*digit;
    return digits;
}

std::string Fixed(const DecimalDigits& number, std::string_view separator)
{
    // Starting at 10^0 or higher keeps a digit before the separator: 0.05 has exponent -2 and
    // yields 005, written 0.05.
    const std::string cents = RoundedDigits(number, std::max(number.Exponent, 0), -2);
    const std::size_t integerLength = cents.size() - 2;
    return cents.substr(0, integerLength) + std::string(separator) + cents.substr(integerLength);
}

std::string Scientific(const DecimalDigits& number, std::string_view separator)
{
    std::string mantissa = RoundedDigits(number, number.Exponent, number.Exponent - 2);
    int exponent = number.Exponent;
    // 9.996e18 carries to 1000; dropping the last zero and raising the exponent gives 1.00E+19.
    if (mantissa.size() > 3) {
        mantissa.pop_back();
        ++exponent;
    }
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "E%+03d", exponent);
    return mantissa.substr(0, 1) + std::string(separator) + mantissa.substr(1) + exponentText;
}

bool IsAllZeroDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c < '1' || c > '9'; });
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a run of ASCII digits at `at` into `normal`; returns how many.
std::size_t TakeDigits(std::string_view text, std::size_t& at, std::string& normal)
{
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at]))
        normal += text[at++];
    return at - start;
}

void SkipBlanks(std::string_view text, std::size_t& at)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
}

bool TakeSign(std::string_view text, std::size_t& at, std::string& normal)
{
    if (at >= text.size() || (text[at] != '+' && text[at] != '-'))
        return false;
    // A plus is consumed but not copied, since from_chars rejects a leading one.
    if (text[at] == '-')
        normal += '-';
    ++at;
    return true;
}

// Rewrites the accepted grammar into the form from_chars reads ("-12.5e3"),
// or gives nothing when the text does not follow it.
std::optional<std::string> NormalNumberText(std::string_view text, std::string_view separator)
{
    std::string normal;
    std::size_t at = 0;
    SkipBlanks(text, at);
    TakeSign(text, at, normal);
    std::size_t mantissaDigits = TakeDigits(text, at, normal);
    // An empty separator must be excluded: starts_with would accept it and a stray point would be
    // added.
    if (!separator.empty() && text.substr(at).starts_with(separator)) {
        normal += '.';
        at += separator.size();
        mantissaDigits += TakeDigits(text, at, normal);
    }
    // With a comma as separator "5," and ",5" pass, but a lone "," has no digit to convert.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        normal += 'e';
        ++at;
        TakeSign(text, at, normal);
        if (TakeDigits(text, at, normal) == 0)
            return std::nullopt;
    }
    SkipBlanks(text, at);
    if (at != text.size())
        return std::nullopt;
    return normal;
}

} // namespace

std::string FormatValue(long double value, std::string_view separator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    const DecimalDigits number = ToDecimalDigits(std::fabs(value));
    // The exponent is the one after rounding to 18 digits, so a value that rounds up to 1e18
    // already goes to Scientific.
    const std::string magnitude =
        number.Exponent >= SignificantDigits ? Scientific(number, separator) : Fixed(number, separator);
    // A value that shows as zero gets no minus sign.
    const bool showMinus = std::signbit(value) && !IsAllZeroDigits(magnitude);
    // -0.004 has the magnitude 0.00 and loses its sign, while -0.006 shows as -0.01.
    return showMinus ? "-" + magnitude : magnitude;
}

std::optional<double> StrToFloat(std::string_view text, std::string_view separator)
{
    const std::optional<std::string> normal = NormalNumberText(text, separator);
    if (!normal)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(normal->data(), normal->data() + normal->size(), value);
    // Following the grammar does not bound the size: 1e400 is well formed, but from_chars reports
    // it as out of range.
    if (error != std::errc() || end != normal->data() + normal->size())
        return std::nullopt;
    return value;
}

} // namespace selvan

/*
 * Pins down how numbers become text and how typed text becomes numbers, both with the decimal
 * separator passed in by the caller. FormatValue is checked for rounding, the switch to scientific
 * form and special values; StrToFloat for which spellings it accepts and for an empty optional on
 * the rest. Both tests run through a table, and the case name in the failure output tells which
 * row broke.
 */
#include "number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace selvan {
namespace {

// Builds a new string because a separator may be longer than one byte. "500.00" with "," gives
// "500,00"; text without a point, such as "INF", comes back unchanged.
std::string WithSeparator(std::string text, const std::string& separator)
{
    std::string result;
    for (char c : text)
        result += c == '.' ? separator : std::string(1, c);
    return result;
}

TEST(FormatValue, TwoDecimalsUnderEitherSeparator)
{
    struct Case {
        const char* name;
        long double value;
        const char* shown; // written with '.', which stands for the separator
    };
    // Needs a long double wider than double. The double 2.675 is really 2.67499999999999982, so it
    // rounds down; 2.675L is so close to the half that at 18 digits it reads 2.67500000000000000
    // and rounds up. With equal widths both rows would hold the same value and contradict each
    // other. 0.125 is exact in binary, hence a true half, and half-to-even would give 0.12.
    const std::vector<Case> cases = {
        {"whole number", 500, "500.00"},
        {"half at the third decimal rounds away from zero", 0.125L, "0.13"},
        {"negative half rounds away from zero", -0.125L, "-0.13"},
        {"double just below a half stays down", 2.675, "2.67"},
        {"extended value just below a half rounds up at 18 digits", 2.675L, "2.68"},
        {"carry into a new digit", 9.995L, "10.00"},
        {"zero", 0, "0.00"},
        {"negative that shows as zero has no minus", -0.001L, "0.00"},
        {"extended angle in degrees", 53.130102354155978703L, "53.13"},
        {"largest fixed value", 999999999999999999.0L, "999999999999999999.00"},
        {"ten to the eighteen goes scientific", 1e18L, "1.00E+18"},
        {"scientific rounds its mantissa", 1.2351e20L, "1.24E+20"},
        {"scientific carry moves the exponent", 9.999e18L, "1.00E+19"},
        {"negative scientific", -2.5e30L, "-2.50E+30"},
        {"three-digit exponent", 1e300L, "1.00E+300"},
        {"tiny value", 1e-300L, "0.00"},
        {"infinity", std::numeric_limits<long double>::infinity(), "INF"},
        {"minus infinity", -std::numeric_limits<long double>::infinity(), "-INF"},
        {"not a number", std::numeric_limits<long double>::quiet_NaN(), "NAN"},
    };
    for (const std::string separator : {".", ","})
        for (const Case& c : cases)
            EXPECT_EQ(FormatValue(c.value, separator), WithSeparator(c.shown, separator))
                << c.name << " with separator " << separator;
}

// At least one digit is required before or after the separator, and only the separator passed in
// counts: "12.5" fails under ",". Spaces are allowed at the ends, but tabs are not.
TEST(StrToFloat, AcceptsOnlyTheEntryGrammar)
{
    struct Case {
        const char* name;
        const char* text;
        const char* separator;
        std::optional<double> value;
    };
    // U+066B takes two bytes in UTF-8, so the separator has to be matched as a string. Range
    // errors fail instead of becoming infinity or zero: 1e400 and 1e-400 are refused, while the
    // subnormal 1e-310 is still accepted.
    const std::vector<Case> cases = {
        {"integer", "500", ".", 500},
        {"blanks around", "  12.5  ", ".", 12.5},
        {"comma separator", "12,5", ",", 12.5},
        {"multi-byte separator", "12\u066b5", "\u066b", 12.5},
        {"plus sign", "+3", ".", 3},
        {"minus sign", "-0.5", ".", -0.5},
        {"no integer digits", ".5", ".", 0.5},
        {"no fraction digits", "5.", ".", 5},
        {"exponent", "1e3", ".", 1000},
        {"signed upper-case exponent", "2.5E-2", ".", 0.025},
        {"subnormal", "1e-310", ".", 1e-310},
        {"rounded to double", "0.1000000000000000000001", ".", 0.1},
        {"empty", "", ".", std::nullopt},
        {"blanks only", "   ", ".", std::nullopt},
        {"letters", "abc", ".", std::nullopt},
        {"point under a comma locale", "12.5", ",", std::nullopt},
        {"comma under a point locale", "12,5", ".", std::nullopt},
        {"separator alone", ".", ".", std::nullopt},
        {"sign alone", "-", ".", std::nullopt},
        {"two signs", "--1", ".", std::nullopt},
        {"two separators", "1.2.3", ".", std::nullopt},
        {"blank inside", "1 000", ".", std::nullopt},
        {"tab is not a blank", "\t5", ".", std::nullopt},
        {"exponent without digits", "1e", ".", std::nullopt},
        {"exponent without mantissa", "e5", ".", std::nullopt},
        {"fractional exponent", "1e3.5", ".", std::nullopt},
        {"hexadecimal", "0x10", ".", std::nullopt},
        {"infinity word", "inf", ".", std::nullopt},
        {"not-a-number word", "nan", ".", std::nullopt},
        {"trailing text", "12cm", ".", std::nullopt},
        {"beyond the double range", "1e400", ".", std::nullopt},
        {"below the smallest subnormal", "1e-400", ".", std::nullopt},
        {"huge exponent", "1e99999999999999999999", ".", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToFloat(c.text, c.separator), c.value) << c.name;
}

} // namespace
} // namespace selvan

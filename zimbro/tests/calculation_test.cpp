#include "calculation.h"
#include "press_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace press_test;

// The mode decides what the two texts mean and also what the last boxes show. Text3 is the angle
// in degrees and Text4 the arc length in each mode; Text5 and Text6 hold the two remaining
// quantities, such as radius and hypotenuse for a typed chord and height, or chord and hypotenuse
// for a typed radius and height.
struct BoxCase {
    std::string name;
    int mode;
    std::string text1, text2;
    Boxes shown; // Text3 to Text6
};

TEST_F(Press, ShowsWholeResults)
{
    // Chord 1000 and height 100 give radius 1300, a hypotenuse of sqrt(500 * 500 + 100 * 100) =
    // 509.9, shown as 510, and an arc of 0.78958 * 1300 = 1026.5, shown as 1026. The heights above
    // half the chord matter because they need the longer of the two arcs over the same chord.
    const std::vector<BoxCase> cases{
        {"a, h 1000 100", ChordHeight, "1000", "100", {"56", "1026", "1300", "510"}},
        {"a, h half circle", ChordHeight, "1000", "500", {"90", "1571", "500", "707"}},
        {"a, h 1000 600, more than a half circle", ChordHeight, "1000", "600", {"95", "1781", "508", "781"}},
        {"a, h 1000 1200", ChordHeight, "1000", "1200", {"112", "3312", "704", "1300"}},
        {"a, h 4 1, radius 2.5 shows as 2", ChordHeight, "4", "1", {"72", "5", "2", "2"}},
        {"a, h 3 2, hypotenuse 2.5 shows as 2", ChordHeight, "3", "2", {"98", "6", "2", "2"}},
        {"a, b 1000 600", ChordHypotenuse, "1000", "600", {"79", "1271", "543", "332"}},
        {"a, b 1000 1000, more than a half circle", ChordHypotenuse, "1000", "1000", {"105", "2418", "577", "866"}},
        {"b, h 1000 600", HypotenuseHeight, "1000", "600", {"82", "2145", "833", "1600"}},
        {"b, h 1000 800, more than a half circle", HypotenuseHeight, "1000", "800", {"98", "2318", "625", "1200"}},
        {"R, h 500 100", RadiusHeight, "500", "100", {"63", "644", "600", "316"}},
        {"R, h half circle", RadiusHeight, "500", "500", {"90", "1571", "1000", "707"}},
        {"R, h 500 700, more than a half circle", RadiusHeight, "500", "700", {"102", "1982", "917", "837"}},
        {"R, h 500 900", RadiusHeight, "500", "900", {"117", "2498", "600", "949"}},
        {"leading zeros and blanks", ChordHeight, " 0001000 ", "0100", {"56", "1026", "1300", "510"}},
    };
    for (const BoxCase& c : cases) {
        Reset();
        EXPECT_EQ(Run(c.mode, c.text1, c.text2), PressOutcome::Calculated) << c.name;
        EXPECT_EQ(Shown(), c.shown) << c.name;
        EXPECT_TRUE(messages.empty()) << c.name;
    }
}

// Stored values against the circle through the chord's ends and the apex.
TEST_F(Press, KeepsUnroundedQuantities)
{
    struct StoredCase {
        std::string name;
        int mode;
        std::string text1, text2;
        double a, h;
        // Empty where the mode shows the hypotenuse but does not store it.
        std::optional<double> b;
    };
    const double pi = std::acos(-1.0);
    // The expected values follow from right triangles: for b 600 over chord 1000 the height is
    // sqrt(600 * 600 - 500 * 500) = sqrt(110000), and for radius 500 with height 100 the chord is
    // 2 * sqrt(100 * 900) = 600.
    const std::vector<StoredCase> cases{
        {"a, h stores no hypotenuse", ChordHeight, "1000", "600", 1000, 600, std::nullopt},
        {"a, b stores the height", ChordHypotenuse, "1000", "600", 1000, std::sqrt(110000.0), 600},
        {"b, h stores the chord", HypotenuseHeight, "1000", "600", 1600, 600, 1000},
        {"R, h stores chord and hypotenuse", RadiusHeight, "500", "100", 600, 100, std::sqrt(100000.0)},
    };
    for (const StoredCase& c : cases) {
        Reset();
        ASSERT_EQ(Run(c.mode, c.text1, c.text2), PressOutcome::Calculated) << c.name;
        const double radius = c.h / 2 + c.a * c.a / (8 * c.h);
        const double smallArc = 2 * std::asin(c.a / (2 * radius));
        // asin gives at most a quarter turn, so smallArc never exceeds a half circle. An arch
        // higher than half its chord takes the rest of the circle: chord 1000 and height 600 give
        // 6.283 - 2.779 = 3.504.
        const double angle = c.a >= 2 * c.h ? smallArc : 2 * pi - smallArc;
        // Stops the test here if a value is not set, since the lines below dereference all four.
        ASSERT_TRUE(values.a && values.h && values.R && values.L) << c.name;
        EXPECT_DOUBLE_EQ(*values.a, c.a) << c.name;
        EXPECT_DOUBLE_EQ(*values.h, c.h) << c.name;
        EXPECT_NEAR(*values.R, radius, 1e-9 * radius) << c.name;
        // Wider than the radius tolerance, which leaves room for angles built on a pi of eight
        // decimals.
        EXPECT_NEAR(*values.L, angle * radius, 1e-7 * radius) << c.name;
        EXPECT_EQ(values.b.has_value(), c.b.has_value()) << c.name;
        if (c.b && values.b) {
            EXPECT_DOUBLE_EQ(*values.b, *c.b) << c.name;
        }
    }
}

TEST_F(Press, KeepsWhatTheModeDoesNotSet)
{
    // No Reset between the presses: the first stores chord 1600 and hypotenuse 1000, and the
    // second replaces the chord and radius. The hypotenuse stays at 1000 although the second arch
    // has one of about 510, so a stored b need not belong to the latest result.
    ASSERT_EQ(Run(HypotenuseHeight, "1000", "600"), PressOutcome::Calculated);
    ASSERT_EQ(Run(ChordHeight, "1000", "100"), PressOutcome::Calculated);
    EXPECT_EQ(values.b, 1000.0);
    EXPECT_EQ(values.a, 1000.0);
    EXPECT_EQ(values.R, 1300.0);
}

// Only the first failing check speaks; the typed values stay stored.
TEST_F(Press, RefusesTheFirstFailingCheck)
{
    const std::vector<RefusalCase> cases{
        {"a, h chord zero", ChordHeight, "0", "100", "'a' не может быть равно нулю!"},
        {"a, h height zero", ChordHeight, "1000", "0", "'h' не может быть равно нулю!"},
        {"a, h both zero", ChordHeight, "0", "0", "'a' не может быть равно нулю!"},
        {"a, b both zero, chord first", ChordHypotenuse, "0", "0", "'a' не может быть равно нулю!"},
        {"a, b hypotenuse zero", ChordHypotenuse, "1000", "0", "'b' не может быть равно нулю!"},
        {"a, b chord twice the hypotenuse", ChordHypotenuse, "1000", "500", "'\u0430' не может быть равно двум 'b'!"},
        {"a, b chord beyond twice the hypotenuse", ChordHypotenuse, "1000", "400",
            "'\u0430' не может быть больше двух 'b'!"},
        {"b, h hypotenuse zero before shorter than h", HypotenuseHeight, "0", "600", "'b' не может быть равно нулю!"},
        {"b, h height zero", HypotenuseHeight, "1000", "0", "'h' не может быть равно нулю!"},
        {"b, h hypotenuse shorter than h", HypotenuseHeight, "600", "1000", "'b' не может быть меньше 'h'!"},
        {"b, h hypotenuse equal to h", HypotenuseHeight, "500", "500", "'b' не может быть равно 'h'!"},
        {"R, h radius zero before h beyond 2R", RadiusHeight, "0", "5", "'R' не может быть равен нулю!"},
        {"R, h height zero", RadiusHeight, "500", "0", "'h' не может быть равен нулю!"},
        {"R, h height beyond twice the radius", RadiusHeight, "500", "1001", "'h' не может быть больше двух 'R'!"},
        {"R, h height twice the radius", RadiusHeight, "500", "1000", "'h' не может быть равен двум 'R'!"},
    };
    for (const RefusalCase& c : cases)
        ExpectRefusalAfterGoodPress(c, PressOutcome::Refused, true);
}

TEST_F(Press, RefusedZerosStayStored)
{
    // The chord alone causes the refusal, yet the height is stored as well: both numbers are kept
    // before the first check. An unset optional would not equal 0.0, so these lines tell a stored
    // zero from no value.
    EXPECT_EQ(Run(ChordHeight, "0", "0"), PressOutcome::Refused);
    EXPECT_EQ(values.a, 0.0);
    EXPECT_EQ(values.h, 0.0);
    EXPECT_FALSE(values.R || values.L || values.b);
    EXPECT_EQ(Shown(), (Boxes{"", "", "", ""}));
}

TEST_F(Press, SelectsTheFirstModeWhenNoneIs)
{
    EXPECT_EQ(Run(-1, "1000", "100"), PressOutcome::Calculated);
    EXPECT_EQ(form.ListIndex, ChordHeight);
    EXPECT_EQ(Shown(), GoodBoxes);
}

TEST_F(Press, EmptyInputDoesNothingButSelect)
{
    const std::vector<std::array<std::string, 2>> inputs{{"", "100"}, {"1000", ""}, {"", ""}};
    for (const auto& [text1, text2] : inputs) {
        Reset();
        EXPECT_EQ(Run(-1, text1, text2), PressOutcome::NothingToDo) << text1 << "|" << text2;
        EXPECT_EQ(form.ListIndex, ChordHeight);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(Shown(), (Boxes{"", "", "", ""}));
        ExpectSameValues(values, {}, text1 + "|" + text2);
    }
    // The results of the last press stay, as they do while an input is edited.
    ASSERT_EQ(Run(ChordHeight, "1000", "100"), PressOutcome::Calculated);
    EXPECT_EQ(Run(RadiusHeight, "500", ""), PressOutcome::NothingToDo);
    EXPECT_EQ(form.ListIndex, RadiusHeight);
    EXPECT_EQ(Shown(), GoodBoxes);
}

// Texts that can only arrive by pasting: the box's quantity is named, nothing is stored and the results go.
TEST_F(Press, NamesTheQuantityOfAnUnreadableBox)
{
    // The name in the message depends on the mode as well as the box: the second text is 'h' in
    // one row and 'b' in another. The full-width digits look like 500 but are not accepted as
    // digits, and 400 nines are all digits but exceed the double range.
    const std::vector<RefusalCase> cases{
        {"a, h minus sign", ChordHeight, "-5", "100", "'a' должно быть целым числом!"},
        {"a, h decimal point in h", ChordHeight, "1000", "1.5", "'h' должно быть целым числом!"},
        {"a, h both unreadable, Text1 first", ChordHeight, "x", "y", "'a' должно быть целым числом!"},
        {"a, b decimal comma in b", ChordHypotenuse, "1000", "1,5", "'b' должно быть целым числом!"},
        {"b, h exponent", HypotenuseHeight, "1e3", "600", "'b' должно быть целым числом!"},
        {"b, h blanks only", HypotenuseHeight, "1000", "   ", "'h' должно быть целым числом!"},
        {"R, h plus sign", RadiusHeight, "+500", "100", "'R' должно быть целым числом!"},
        {"R, h blank inside", RadiusHeight, "500", "1 00", "'h' должно быть целым числом!"},
        {"R, h full-width digits", RadiusHeight, "\uFF15\uFF10\uFF10", "100", "'R' должно быть целым числом!"},
        {"a, h beyond the double range", ChordHeight, std::string(400, '9'), "100", "'a' должно быть целым числом!"},
    };
    // The tables of refused values pass true, as their typed values stay stored; unreadable text
    // changes nothing, so false goes here.
    for (const RefusalCase& c : cases)
        ExpectRefusalAfterGoodPress(c, PressOutcome::Unreadable, false);
}

TEST_F(Press, TwentyDigitInputsShowEveryDigit)
{
    // A half circle of radius 1e19. Its arc, about 3.14e19, is larger than any 64-bit integer, so
    // the text cannot be made by way of one.
    ASSERT_EQ(Run(ChordHeight, "20000000000000000000", "10000000000000000000"), PressOutcome::Calculated);
    EXPECT_EQ(form.Text3, "90");
    EXPECT_EQ(form.Text4.size(), 20u);
    // Only the leading digits are compared: nine for the arc, as far as a pi of eight decimals
    // reaches, and sixteen for the hypotenuse, about as many as a double holds. rfind with
    // position 0 tests for a prefix.
    EXPECT_EQ(form.Text4.rfind("314159265", 0), 0u) << form.Text4;
    EXPECT_EQ(form.Text5, "10000000000000000000");
    EXPECT_EQ(form.Text6.size(), 20u);
    EXPECT_EQ(form.Text6.rfind("1414213562373095", 0), 0u) << form.Text6;
    EXPECT_EQ(values.R, 1e19);
}

TEST(ReadWholeNumber, AcceptsDigitsOnly)
{
    struct ReadCase {
        std::string text;
        std::optional<double> number;
    };
    // Blanks around the digits are dropped and leading zeros are allowed. Signs, points,
    // exponents, hex and "inf" are refused although common number parsers take them, and so are
    // digits of other scripts. Twenty nines become 1e20 because doubles there are 16384 apart.
    const std::vector<ReadCase> cases{
        {"0", 0.0},
        {"007", 7.0},
        {" 1000 ", 1000.0},
        {"\t12\t", 12.0},
        {"99999999999999999999", 1e20},
        {"12345678901234567891", 12345678901234567891.0},
        {"9007199254740993", 9007199254740992.0}, // halfway between two doubles: the even one
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-1", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"12a", std::nullopt},
        {"inf", std::nullopt},
        {"\u0661\u0662", std::nullopt},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(zimbro::ReadWholeNumber(c.text), c.number) << "'" << c.text << "'";
}

TEST(WholeNumberText, RoundsHalvesToEvenAndWritesPlainDigits)
{
    struct TextCase {
        double value;
        std::string text;
    };
    // A half goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and 1300.49 is simply
    // nearer to 1300. Results that round to zero carry no minus sign. 4503599627370495.5 is the
    // last double with a half, as from 2^52 on they are all whole.
    const std::vector<TextCase> cases{
        {2.5, "2"},
        {3.5, "4"},
        {0.5, "0"},
        {1.5, "2"},
        {1299.5, "1300"},
        {1298.5, "1298"},
        {1300.0, "1300"},
        {1300.49, "1300"},
        {-2.5, "-2"},
        {-0.0, "0"},
        {-0.4, "0"},
        {4503599627370495.5, "4503599627370496"},
        {1e20, "100000000000000000000"},
        {0x1p70, "1180591620717411303424"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(zimbro::WholeNumberText(c.value), c.text) << c.value;
    // The largest double needs 309 digits and is written without an exponent; only its 17 leading
    // digits are compared.
    const std::string largest = zimbro::WholeNumberText(1.7976931348623157e308);
    EXPECT_EQ(largest.size(), 309u);
    EXPECT_EQ(largest.rfind("17976931348623157", 0), 0u);
}

} // namespace

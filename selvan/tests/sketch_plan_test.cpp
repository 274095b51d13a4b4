/*
 * Checks the drawing plan as data, without opening a window or painting. Solved() turns a pair of
 * parameters into an arch, PlanSketch() turns the arch into a list of operations, and the
 * Describe() functions write each operation as one line of text, so a mismatch reads as a sentence
 * about the drawing. The default arch is compared in full; the edge cases compare selected
 * operations by their position, so they depend on the order of that full list. The last test
 * covers the rounding used for coordinates.
 */
#include "sketch_plan.h"

#include "arch_checks.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include <string>
#include <utility>
#include <vector>

namespace selvan {
namespace {

// The client width that the main window's own test expects, so these plans match the real sketch.
constexpr int WindowWidth = 232;
constexpr int WindowFontHeight = -11;
constexpr SketchArea WindowArea{.ClientWidth = WindowWidth, .FontHeight = WindowFontHeight};

std::string Name(SketchColor color)
{
    const std::vector<std::pair<SketchColor, const char*>> names = {{clBlack, "black"}, {clWhite, "white"},
        {clRed, "red"}, {clGray, "gray"}, {clNavy, "navy"}};
    for (const auto& [known, name] : names)
        if (known == color)
            return name;
    // A colour outside the table does not stop the test; the word appears in the described line
    // and makes its comparison fail.
    return "unnamed";
}

std::string Point(SketchPoint point)
{
    return std::string("(") + std::to_string(point.X) + "," + std::to_string(point.Y) + ")";
}

std::string Pen(const SketchPen& pen)
{
    // Any style other than psSolid is written as dot, so a third pen style would not be told apart
    // here.
    return std::string(" pen ") + (pen.Style == psSolid ? "solid " : "dot ") + std::to_string(pen.Width) + " " +
           Name(pen.Color);
}

std::string Brush(const SketchBrush& brush)
{
    return " brush " + Name(brush.Color) + (brush.Style == bsSolid ? " solid" : " clear");
}

// One line per operation, with the settings that operation depends on.
std::string Describe(const SketchOp& op)
{
    // How many points count depends on the kind: a rectangle uses two corners, an arc uses the two
    // corners of its bounding box and then its start and end points, and the others use the first
    // point alone.
    const auto& p = op.Points;
    switch (op.Kind) {
    case SketchOpKind::Rectangle: return "Rectangle " + Point(p[0]) + "-" + Point(p[1]) + Pen(op.Pen) + Brush(op.Brush);
    case SketchOpKind::Arc:
        return "Arc " + Point(p[0]) + "-" + Point(p[1]) + " from " + Point(p[2]) + " to " + Point(p[3]) + Pen(op.Pen);
    case SketchOpKind::MoveTo: return "MoveTo " + Point(p[0]);
    case SketchOpKind::LineTo: return "LineTo " + Point(p[0]) + Pen(op.Pen);
    case SketchOpKind::TextOut:
        return "TextOut " + Point(p[0]) + " " + op.Text + " " + Name(op.FontColor) + Brush(op.Brush);
    }
    // Reached only by a kind that none of the cases names. Leaving out a default label lets
    // compilers warn when an enumerator is added but not handled.
    return "unknown";
}

// Line i describes operation i, which the index in WithRoundingEdgesAsOnX87() relies on.
std::vector<std::string> Describe(const SketchPlan& plan)
{
    std::vector<std::string> lines;
    for (const SketchOp& op : plan.Ops)
        lines.push_back(Describe(op));
    return lines;
}

// The radius line of the default window starts at cy - sin(pi/6) r = 116 - 50.5:
// exactly on a rounding edge, where the last bits of the extended pi / 6 decide.
// The x87 type rounds it to 66; a wider long double may give 65 instead.
std::vector<std::string> WithRoundingEdgesAsOnX87(std::vector<std::string> lines)
{
    // Follows the panel, the two operations of the base line and the two arcs, which take
    // positions 0 to 4. Inserting an operation before it means changing this number.
    constexpr std::size_t RadiusLineFrom = 5;
    // Replaces just this one exact text, and only where long double is not the x87 type, so any
    // other deviation still fails. at() throws if the plan is too short instead of reading past
    // its end.
    if (!ExtendedIsX87 && lines.at(RadiusLineFrom) == "MoveTo (203,65)")
        lines.at(RadiusLineFrom) = "MoveTo (203,66)";
    return lines;
}

ArchState Solved(TArchParam firstKind, double first, TArchParam secondKind, double second)
{
    ArchState arch{};
    SavedState saved{};
    bool calculated = false;
    // A refusal is reported as a test failure with the solver's own message. These checks are
    // non-fatal because the function returns a value, which the ASSERT macros do not allow; the
    // caller therefore goes on with whatever the arch then holds.
    const bool solved = CalculateFromPair(arch, saved, calculated, firstKind, first, secondKind, second,
        [](const std::string& message) { ADD_FAILURE() << message; });
    EXPECT_TRUE(solved);
    return arch;
}

ArchState DefaultArch()
{
    // Same values as the window's starting entries, so the positions expected below are also those
    // that the pixel test looks at.
    return Solved(pkSpan, 500, pkHeight, 125);
}

TEST(SketchPlan, DefaultWindowAndArch)
{
    const SketchPlan plan = PlanSketch(DefaultArch(), SketchLayout{}, WindowArea, ",");
    // The circle is centred at (116,116) with radius 101. With sine 0.8 and cosine 0.6, the right
    // foot (200,55) agrees with 116 + 80.8 + 3 = 199.8 and 116 - 60.6 = 55.4. The angle mark is
    // centred at (49,91) with radius 45, and its end (76,55) is 49 + 27 and 91 - 36.
    const std::vector<std::string> expected = {
        "Rectangle (0,0)-(232,146) pen solid 1 black brush white solid",
        "Arc (15,15)-(217,217) from (217,116) to (15,116) pen solid 1 black",
        "MoveTo (15,116)",
        "LineTo (217,116) pen solid 1 black",
        "Arc (12,12)-(220,217) from (200,55) to (32,55) pen solid 2 red",
        "MoveTo (203,66)",
        "LineTo (116,116) pen solid 1 gray",
        "MoveTo (116,12)",
        "LineTo (116,55) pen solid 1 gray",
        "MoveTo (200,55)",
        "LineTo (200,124) pen dot 1 gray",
        "MoveTo (32,124)",
        "LineTo (32,55) pen dot 1 gray",
        "MoveTo (200,124)",
        "LineTo (32,124) pen solid 1 gray",
        "MoveTo (49,91)",
        "LineTo (94,91) pen solid 1 gray",
        "MoveTo (76,55)",
        "LineTo (49,91) pen solid 1 gray",
        "Arc (4,46)-(94,136) from (94,91) to (76,55) pen solid 1 gray",
        "TextOut (116,127) 500,00см navy brush white clear",
        "TextOut (167,87) 312,50см navy brush white clear",
        "TextOut (119,25) 125,00см navy brush white clear",
        "TextOut (16,15) 579,56см navy brush white clear",
        "TextOut (49,94) 53,13 navy brush white clear",
    };
    EXPECT_EQ(WithRoundingEdgesAsOnX87(Describe(plan)), expected);
    EXPECT_EQ(plan.SketchRadius, 101);
    // Exact equality is meant: the angle must be handed over unchanged, and solving the same input
    // twice gives the same bits.
    EXPECT_EQ(plan.SketchAngle, DefaultArch().ComplementAngle);
    // Lines are parted by a carriage return here, while the window's label shows line feeds. The
    // decimal separator is the last argument of PlanSketch().
    EXPECT_EQ(plan.ResultText, "длина дуги = 579,56см\rвысота дуги = 125,00см\rпролет = 500,00см\r"
                               "радиус изгиба = 312,50см\rугол касательной = 53,13 гр.");
}

// Positions in the operation list of the default plan above.
enum OpIndex {
    // These numbers must be kept in step with the list above; an added or removed operation shifts
    // those after it.
    PanelOp = 0,
    RedArcOp = 4,
    HeightFromOp = 7,
    HeightToOp = 8,
    RightExtensionFromOp = 9,
    RightExtensionToOp = 10,
    // The left line is drawn upwards, so it starts at the dimension line (32,124) and ends at the
    // foot (32,55), the reverse of the right one.
    LeftExtensionFromOp = 11,
    LeftExtensionToOp = 12,
    // This point moves with the tangent angle, while the line's other end stays at the vertex
    // (49,91).
    RaisedLegFromOp = 17,
    RaisedLegToOp = 18,
    AngleMarkOp = 19,
};

TEST(SketchPlan, EdgeCases)
{
    struct Case {
        const char* name;
        ArchState arch;
        int width;
        int radius;
        // Only the operations listed are compared, so a case names those that its geometry
        // changes.
        std::vector<std::pair<OpIndex, std::string>> ops;
    };
    // The widths show the rounding: half of width minus 30 is 100.5 for 231 and goes to 100, but
    // 101.5 for 233 and goes to 102. The panel is twice the radius plus 30 wide, which gives 230
    // and 234.
    const std::vector<Case> cases = {
        {"width 231 rounds the radius to even", DefaultArch(), 231, 100,
            {{PanelOp, "Rectangle (0,0)-(230,145) pen solid 1 black brush white solid"}}},
        {"width 233 puts the panel one pixel beyond the window", DefaultArch(), 233, 102,
            {{PanelOp, "Rectangle (0,0)-(234,147) pen solid 1 black brush white solid"}}},
        {"width 290", DefaultArch(), 290, 130,
            {{PanelOp, "Rectangle (0,0)-(290,175) pen solid 1 black brush white solid"}}},
        {"half-circle arch", Solved(pkSpan, 500, pkHeight, 250), WindowWidth, 101,
            {{RedArcOp, "Arc (12,12)-(220,217) from (220,116) to (12,116) pen solid 2 red"},
                {HeightFromOp, "MoveTo (116,12)"}, {HeightToOp, "LineTo (116,116) pen solid 1 gray"},
                {RightExtensionFromOp, "MoveTo (220,116)"}, {RightExtensionToOp, "LineTo (220,124) pen dot 1 gray"},
                {RaisedLegFromOp, "MoveTo (49,46)"}, {RaisedLegToOp, "LineTo (49,91) pen solid 1 gray"},
                {AngleMarkOp, "Arc (4,46)-(94,136) from (94,91) to (49,46) pen solid 1 gray"}}},
        {"flat arch closes the angle mark into a circle", Solved(pkSpan, 500, pkHeight, 1), WindowWidth, 101,
            {{RedArcOp, "Arc (12,12)-(220,217) from (120,15) to (112,15) pen solid 2 red"},
                {HeightToOp, "LineTo (116,15) pen solid 1 gray"}, {RaisedLegFromOp, "MoveTo (94,91)"},
                {RaisedLegToOp, "LineTo (49,91) pen solid 1 gray"},
                {AngleMarkOp, "Arc (4,46)-(94,136) from (94,91) to (94,91) pen solid 1 gray"}}},
        {"arch above a half circle ends below the centre", Solved(pkSpan, 100, pkArcLength, 1000), WindowWidth, 101,
            {{RedArcOp, "Arc (12,12)-(220,217) from (148,19) to (84,213) pen solid 2 red"},
                {HeightFromOp, "MoveTo (116,12)"}, {HeightToOp, "LineTo (116,213) pen solid 1 gray"},
                {RightExtensionFromOp, "MoveTo (148,19)"}, {RightExtensionToOp, "LineTo (148,124) pen dot 1 gray"},
                {LeftExtensionFromOp, "MoveTo (84,124)"}, {LeftExtensionToOp, "LineTo (84,19) pen dot 1 gray"}}},
    };
    for (const Case& c : cases) {
        const SketchPlan plan =
            PlanSketch(c.arch, SketchLayout{}, {.ClientWidth = c.width, .FontHeight = WindowFontHeight}, ".");
        EXPECT_EQ(plan.SketchRadius, c.radius) << c.name;
        // at() makes a plan shorter than expected fail with an exception and not read beyond the
        // list.
        for (const auto& [index, expected] : c.ops)
            EXPECT_EQ(Describe(plan.Ops.at(index)), expected) << c.name << ", operation " << index;
    }
}

// The only arch taller than a semicircle: its complement is negative and the
// angle shown lies above 90 degrees.
TEST(SketchPlan, ArchAboveAHalfCircle)
{
    const SketchPlan plan = PlanSketch(Solved(pkSpan, 100, pkArcLength, 1000), SketchLayout{}, WindowArea, ",");
    // The complement of -1.28155 radians is -73.43 degrees, so the angle shown is 90 + 73.43 =
    // 163.43. The tolerance of 5e-6 fits the five decimals written here.
    EXPECT_NEAR(plan.SketchAngle, -1.28155, 5e-6);
    EXPECT_EQ(plan.ResultText, "длина дуги = 1000,00см\rвысота дуги = 343,31см\rпролет = 100,00см\r"
                               "радиус изгиба = 175,29см\rугол касательной = 163,43 гр.");
}

TEST(SketchPlan, AngleLabelHasNoUnitAndResultEndsInDegrees)
{
    const SketchPlan plan = PlanSketch(Solved(pkSpan, 600, pkBendRadius, 400), SketchLayout{}, WindowArea, ".");
    // Relies on the angle label being the last operation of the plan.
    EXPECT_EQ(plan.Ops.back().Text, "48.59");
    EXPECT_EQ(plan.ResultText, "длина дуги = 678.45см\rвысота дуги = 135.42см\rпролет = 600.00см\r"
                               "радиус изгиба = 400.00см\rугол касательной = 48.59 гр.");
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(RoundHalfEven(16.5L), 16);
    EXPECT_EQ(RoundHalfEven(123.5L), 124);
    EXPECT_EQ(RoundHalfEven(-2.5L), -2);
    // Just above a half is no tie, so it goes to the nearer 3 and not to the even 2.
    EXPECT_EQ(RoundHalfEven(2.5000000001L), 3);
    // Values beyond the range of int are clamped, and NaN becomes 0 in the next check; converting
    // either directly to int would be undefined behaviour.
    EXPECT_EQ(RoundHalfEven(1e30L), INT_MAX);
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<long double>::quiet_NaN()), 0);
}

} // namespace
} // namespace selvan

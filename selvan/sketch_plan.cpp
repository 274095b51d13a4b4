/*
 * Turns an arch's values into a list of drawing operations and a result text, without painting
 * anything itself. PlanSketch computes the shared pixel positions once in Geometry, then passes
 * one SketchRecorder through the drawing steps, which append to its Ops in drawing order. The
 * recorder's pen, brush and font colour carry over from step to step, so reordering the calls
 * changes how later shapes look.
 */
#include "sketch_plan.h"

#include "number_text.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace selvan {
namespace {

constexpr long double DegreesPerRadian = 57.295779513082320877L;

std::string Centimetres(double value, std::string_view separator)
{
    return FormatValue(value, separator) + "см";
}

std::string Degrees(double radians, std::string_view separator)
{
    return FormatValue(InDegrees(radians), separator);
}

// The two points that fix an arc's rays for the angle `phi`, pushed `shift`
// pixels outwards: the start keeps above the centre line (absolute sine),
// the end follows the signed sine.
struct ArcEnds {
    SketchPoint Start, End;
};

// With phi = Pi, r = 100 and no shift the ends are (cx + 100, cy) and (cx - 100, cy). Just past Pi
// the sine turns negative, so End drops below the centre line while Start stays above it.
ArcEnds ArcPointRule(int cx, int cy, int r, double phi, int shift)
{
    const long double cosine = std::fabs(std::cos(static_cast<long double>(phi))) * r;
    const long double sine = std::sin(static_cast<long double>(phi)) * r;
    return {{RoundHalfEven(cx + cosine) + shift, RoundHalfEven(cy - std::fabs(sine))},
        {RoundHalfEven(cx - cosine) - shift, RoundHalfEven(cy - sine)}};
}

// Keeps the pen, brush and font colour in force and stamps them on every
// operation, like a canvas that remembers its settings.
class SketchRecorder {
public:
    SketchPen Pen{psSolid, 1, clBlack};
    SketchBrush Brush{clWhite, bsSolid};
    SketchColor FontColor = clBlack;
    std::vector<SketchOp> Ops;

    void Rectangle(SketchPoint topLeft, SketchPoint bottomRight)
    {
        Add(SketchOpKind::Rectangle, {topLeft, bottomRight});
    }
    void Arc(SketchPoint topLeft, SketchPoint bottomRight, SketchPoint start, SketchPoint end)
    {
        Add(SketchOpKind::Arc, {topLeft, bottomRight, start, end});
    }
    void MoveTo(SketchPoint to) { Add(SketchOpKind::MoveTo, {to}); }
    void LineTo(SketchPoint to) { Add(SketchOpKind::LineTo, {to}); }
    void Line(SketchPoint from, SketchPoint to)
    {
        MoveTo(from);
        LineTo(to);
    }
    void TextOut(SketchPoint at, std::string text) { Add(SketchOpKind::TextOut, {at}, std::move(text)); }

private:
    // Copies the current settings into the operation, so a later change to Pen or Brush leaves
    // recorded operations as they are. Points that a kind does not use stay value-initialised.
    void Add(SketchOpKind kind, std::array<SketchPoint, 4> points, std::string text = {})
    {
        Ops.push_back({kind, points, std::move(text), Pen, Brush, FontColor});
    }
};

// The pixel positions that several steps share.
struct SketchGeometry {
    int r, mx, my, tx, ty, cx, cy;
    int xR, xL, yF, yE, yD;
    int vx, vy, ex, ey;
};

SketchGeometry Geometry(const ArchState& arch, const SketchLayout& layout, int clientWidth)
{
    SketchGeometry g{};
    g.mx = layout.MarginX;
    g.my = layout.MarginY;
    g.tx = layout.ThickShiftX;
    g.ty = layout.ThickShiftY;
    // A client width of 232 and a MarginX of 16 give r = 100 and cx = 116.
    g.r = RoundHalfEven((clientWidth - 2 * g.mx) / 2.0L);
    g.cx = g.mx + g.r;
    g.cy = g.my + g.r;
    const ArcEnds feet = ArcPointRule(g.cx, g.cy, g.r, arch.ComplementAngle, g.tx);
    g.xR = feet.Start.X;
    g.yF = feet.Start.Y;
    g.xL = feet.End.X;
    g.yE = feet.End.Y;
    g.yD = RoundHalfEven(1.5L * g.my + g.r);
    g.vx = g.mx + RoundHalfEven(g.r / 3.0L);
    g.vy = g.my + RoundHalfEven(3 * g.r / 4.0L);
    // The raised leg ends at the tangent angle on an ellipse with half-axes 3 * mx and 3 * my
    // around the vertex; the sine is subtracted because pixel rows grow downwards.
    const long double tau = arch.TangentAngle;
    g.ex = g.vx + RoundHalfEven(3 * g.mx * std::cos(tau));
    g.ey = g.vy - RoundHalfEven(3 * g.my * std::sin(tau));
    return g;
}

void DrawReferenceCircle(SketchRecorder& canvas, const SketchGeometry& g, double sketchAngle)
{
    const ArcEnds ends = ArcPointRule(g.cx, g.cy, g.r, sketchAngle, 0);
    canvas.Arc({g.mx, g.my}, {g.mx + 2 * g.r, g.my + 2 * g.r}, ends.Start, ends.End);
    canvas.Line({g.mx, g.cy}, {g.mx + 2 * g.r, g.cy});
}

void DrawDimensions(SketchRecorder& canvas, const SketchGeometry& g)
{
    canvas.Pen.Color = clGray;
    // The point at 30 degrees on the reference circle: with r = 100 it lies 87 pixels right of the
    // centre and 50 above it.
    canvas.MoveTo({RoundHalfEven(g.cx + std::cos(Pi / 6) * g.r), RoundHalfEven(g.cy - std::sin(Pi / 6) * g.r)});
    // The red arc left the width at 2, so it is reset before the first LineTo.
    canvas.Pen.Width = 1;
    canvas.LineTo({g.cx, g.cy});
    canvas.Line({g.cx, g.my - g.ty}, {g.cx, g.yE});
    canvas.Pen.Style = psDot;
    canvas.Line({g.xR, g.yF}, {g.xR, g.yD});
    canvas.Line({g.xL, g.yD}, {g.xL, g.yF});
    // Solid again for the base line and for DrawAngleSymbol, which sets no pen itself.
    canvas.Pen.Style = psSolid;
    canvas.Line({g.xR, g.yD}, {g.xL, g.yD});
}

void DrawAngleSymbol(SketchRecorder& canvas, const SketchGeometry& g)
{
    const SketchPoint vertex{g.vx, g.vy};
    const SketchPoint legEnd{g.vx + 3 * g.mx, g.vy};
    const SketchPoint raisedEnd{g.ex, g.ey};
    canvas.Line(vertex, legEnd);
    canvas.Line(raisedEnd, vertex);
    canvas.Arc({g.vx - 3 * g.mx, g.vy - 3 * g.my}, {g.vx + 3 * g.mx, g.vy + 3 * g.my}, legEnd, raisedEnd);
}

void DrawLabels(SketchRecorder& canvas, const SketchGeometry& g, const ArchState& arch, int fh,
    std::string_view separator)
{
    canvas.FontColor = clNavy;
    // Cleared only now: the dotted lines before had their gaps painted by the solid brush, while a
    // text must not paint its box over the sketch.
    canvas.Brush.Style = bsClear;
    canvas.TextOut({g.cx, g.cy + fh}, Centimetres(arch.Span, separator));
    canvas.TextOut({g.mx + RoundHalfEven(1.5L * g.r), g.my + RoundHalfEven(g.r / 1.4L)},
        Centimetres(arch.BendRadius, separator));
    canvas.TextOut({g.cx + g.tx, g.my + RoundHalfEven(g.r / 10.0L)}, Centimetres(arch.Height, separator));
    canvas.TextOut({RoundHalfEven(1.1L * g.mx), g.my}, Centimetres(arch.ArcLength, separator));
    canvas.TextOut({g.vx, g.vy + RoundHalfEven(fh / 4.0L)}, Degrees(arch.TangentAngle, separator));
}

} // namespace

long double InDegrees(double radians)
{
    return radians * DegreesPerRadian;
}

int RoundHalfEven(long double value)
{
    // A NaN would pass through the clamp, and converting it to int is undefined.
    if (std::isnan(value))
        return 0;
    // Clamping first keeps the conversion defined for infinities and huge values.
    const long double clamped = std::clamp(value, static_cast<long double>(INT_MIN), static_cast<long double>(INT_MAX));
    // The default floating-point rounding mode sends exact halves to the even neighbour.
    return static_cast<int>(std::nearbyint(clamped));
}

SketchPlan PlanSketch(const ArchState& arch, const SketchLayout& layout, SketchArea area, std::string_view separator)
{
    const SketchGeometry g = Geometry(arch, layout, area.ClientWidth);
    // Pi makes the reference arc the upper half circle; the arch's own angle replaces it only
    // after that arc is recorded.
    SketchPlan plan{g.r, static_cast<double>(Pi), {}, {}};
    SketchRecorder canvas;
    canvas.Pen = {psSolid, 1, clBlack};
    canvas.Brush = {clWhite, bsSolid};
    canvas.Rectangle({0, 0}, {2 * g.r + 2 * g.mx, g.r + 3 * g.my});
    DrawReferenceCircle(canvas, g, plan.SketchAngle);

    plan.SketchAngle = arch.ComplementAngle;
    canvas.Pen.Width = 2;
    canvas.Pen.Color = clRed;
    // The box is widened by tx on both sides, matching the shift already in xR and xL, and raised
    // by ty at the top; its bottom stays that of the reference circle.
    canvas.Arc({g.mx - g.tx, g.my - g.ty}, {g.mx + 2 * g.r + g.tx, g.my + 2 * g.r}, {g.xR, g.yF}, {g.xL, g.yE});

    DrawDimensions(canvas, g);
    DrawAngleSymbol(canvas, g);
    DrawLabels(canvas, g, arch, std::abs(area.FontHeight), separator);
    plan.Ops = std::move(canvas.Ops);
    plan.ResultText = ResultText(arch, separator);
    return plan;
}

// The lines are parted by carriage returns, which CaptionText turns into line feeds for the label.
std::string ResultText(const ArchState& arch, std::string_view separator)
{
    return "длина дуги = " + Centimetres(arch.ArcLength, separator) + "\r" +
           "высота дуги = " + Centimetres(arch.Height, separator) + "\r" +
           "пролет = " + Centimetres(arch.Span, separator) + "\r" +
           "радиус изгиба = " + Centimetres(arch.BendRadius, separator) + "\r" +
           "угол касательной = " + Degrees(arch.TangentAngle, separator) + " гр.";
}

} // namespace selvan

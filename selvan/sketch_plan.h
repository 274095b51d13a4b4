#pragma once

#include "arch_solver.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The dimensioned sketch of an arch as a list of canvas operations, worked
// out without any window so that every coordinate can be checked directly.
// Coordinates are integer pixels of the client area, y growing downwards.
namespace selvan {

struct SketchColor {
    int Red, Green, Blue;
    friend bool operator==(const SketchColor&, const SketchColor&) = default;
};

inline constexpr SketchColor clBlack{0, 0, 0};
inline constexpr SketchColor clWhite{255, 255, 255};
inline constexpr SketchColor clRed{255, 0, 0};
inline constexpr SketchColor clGray{128, 128, 128};
inline constexpr SketchColor clNavy{0, 0, 128};

enum TPenStyle { psSolid, psDot };
enum TBrushStyle { bsSolid, bsClear };

struct SketchPen {
    TPenStyle Style;
    int Width;
    SketchColor Color;
    friend bool operator==(const SketchPen&, const SketchPen&) = default;
};

struct SketchBrush {
    SketchColor Color;
    TBrushStyle Style;
    friend bool operator==(const SketchBrush&, const SketchBrush&) = default;
};

struct SketchPoint {
    int X, Y;
    friend bool operator==(const SketchPoint&, const SketchPoint&) = default;
};

// Rectangle: Points[0..1] are the corners, the right and bottom edge excluded.
// Arc: Points[0..1] the box of the ellipse, Points[2] and [3] fix the start
// and end rays; counter-clockwise on screen, the whole ellipse when they coincide.
// MoveTo, LineTo (end point excluded), TextOut (top-left of the text): Points[0].
enum class SketchOpKind { Rectangle, Arc, MoveTo, LineTo, TextOut };

// One canvas operation with the pen, brush and font colour in force for it.
struct SketchOp {
    SketchOpKind Kind;
    std::array<SketchPoint, 4> Points;
    std::string Text; // TextOut only, UTF-8
    SketchPen Pen;
    SketchBrush Brush;
    SketchColor FontColor;
    friend bool operator==(const SketchOp&, const SketchOp&) = default;
};

// The fixed placement values of the sketch, in pixels.
struct SketchLayout {
    int MarginX = 15;    // left edge to the reference circle's square; unit of the angle symbol's width
    int MarginY = 15;    // top edge to that square; unit of vertical offsets
    int ThickShiftX = 3; // how far the red arch stands outside the circle at the sides
    int ThickShiftY = 3; // how far its top stands above the circle
};

struct SketchPlan {
    int SketchRadius;          // radius of the reference circle, pixels
    double SketchAngle;        // the angle fed to the last arc-point rule, radians
    std::vector<SketchOp> Ops; // in drawing order
    std::string ResultText;    // five lines joined by a carriage return, UTF-8
};

// The client area the sketch is drawn on, in pixels; a struct so that the two
// numbers are named where they are given.
struct SketchArea {
    int ClientWidth;
    int FontHeight; // its absolute value is used
};

// The sketch of `arch` for `area`; numbers shown with `separator` as the
// decimal separator.
SketchPlan PlanSketch(const ArchState& arch, const SketchLayout& layout, SketchArea area, std::string_view separator);

// The five result lines (arc length, height, span, radius, angle in degrees).
std::string ResultText(const ArchState& arch, std::string_view separator);

// An angle in radians as degrees, kept in extended precision for display.
long double InDegrees(double radians);

// Nearest integer, exact halves to the even neighbour; NaN gives 0 and values
// beyond the int range the nearest end of it.
int RoundHalfEven(long double value);

} // namespace selvan

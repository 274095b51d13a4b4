#pragma once

#include <functional>
#include <string>

// Selvan's arch: a circular arc standing on a horizontal chord. Lengths are in
// centimetres, angles in radians once solved. Every formula runs in long double
// and is rounded to double only where a field is stored; later steps read the
// stored double. On x86 long double is the x87 80-bit extended type, and every
// such build gives the same doubles. A wider long double (binary128 on arm64)
// carries more digits: results may then differ from x86's in a last bit or a
// few, the constants below being the same decimals taken to that width, and a
// height that rounds to zero on x86 (R - cos T R, R - sqrt(R^2 - S^2 / 4) for
// T below about 1e-10) may keep a few digits there, so that such an arch is
// solved rather than refused.
namespace selvan {

// Pi in extended precision; 2 pi, pi/2 and the sketch's pi are made from it.
inline constexpr long double Pi = 3.1415926535897932385L;

// The five selectable kinds, in the order of the window's two quantity lists.
enum TArchParam { pkSpan, pkHeight, pkArcLength, pkBendRadius, pkTangentAngle };

struct ArchState {
    double ComplementAngle; // pi/2 - TangentAngle, radians
    double Height;          // cm
    double Span;            // cm
    double TangentAngle;    // radians; degrees while an entered angle waits for its solver
    double ArcLength;       // cm
    double BendRadius;      // cm
    friend bool operator==(const ArchState&, const ArchState&) = default;
};

// One of the five quantities of ArchState.
using ArchField = double ArchState::*;

// The field that holds a kind's value: a length in cm, or the tangent angle
// (in degrees while an entered angle waits for its solver, else in radians).
// `kind` is one of the five.
ArchField FieldOf(TArchParam kind);

// Shows one message (UTF-8) and returns once the user has dismissed it.
using MessageReporter = std::function<void(const std::string& text)>;

// Each solver expects its two given fields filled (lengths in cm, an angle in
// degrees in TangentAngle) and reads no other field. It either reports the
// first broken limit and writes nothing, or writes the other quantities and
// ComplementAngle (angles in radians) and sets `calculated`. A result beyond
// the double range, or rounded to zero, is refused with a message too, and so
// is an infinite given value that keeps the limits; a NaN breaks the first
// limit it meets. No step divides by zero, overflows or makes an invalid
// operation, so the solvers run with those traps on.

// 0 < Span, 0 < Height <= Span / 2.
void SolveSpanHeight(ArchState& state, bool& calculated, const MessageReporter& report);
// 0 < Span < ArcLength; the only solver that yields arches taller than a
// semicircle. It and SolveHeightArc take the double tangent angle at which
// the ratio to the arc length meets the given one (FindAngle), so flat arches
// come out as exactly as steep ones.
void SolveSpanArc(ArchState& state, bool& calculated, const MessageReporter& report);
// 0 < Span <= 1200, Span / 2 <= BendRadius.
void SolveSpanRadius(ArchState& state, bool& calculated, const MessageReporter& report);
// 0 < TangentAngle <= 90 degrees, 0 < Span.
void SolveSpanAngle(ArchState& state, bool& calculated, const MessageReporter& report);
// 0 < Height <= ArcLength / pi, 0 < ArcLength.
void SolveHeightArc(ArchState& state, bool& calculated, const MessageReporter& report);
// 0 < Height <= BendRadius.
void SolveHeightRadius(ArchState& state, bool& calculated, const MessageReporter& report);
// 0 < TangentAngle <= 90 degrees, 0 < Height.
void SolveHeightAngle(ArchState& state, bool& calculated, const MessageReporter& report);
// 0 < ArcLength <= 1200, ArcLength <= pi * BendRadius, 0 < BendRadius.
void SolveArcRadius(ArchState& state, bool& calculated, const MessageReporter& report);
// 0 < TangentAngle <= 90 degrees, 0 < ArcLength <= 1200.
void SolveArcAngle(ArchState& state, bool& calculated, const MessageReporter& report);
// 0 < TangentAngle <= 90 degrees, 0 < BendRadius.
void SolveRadiusAngle(ArchState& state, bool& calculated, const MessageReporter& report);

// The five quantities a request may overwrite; ComplementAngle is derived on restore.
struct SavedState {
    double Height;
    double Span;
    double TangentAngle;
    double ArcLength;
    double BendRadius;
};

void SaveState(const ArchState& state, SavedState& saved);
void RestoreState(const SavedState& saved, ArchState& state);

// One calculation request: saves the arch, stores both values into the fields
// of their kinds (lengths in cm, an angle in degrees), runs the one solver of
// the pair and restores the saved arch if it refuses. Two equal kinds, or a
// value that is not finite, are refused before anything is stored.
// Returns true when the solver succeeded.
bool CalculateFromPair(ArchState& state, SavedState& saved, bool& calculated, TArchParam first, double firstValue,
    TArchParam second, double secondValue, const MessageReporter& report);

} // namespace selvan

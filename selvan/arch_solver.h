#pragma once

#include <functional>
#include <string>

// Selvan's arch: a circular arc standing on a horizontal chord. Lengths are in
// centimetres, angles in radians once solved. Every formula runs in long double
// (the x86 80-bit extended type) and is rounded to double only where a field is
// stored; later steps read the stored double.
namespace selvan {

// The five selectable kinds, in the order of the window's two quantity lists.
enum TArchParam { pkSpan, pkHeight, pkArcLength, pkBendRadius, pkTangentAngle };

struct ArchState {
    double ComplementAngle; // pi/2 - TangentAngle, radians
    double Height;          // cm
    double Span;            // cm
    double TangentAngle;    // radians; degrees while an entered angle waits for its solver
    double ArcLength;       // cm
    double BendRadius;      // cm
};

// Shows one message (UTF-8) and returns once the user has dismissed it.
using MessageReporter = std::function<void(const std::string& text)>;

// Each solver expects its two given fields filled (an angle in degrees in
// TangentAngle). It either reports the first failed check and writes nothing,
// or writes the other quantities and sets `calculated`.
void SolveSpanHeight(ArchState& state, bool& calculated, const MessageReporter& report);
void SolveSpanArc(ArchState& state, bool& calculated, const MessageReporter& report);
void SolveSpanRadius(ArchState& state, bool& calculated, const MessageReporter& report);
void SolveSpanAngle(ArchState& state, bool& calculated, const MessageReporter& report);
void SolveHeightArc(ArchState& state, bool& calculated, const MessageReporter& report);
void SolveHeightRadius(ArchState& state, bool& calculated, const MessageReporter& report);
void SolveHeightAngle(ArchState& state, bool& calculated, const MessageReporter& report);
void SolveArcRadius(ArchState& state, bool& calculated, const MessageReporter& report);
void SolveArcAngle(ArchState& state, bool& calculated, const MessageReporter& report);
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

// One calculation request: stores both values (an angle in degrees), runs the
// one solver of the pair and restores the previous arch if it refuses.
// Returns true when the solver succeeded.
bool CalculateFromPair(ArchState& state, SavedState& saved, bool& calculated,
                       TArchParam first, double firstValue,
                       TArchParam second, double secondValue,
                       const MessageReporter& report);

} // namespace selvan

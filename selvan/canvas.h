#pragma once

#include "sketch_plan.h"

#include <vector>

class QPainter;

namespace selvan {

// Draws planned sketch operations with the semantics the plan's coordinates are worked out for:
// rectangles without their right and bottom edge, arcs running
// counter-clockwise between two rays, lines without their end point, text
// placed by the top-left of its cell, and a solid brush painting the gaps of
// dotted lines and the box behind text. Uses the painter's font.
void ReplaySketch(QPainter& painter, const std::vector<SketchOp>& ops);

} // namespace selvan

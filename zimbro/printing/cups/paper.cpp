/*
 * Turns paper measures into a Qt page layout, judging the sheet as a whole before it bounds each
 * edge alone.
 */
#include "paper.h"

#include <QSizeF>

#include <algorithm>

namespace zimbro {

namespace {

constexpr int smallestSheet = 5000, largestSheet = 200000, widestEdge = 2500;
constexpr double millimetresPerUnit = 0.01; // CUPS gives paper sizes in hundredths of a millimetre

} // namespace

QPageLayout PaperLayout(int width, int height, int left, int top, int right, int bottom)
{
    // One side out of range drops the edges too, since they belong to the sheet that was refused.
    const auto inReason = [](int side) { return side >= smallestSheet && side <= largestSheet; };
    if (!inReason(width) || !inReason(height))
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    // An edge of 635 gives 6.35 mm, 3000 gives 25 mm and -10 gives 0.
    const auto edge = [](int side) { return std::clamp(side, 0, widestEdge) * millimetresPerUnit; };
    return QPageLayout(QPageSize(QSizeF(width, height) * millimetresPerUnit, QPageSize::Millimeter),
        QPageLayout::Portrait, QMarginsF(edge(left), edge(top), edge(right), edge(bottom)), QPageLayout::Millimeter);
}

} // namespace zimbro

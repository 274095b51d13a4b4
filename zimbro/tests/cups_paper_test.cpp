// The printer's default paper as CUPS names it, made the report's page: sheets and edges of reason are
// kept to the hundredth of a millimetre, nonsense never leaves the report off its page.
#include "paper.h"

#include <QSizeF>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    std::string name;
    int width, height, left, top, right, bottom; // hundredths of a millimetre, as CUPS gives them
    QSizeF sheet;                                // millimetres
    QMarginsF edges;                             // millimetres
};

TEST(CupsPaper, SheetAndEdgesWithinReason)
{
    const QSizeF a4(210, 297);
    const std::vector<Case> cases{
        {"A4 with a printer's usual edges", 21000, 29700, 635, 423, 635, 1270, a4, {6.35, 4.23, 6.35, 12.7}},
        {"Letter to its edges", 21590, 27940, 0, 0, 0, 0, {215.9, 279.4}, {}},
        {"edges at 25 mm, the widest kept", 21000, 29700, 2500, 2500, 2500, 2500, a4, {25, 25, 25, 25}},
        {"edges of 150 mm and 21 km taken at 25 mm", 21000, 29700, 15000, 2100000000, 2501, 2500, a4, {25, 25, 25, 25}},
        {"edges below nothing taken as none", 21000, 29700, -1, -2100000000, 0, 0, a4, {}},
        {"sheet of 5 cm, the smallest kept", 5000, 5000, 0, 0, 0, 0, {50, 50}, {}},
        {"sheet of 2 m, the largest kept", 200000, 200000, 0, 0, 0, 0, {2000, 2000}, {}},
        {"sheet named in tenths of a millimetre", 2100, 2970, 0, 0, 0, 0, a4, {}},
        {"sheet ten times too large", 210000, 297000, 0, 0, 0, 0, a4, {}},
        {"sheet without a size", 0, 0, 635, 635, 635, 635, a4, {}},
        {"sheet of negative width", -21000, 29700, 0, 0, 0, 0, a4, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QPageLayout page = zimbro::PaperLayout(row.width, row.height, row.left, row.top, row.right, row.bottom);
        const QSizeF sheet = page.pageSize().size(QPageSize::Millimeter);
        EXPECT_NEAR(sheet.width(), row.sheet.width(), 0.01);
        EXPECT_NEAR(sheet.height(), row.sheet.height(), 0.01);
        const QMarginsF edges = page.margins(QPageLayout::Millimeter);
        EXPECT_NEAR(edges.left(), row.edges.left(), 0.01);
        EXPECT_NEAR(edges.top(), row.edges.top(), 0.01);
        EXPECT_NEAR(edges.right(), row.edges.right(), 0.01);
        EXPECT_NEAR(edges.bottom(), row.edges.bottom(), 0.01);
        EXPECT_EQ(page.orientation(), QPageLayout::Portrait);
    }
}

} // namespace

/*
 * Draws short lists of sketch operations on a small off-screen image and checks the resulting
 * pixels. A test builds its list with Op, MoveTo and LineTo, Replayed paints it in the given
 * order, and the test then reads the returned image. Each replay starts from a newly filled image,
 * so the tests do not depend on one another.
 */
#include "canvas.h"
#include "classic_font.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace selvan;

// Lets Qt Test keep a SketchPoint in a data table: addColumn and QFETCH need the type declared, at
// global scope, before they use it.
Q_DECLARE_METATYPE(SketchPoint)

namespace {

constexpr SketchPen BlackPen{psSolid, 1, clBlack};
constexpr SketchBrush WhiteBrush{clWhite, bsSolid};

// Fills the fields by position, so the values must follow the order in SketchOp. Points a caller
// leaves out are value-initialised.
SketchOp Op(SketchOpKind kind, std::array<SketchPoint, 4> points, SketchPen pen = BlackPen,
    SketchBrush brush = WhiteBrush)
{
    return {kind, points, {}, pen, brush, clNavy};
}

SketchOp MoveTo(SketchPoint to)
{
    return Op(SketchOpKind::MoveTo, {to});
}

SketchOp LineTo(SketchPoint to, SketchPen pen = BlackPen, SketchBrush brush = WhiteBrush)
{
    return Op(SketchOpKind::LineTo, {to}, pen, brush);
}

// The operations replayed on an image filled with `background`.
QImage Replayed(const std::vector<SketchOp>& ops, QColor background = Qt::white)
{
    // RGB32 pixels read back with full alpha, so they compare equal to qRgb values.
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(ClassicFont());
    ReplaySketch(painter, ops);
    return image;
}

bool IsBlack(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgb(0, 0, 0);
}

int BlackInRows(const QImage& image, int top, int bottom)
{
    int count = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            count += IsBlack(image, x, y);
    return count;
}

} // namespace

class CanvasTest : public QObject {
    Q_OBJECT

private slots:
    void rectangleLeavesOutItsRightAndBottomEdge()
    {
        // The corners (2, 2) and (10, 8) give a border over columns 2 to 9 and rows 2 to 7, so (9,
        // 7) is its last black pixel.
        const QImage image = Replayed({Op(SketchOpKind::Rectangle, {{{2, 2}, {10, 8}}}, BlackPen, {clGray, bsSolid})});
        QVERIFY(IsBlack(image, 2, 2));
        QVERIFY(IsBlack(image, 9, 7));
        QCOMPARE(image.pixel(5, 5), qRgb(128, 128, 128));
        QCOMPARE(image.pixel(10, 5), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(5, 8), qRgb(255, 255, 255));
    }

    void lineLeavesOutItsEndPoint()
    {
        const QImage image = Replayed({MoveTo({1, 1}), LineTo({8, 1}), LineTo({8, 6})});
        QVERIFY(IsBlack(image, 1, 1));
        QVERIFY(IsBlack(image, 7, 1));
        QVERIFY(IsBlack(image, 8, 1)); // start of the second line
        QVERIFY(IsBlack(image, 8, 5));
        QVERIFY(!IsBlack(image, 8, 6));
        QVERIFY(!IsBlack(image, 9, 1));
    }

    void arcRunsCounterClockwiseBetweenRays_data()
    {
        QTest::addColumn<SketchPoint>("start");
        QTest::addColumn<SketchPoint>("end");
        QTest::addColumn<bool>("upperHalf");
        QTest::addColumn<bool>("lowerHalf");
        // Points off the circle: only the rays through them count.
        QTest::newRow("right to left over the top") << SketchPoint{90, 30} << SketchPoint{5, 30} << true << false;
        QTest::newRow("left to right under the bottom") << SketchPoint{5, 30} << SketchPoint{90, 30} << false << true;
        QTest::newRow("coinciding points give the whole circle")
            << SketchPoint{60, 30} << SketchPoint{60, 30} << true << true;
    }
    void arcRunsCounterClockwiseBetweenRays()
    {
        QFETCH(SketchPoint, start);
        QFETCH(SketchPoint, end);
        QFETCH(bool, upperHalf);
        QFETCH(bool, lowerHalf);
        // The box leaves out its far edges, so the circle spans columns 30 to 70 and rows 10 to 50
        // around (50, 30), level with the ray points.
        const QImage image = Replayed({Op(SketchOpKind::Arc, {{{30, 10}, {71, 51}, start, end}})});
        // Rows 26 to 34 stay uncounted, since the ends of either half lie there.
        QCOMPARE(BlackInRows(image, 0, 25) > 20, upperHalf);
        QCOMPARE(BlackInRows(image, 35, 59) > 20, lowerHalf);
    }

    // On a flat ellipse the ray at 45 degrees meets it far from where the
    // parametric angle of 45 degrees would.
    void arcFollowsRaysOnAnEllipse()
    {
        // The centre is (40, 10), the half-axes 40 and 10. The rays through (50, 1) and (31, 1)
        // meet the ellipse near x = 51 and x = 30, while parametric angles of 45 degrees would
        // reach about x = 68 and x = 12; the bounds below tell the two apart.
        const QImage image = Replayed({Op(SketchOpKind::Arc, {{{0, 0}, {81, 21}, {50, 1}, {31, 1}}})});
        bool inside = false;
        bool outside = false;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 100; ++x) {
                inside |= IsBlack(image, x, y) && x >= 32 && x <= 49;
                outside |= IsBlack(image, x, y) && (x < 28 || x > 53);
            }
        QVERIFY(inside);
        QVERIFY(!outside);
    }

    void dottedGapsTakeTheSolidBrushColour()
    {
        const SketchPen dotted{psDot, 1, clBlack};
        // The red background differs from both pen and brush, so a gap painted by the brush shows
        // white and an unpainted one red.
        const QImage opaque = Replayed({MoveTo({0, 5}), LineTo({40, 5}, dotted)}, Qt::red);
        const QImage clear = Replayed({MoveTo({0, 5}), LineTo({40, 5}, dotted, {clWhite, bsClear})}, Qt::red);
        int opaqueWhite = 0;
        int clearRed = 0;
        for (int x = 0; x < 40; ++x) {
            opaqueWhite += opaque.pixel(x, 5) == qRgb(255, 255, 255);
            clearRed += clear.pixel(x, 5) == qRgb(255, 0, 0);
        }
        QVERIFY(opaqueWhite > 10);
        QVERIFY(clearRed > 10);
        QVERIFY(BlackInRows(opaque, 5, 5) > 10);
    }

    void textHangsFromItsTopLeft()
    {
        SketchOp text = Op(SketchOpKind::TextOut, {{{20, 20}}}, BlackPen, {clWhite, bsClear});
        text.Text = "Ш";
        text.FontColor = clBlack;
        const QImage image = Replayed({text});
        // Starting from the image's size makes a blank image fail both range checks below.
        int top = image.height();
        int left = image.width();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    left = std::min(left, x);
                }
        QVERIFY(top >= 20 && top <= 24);
        QVERIFY(left >= 20 && left <= 22);
    }
};

QTEST_MAIN(CanvasTest)
#include "canvas_test.moc"

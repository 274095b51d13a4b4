/*
 * Drives a real main window with number pairs at the edges of the double range, one fresh window
 * per data row, and checks the same conditions whether the calculation is accepted or refused.
 */
#include "mainframe_harness.h"

#include <QLocale>

using selvan::MainFrameHarness;

// Whatever is typed, the window keeps a finite arch and paints the sketch of
// the arch it holds, its red arch included.
class MainFrameExtremeTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row; the point in entries such as -1.7e308 needs a locale
    // whose separator is a point.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void extremeEntries_data()
    {
        QTest::addColumn<int>("firstKind");
        QTest::addColumn<int>("secondKind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const int span = selvan::pkSpan, height = selvan::pkHeight, arc = selvan::pkArcLength,
                  radius = selvan::pkBendRadius, angle = selvan::pkTangentAngle;
        // clang-format off
        QTest::newRow("largest span and height") << span << height << "1e308" << "1e307";
        QTest::newRow("subnormal span and height") << span << height << "1e-308" << "1e-309";
        // The ratio of height to span, 1e-600, underflows to zero in a double.
        QTest::newRow("height vanishing against the span") << span << height << "1e300" << "1e-300";
        // 1e-12 degrees is about 1.7e-14 radians, so its cosine rounds to exactly 1 and one minus
        // it to 0.
        QTest::newRow("angle too small for its cosine") << height << angle << "1" << "1e-12";
        // At 90 degrees the arc is pi times the radius, about 3.14e308, above the double maximum
        // of about 1.8e308.
        QTest::newRow("radius whose arc overflows") << radius << angle << "1e308" << "90";
        QTest::newRow("arc far longer than the span") << span << arc << "1e-300" << "1e300";
        QTest::newRow("negative largest values") << arc << radius << "-1.7e308" << "-1.7e308";
        QTest::newRow("smallest subnormal radius") << height << radius << "4.9e-324" << "4.9e-324";
        // clang-format on
    }
    void extremeEntries()
    {
        QFETCH(int, firstKind);
        QFETCH(int, secondKind);
        QFETCH(QString, first);
        QFETCH(QString, second);
        MainFrameHarness h;
        // Kinds are chosen before the entries are filled, because a choice puts that kind's
        // current value into its entry.
        h.Choose("cmbParam1", firstKind);
        h.Choose("cmbParam2", secondKind);
        h.Calculate(first, second);
        QVERIFY(selvan::AllFinite(h.Frame.CurrentArch()));
        QVERIFY(h.Frame.DisplayedArch() == h.Frame.CurrentArch());
        // A failed QVERIFY inside the helper returns only from the helper, so the check below
        // still runs.
        h.CheckSketchOf(h.Frame.CurrentArch());
        QVERIFY(!h.Result().contains("NAN") && !h.Result().contains("INF"));
    }
};

QTEST_MAIN(MainFrameExtremeTest)
#include "mainframe_extreme_test.moc"

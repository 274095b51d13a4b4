/*
 * Drives the main window and the about box through Qt Test and checks what a user would meet:
 * texts, geometry, menus, entry handling, results and painted pixels. Each window test builds its
 * own MainFrameHarness, so no window state passes from one test to the next; the default locale is
 * the one setting they share, and init() resets it. Calculation tests choose the parameter kinds
 * first, then hand the typed values to Calculate(), and finally compare the entries, the reported
 * messages, the result label and the arch held by the frame.
 */
#include "aboutbx.h"
#include "mainframe_harness.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLocale>
#include <QMenu>
#include <QTimer>

#include <memory>

using selvan::AnyPixel;
using selvan::IsRed;
using selvan::MainFrameHarness;

namespace {

// The two locales differ in their decimal separator, so the same number reads 500.00 in one and
// 500,00 in the other.
const QLocale PointLocale(QLocale::English, QLocale::UnitedStates);
const QLocale CommaLocale(QLocale::Russian, QLocale::Russia);

// Tells label ink by blue standing out from both other channels, so black, white and gray, whose
// channels are equal, never match. The margin also admits smoothed glyph edges: navy (0,0,128)
// mixed half and half with white is about (127,127,191), and 191 is above 127 + 40.
bool IsNavyInk(QRgb pixel)
{
    return qBlue(pixel) > qRed(pixel) + 40 && qBlue(pixel) > qGreen(pixel) + 40;
}

} // namespace

// Qt Test finds the tests through the meta-object, so they must stay private slots. A slot named
// like a test with _data added supplies its rows, and the test then runs once for each row,
// fetching the columns by the names given in addColumn.
class MainFrameTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test and before each data row. That undoes the comma locale
    // set by startState(), which would otherwise change the expected numbers of later tests.
    void init() { QLocale::setDefault(PointLocale); }

    void startState_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("span");
        QTest::addColumn<QString>("height");
        // clang-format off
        QTest::newRow("point locale") << PointLocale << "500.00" << "125.00";
        QTest::newRow("comma locale") << CommaLocale << "500,00" << "125,00";
        // clang-format on
    }
    void startState()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, span);
        QFETCH(QString, height);
        // The locale has to be set before the harness is built, because the window writes its
        // first numbers during start-up.
        QLocale::setDefault(locale);
        MainFrameHarness h;
        // The order matters beyond appearance: the refusal and calculation tests pass pk constants
        // to Choose() as row numbers, so a moved row would select another kind.
        const QStringList kinds{"пролет", "высота", "длина дуги", "радиус изгиба", "угол касательной"};
        for (const char* list : {"cmbParam1", "cmbParam2"}) {
            auto* combo = h.Child<QComboBox>(list);
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            QCOMPARE(items, kinds);
            QVERIFY(!combo->isEditable());
        }
        QCOMPARE(h.Child<QComboBox>("cmbParam1")->currentIndex(), 0);
        QCOMPARE(h.Child<QComboBox>("cmbParam2")->currentIndex(), 1);
        QCOMPARE(h.Entry("edParam1"), span);
        QCOMPARE(h.Entry("edParam2"), height);
        auto* thickness = h.Child<QComboBox>("cmbThickness");
        QCOMPARE(thickness->count(), 6);
        QCOMPARE(thickness->currentText(), QString("4мм / 70см"));
        QCOMPARE(thickness->itemText(5), QString("25мм / 437см"));
        QVERIFY(h.Messages.empty());
        QCOMPARE(h.Frame.windowTitle(), QString("Trevian SELVAN"));
        // The frame owns the about box from the start and keeps it hidden, which is what lets
        // menu() look it up before opening it.
        auto* about = h.Frame.findChild<selvan::TAboutBox*>("AboutBox");
        QVERIFY(about && !about->isVisible());
    }

    void fixedWindow()
    {
        MainFrameHarness h;
        QCOMPARE(h.ClientArea()->size(), QSize(232, 438));
        // Equal minimum and maximum sizes keep the user from resizing the window, so the fixed
        // coordinates tested below stay valid.
        QCOMPARE(h.Frame.minimumSize(), h.Frame.maximumSize());
        const Qt::WindowFlags flags = h.Frame.windowFlags();
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
    }

    void controlGeometry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::newRow("cpParams") << "cpParams" << QRect(16, 160, 47, 13) << "величина";
        QTest::newRow("cpVal") << "cpVal" << QRect(144, 160, 67, 13) << "значение, см";
        QTest::newRow("cmbParam1") << "cmbParam1" << QRect(16, 176, 121, 21) << "";
        QTest::newRow("edParam1") << "edParam1" << QRect(144, 176, 73, 21) << "";
        QTest::newRow("cmbParam2") << "cmbParam2" << QRect(16, 208, 121, 21) << "";
        QTest::newRow("edParam2") << "edParam2" << QRect(144, 208, 73, 21) << "";
        QTest::newRow("cpThick") << "cpThick" << QRect(16, 240, 157, 13) << "толщина / критический радиус";
        QTest::newRow("cmbThickness") << "cmbThickness" << QRect(16, 256, 201, 21) << "";
        QTest::newRow("btnCalculate") << "btnCalculate" << QRect(16, 288, 201, 25) << "Считать!";
        QTest::newRow("grResult") << "grResult" << QRect(16, 320, 201, 105) << " результат ";
    }
    void controlGeometry()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        MainFrameHarness h;
        auto* widget = h.Frame.findChild<QWidget*>(name);
        // A failed QVERIFY leaves the test at once, so a missing control is reported here and not
        // dereferenced below.
        QVERIFY(widget);
        // geometry() is relative to the parent, so the expected rectangles mean client-area
        // positions only if that area is the direct parent.
        QCOMPARE(widget->parentWidget(), h.ClientArea());
        QCOMPARE(widget->geometry(), geometry);
        // Only labels, buttons and group boxes have their text compared. The lists and entries
        // match none of the three casts, so their empty text column is a filler; startState()
        // checks their contents.
        if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(label->text(), text);
        if (auto* button = qobject_cast<QPushButton*>(widget))
            QCOMPARE(button->text(), text);
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            QCOMPARE(group->title(), text);
    }

    void listRowsAreThirteenPixelsHigh()
    {
        MainFrameHarness h;
        for (const char* name : {"cmbParam1", "cmbParam2", "cmbThickness"}) {
            auto* list = h.Child<QComboBox>(name);
            for (int row = 0; row < list->count(); ++row)
                QCOMPARE(list->view()->sizeHintForRow(row), 13);
        }
    }

    void resultLabelAndTabOrder()
    {
        MainFrameHarness h;
        auto* result = h.Child<QLabel>("cpResult");
        QCOMPARE(result->parentWidget(), h.Child<QWidget>("grResult"));
        QCOMPARE(result->pos(), QPoint(8, 24));
        QVERIFY(result->font().bold());
        QCOMPARE(h.Result(), QString(selvan::DefaultResult));

        QStringList order;
        QWidget* widget = h.Child<QWidget>("cmbParam1");
        // The focus chain is a ring that also runs through widgets the Tab key skips. The walk
        // therefore filters by the TabFocus bit and stops when it is back at the first list; the
        // do-while form is needed because the starting widget itself meets the stop condition.
        do {
            if (widget->focusPolicy() & Qt::TabFocus)
                order << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget->objectName() != "cmbParam1");
        QCOMPARE(order, QStringList({"cmbParam1", "cmbParam2", "btnCalculate", "cmbThickness", "edParam1", "edParam2",
                            "cpResult", "imgSketch"}));
    }

    void menu()
    {
        MainFrameHarness h;
        QCOMPARE(h.Child<QMenu>("Selvan1")->title(), QString("Программа"));
        QCOMPARE(h.Child<QMenu>("Help1")->title(), QString("Справка"));
        QCOMPARE(h.Child<QAction>("About1")->text(), QString("О программе"));

        auto* about = h.Frame.findChild<selvan::TAboutBox*>("AboutBox");
        QWidget* shownModal = nullptr;
        // Queued before the action is triggered, so that it fires in the event loop that runs
        // while the dialog is open. It notes which widget is modal and closes it; without that,
        // the dialog would wait for a user and the test would hang.
        QTimer::singleShot(0, [&shownModal] {
            shownModal = QApplication::activeModalWidget();
            if (shownModal)
                shownModal->close();
        });
        h.Child<QAction>("About1")->trigger();
        // If no modal window was up when the timer fired, shownModal is still null and the
        // comparison fails.
        QCOMPARE(shownModal, about);

        auto* exit = h.Child<QAction>("Exit1");
        QCOMPARE(exit->text(), QString("Выход"));
        exit->trigger();
        QVERIFY(!h.Frame.isVisible());
    }

    void successfulCalculation()
    {
        MainFrameHarness h;
        // The first list keeps its starting kind, span, so the pair is span 600 and radius 400.
        // The sine of the tangent angle is then 300 / 400 = 0.75, which gives 48.59 degrees, and
        // the height is 400 - 264.58 = 135.42.
        h.Choose("cmbParam2", selvan::pkBendRadius);
        h.Calculate("600", "400");
        QVERIFY(h.Messages.empty());
        // The result label is written by the paint, so this shows the repaint ran at once.
        QCOMPARE(h.Result(), QString("длина дуги = 678.45см\nвысота дуги = 135.42см\nпролет = 600.00см\n"
                                     "радиус изгиба = 400.00см\nугол касательной = 48.59 гр."));
        // A calculation leaves the typed text as it was and does not rewrite it as 600.00.
        QCOMPARE(h.Entry("edParam1"), QString("600"));
        QCOMPARE(h.Entry("edParam2"), QString("400"));
        QVERIFY(h.Frame.DisplayedArch() == h.Frame.CurrentArch());
    }

    void refusal_data()
    {
        QTest::addColumn<int>("firstKind");
        QTest::addColumn<int>("secondKind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("height above half the span")
            << int(selvan::pkSpan) << int(selvan::pkHeight) << "500" << "300"
            << "Высота арки должна быть меньше либо равна 1/2 пролета арки.";
        // Here 120 lies outside the accepted range of angles, while the radius of 300 is valid by
        // itself.
        QTest::newRow("angle above 90 degrees")
            << int(selvan::pkTangentAngle) << int(selvan::pkBendRadius) << "120" << "300"
            << "Угол касательной должен быть >0 и <=90 градусам.";
        // The values differ on purpose: the refusal comes from both lists naming the same kind,
        // whatever is typed.
        QTest::newRow("equal kinds")
            << int(selvan::pkSpan) << int(selvan::pkSpan) << "10" << "20" << "По одному параметру считать нельзя!";
        // clang-format on
    }
    void refusal()
    {
        QFETCH(int, firstKind);
        QFETCH(int, secondKind);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        MainFrameHarness h;
        QString paintedWhileOpen;
        // Runs while the message is up and forces a paint at that moment. The label must then
        // still hold the old result, which shows that a refused request never reaches the screen,
        // not even behind its own message.
        h.WhileMessageOpen = [&h, &paintedWhileOpen] {
            h.ClientArea()->repaint();
            paintedWhileOpen = h.Result();
        };
        // Taken before the lists are touched, so the comparisons below also show that choosing a
        // kind leaves the arch alone.
        const selvan::ArchState before = h.Frame.CurrentArch();
        // Both choices come before the values are typed, because a list change overwrites the
        // entry beside it, as listChange() shows.
        h.Choose("cmbParam1", firstKind);
        h.Choose("cmbParam2", secondKind);
        h.Calculate(first, second);
        QCOMPARE(h.Messages, std::vector<std::string>{message.toStdString()});
        QCOMPARE(paintedWhileOpen, QString(selvan::DefaultResult));
        QVERIFY(h.Frame.CurrentArch() == before);
        QVERIFY(h.Frame.DisplayedArch() == before);
        // A refused number stays in its entry for the user to correct, unlike text that is not a
        // number, which conversionFailure() expects to be cleared.
        QCOMPARE(h.Entry("edParam1"), first);
        QCOMPARE(h.Entry("edParam2"), second);
    }

    void conversionFailure_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("firstAfter");
        QTest::addColumn<QString>("secondAfter");
        // clang-format off
        QTest::newRow("letters, second not examined") << "abc" << "xyz" << "" << "xyz";
        QTest::newRow("empty first") << "" << "125" << "" << "125";
        // The separator must be the one of the current locale, which init() has set to a point.
        QTest::newRow("other separator") << "12,5" << "125" << "" << "125";
        // Well formed, but above the largest double of about 1.8e308, so it counts as a failed
        // conversion and not as infinity.
        QTest::newRow("beyond the double range") << "1e400" << "125" << "" << "125";
        // This row and the next two hold spellings that common C conversion functions accept as
        // numbers; the entries must not.
        QTest::newRow("infinity word") << "inf" << "125" << "" << "125";
        QTest::newRow("not-a-number word") << "nan" << "125" << "" << "125";
        QTest::newRow("hexadecimal") << "0x10" << "125" << "" << "125";
        // The first entry converts and keeps its text; just the one that failed is emptied.
        QTest::newRow("second entry") << "600" << "abc" << "600" << "";
        // clang-format on
    }
    void conversionFailure()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, firstAfter);
        QFETCH(QString, secondAfter);
        MainFrameHarness h;
        const selvan::ArchState before = h.Frame.CurrentArch();
        h.Calculate(first, second);
        // Text that does not convert is answered by clearing the entry alone, without a message.
        QVERIFY(h.Messages.empty());
        QCOMPARE(h.Entry("edParam1"), firstAfter);
        QCOMPARE(h.Entry("edParam2"), secondAfter);
        QVERIFY(h.Frame.CurrentArch() == before);
        QCOMPARE(h.Result(), QString(selvan::DefaultResult));
    }

    void listChange_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("shown");
        for (const auto& [list, entry] : {std::pair{"cmbParam1", "edParam1"}, std::pair{"cmbParam2", "edParam2"}}) {
            const QString name(list);
            // The values belong to the starting arch with span 500 and height 125. Its radius is
            // (250² + 125²) / (2 · 125) = 312.5, the sine of its angle is 250 / 312.5 = 0.8, hence
            // 53.13 degrees, and the arc is 579.56 long.
            QTest::newRow(qPrintable(name + " angle")) << name << entry << 4 << "53.13";
            QTest::newRow(qPrintable(name + " radius")) << name << entry << 3 << "312.50";
            QTest::newRow(qPrintable(name + " arc length")) << name << entry << 2 << "579.56";
            QTest::newRow(qPrintable(name + " span")) << name << entry << 0 << "500.00";
        }
    }
    void listChange()
    {
        QFETCH(QString, list);
        QFETCH(QString, entry);
        QFETCH(int, item);
        QFETCH(QString, shown);
        MainFrameHarness h;
        // The marker text shows which entry was written: the one beside the changed list must lose
        // it, the other must keep it.
        h.Child<QLineEdit>("edParam1")->setText("typed");
        h.Child<QLineEdit>("edParam2")->setText("typed");
        h.Choose(qPrintable(list), item);
        QCOMPARE(h.Entry(qPrintable(entry)), shown);
        const char* other = entry == "edParam1" ? "edParam2" : "edParam1";
        QCOMPARE(h.Entry(other), QString("typed"));
    }

    void thicknessChoiceChangesNothing()
    {
        MainFrameHarness h;
        h.Choose("cmbThickness", 3);
        QCOMPARE(h.Entry("edParam1"), QString("500.00"));
        QCOMPARE(h.Entry("edParam2"), QString("125.00"));
        QCOMPARE(h.Result(), QString(selvan::DefaultResult));
    }

    // The real window's pixels: the red arch's feet and the navy labels.
    void sketchPixels()
    {
        MainFrameHarness h;
        const QImage image = h.ClientArea()->grab().toImage();
        // grab() scales with the screen's device pixel ratio, so this size and all the coordinates
        // below hold at a ratio of 1.
        QCOMPARE(image.size(), QSize(232, 438));
        QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(5, 5), qRgb(255, 255, 255));
        // The 5 by 5 square around each foot leaves two pixels of play for how the platform draws
        // a thick curve.
        for (const QPoint foot : {QPoint(200, 55), QPoint(32, 55)})
            QVERIFY2(AnyPixel(image, QRect(foot - QPoint(2, 2), QSize(5, 5)), IsRed), "red arch foot");
        // These three areas bound the arch: nothing red left of the left foot, right of the right
        // foot, or below both feet down to the panel's edge. An arc drawn the wrong way round
        // would cross them.
        QVERIFY(!AnyPixel(image, QRect(0, 50, 29, 20), IsRed));
        QVERIFY(!AnyPixel(image, QRect(204, 50, 28, 20), IsRed));
        QVERIFY(!AnyPixel(image, QRect(0, 58, 232, 88), IsRed));
        // The crown of the arch, around (116,12).
        QVERIFY(AnyPixel(image, QRect(114, 10, 5, 4), IsRed));
        for (const QPoint label :
            {QPoint(116, 127), QPoint(167, 87), QPoint(119, 25), QPoint(16, 15), QPoint(49, 94)}) {
            const QString where = QString("label at %1,%2").arg(label.x()).arg(label.y());
            // Ink must start inside this box, while the strips just left of it and just above it
            // stay free. Together the three checks pin the text's top left corner without
            // depending on exact glyph shapes.
            QVERIFY2(AnyPixel(image, QRect(label, QSize(8, 13)), IsNavyInk), qPrintable(where));
            QVERIFY2(!AnyPixel(image, QRect(label - QPoint(4, 0), QSize(4, 13)), IsNavyInk), qPrintable(where));
            QVERIFY2(!AnyPixel(image, QRect(label - QPoint(0, 3), QSize(30, 3)), IsNavyInk), qPrintable(where));
        }
    }

    void aboutBox()
    {
        selvan::TAboutBox about;
        QCOMPARE(about.windowTitle(), QString("О программе"));
        QCOMPARE(about.size(), QSize(288, 111));
        QCOMPARE(about.minimumSize(), about.maximumSize());
        auto* text = about.findChild<QLabel*>("lbAbout");
        // ARCH_VERSION is joined to its neighbours by the compiler, so it has to be defined as a
        // string literal.
        QCOMPARE(text->text(), QString("Trevian SELVAN\nВерсия " ARCH_VERSION "\n\nTrevian, 2026"));
        QCOMPARE(text->pos(), QPoint(120, 8));
        auto* address = about.findChild<QLabel*>("lbURL");
        QCOMPARE(address->text(), QString("trevian.example.org"));
        QCOMPARE(address->pos(), QPoint(120, 88));
        auto* picture = about.findChild<QLabel*>("archIMG");
        // The picture is filled in when the box is shown, so it must be empty before show() and
        // complete straight after it.
        QVERIFY(picture->pixmap().isNull());
        about.show();
        QCOMPARE(picture->pixmap().size(), QSize(105, 97));
        QCOMPARE(picture->geometry(), QRect(8, 8, 105, 97));
    }
};

// Supplies main() with a QApplication, which widgets require. The moc include after it is needed
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(MainFrameTest)
#include "mainframe_test.moc"

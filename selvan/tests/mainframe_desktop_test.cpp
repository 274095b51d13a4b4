#include "aboutbx.h"
#include "desktop_fixtures.h"
#include "mainframe_harness.h"
#include "message_box.h"
#include "qt_russian.h"
#include "monkey_input.h"

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

// What a desktop user expects of the windows whatever the program computes:
// Qt's texts in Russian, the icon, the About box's place, Enter on the button,
// lists that the wheel leaves alone without the focus, and names for a screen reader.
class MainFrameDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void contextMenuInRussian();
    void messageBoxButton();
    void windowIcon_data();
    void windowIcon();
    void aboutBoxAtOnePlace();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();
    void heldEnterPressesOnce();
    void wheelOverList_data();
    void wheelOverList();
    void accessibleNames();
    void sketchDescription();

private:
    QTranslator qtTexts;
};

void MainFrameDesktopTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(selvan::InstallQtRussian(qtTexts));
}

void MainFrameDesktopTest::contextMenuInRussian()
{
    selvan::MainFrameHarness h;
    QCOMPARE(ContextMenuTexts(*h.Child<QLineEdit>("edParam1")), RussianContextMenu);
}

// The solvers' message box keeps its one button "OK" under Qt's Russian texts.
void MainFrameDesktopTest::messageBoxButton()
{
    SeenBox seen;
    CloseNextMessageBox(seen);
    selvan::ShowMessage("пролет не может быть больше 1200 см");
    QCOMPARE(seen.buttons, QStringList({"OK"}));
}

void MainFrameDesktopTest::windowIcon_data()
{
    QTest::addColumn<bool>("themeHasIcon");
    // The window shows its own picture, the one the package installs in the theme, without looking there.
    QTest::newRow("the desktop's theme has another picture of the icon") << true;
    QTest::newRow("the desktop's theme lacks it") << false;
}

void MainFrameDesktopTest::windowIcon()
{
    QFETCH(bool, themeHasIcon);
    const IconThemeInUse theme(themeHasIcon, Qt::magenta, QStringLiteral("org.example.Selvan"));
    const selvan::TMainFrame frame([](const std::string&) {});
    const QImage shown = IconPixels(frame.windowIcon());
    const QImage aboutShown = IconPixels(frame.findChild<selvan::TAboutBox*>("AboutBox")->windowIcon());
    const QImage expected = IconPixels(QIcon(QStringLiteral(":/selvan/icons/48x48/apps/org.example.Selvan.png")));
    QVERIFY(!expected.isNull());
    QCOMPARE(shown, expected);
    QCOMPARE(aboutShown, expected);
}

// Every opening puts the box's client area at the middle of the window's.
void MainFrameDesktopTest::aboutBoxAtOnePlace()
{
    selvan::MainFrameHarness h;
    QList<QRect> places;
    for (int opening = 0; opening < 3; ++opening) {
        QTimer::singleShot(0, [&places] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            places << box->geometry();
            box->close();
        });
        h.Child<QAction>("About1")->trigger();
    }
    QCOMPARE(places.size(), 3);
    QCOMPARE(places[0].center(), h.Frame.geometry().center());
    QCOMPARE(places[1], places[0]);
    QCOMPARE(places[2], places[0]);
}

void MainFrameDesktopTest::enterPressesFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void MainFrameDesktopTest::enterPressesFocusedButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    selvan::MainFrameHarness h;
    h.Choose("cmbParam2", selvan::pkBendRadius);
    h.Child<QLineEdit>("edParam1")->setText("600");
    h.Child<QLineEdit>("edParam2")->setText("400");
    auto* button = h.Child<QPushButton>("btnCalculate");
    button->setFocus();
    QTest::keyClick(button, Qt::Key(key), modifiers);
    QCOMPARE(h.Frame.CurrentArch().BendRadius, 400.0);
    QCOMPARE(h.Frame.DisplayedArch().Span, 600.0);
    QVERIFY(h.Messages.empty());
}

void MainFrameDesktopTest::heldEnterPressesOnce()
{
    selvan::MainFrameHarness h;
    auto* button = h.Child<QPushButton>("btnCalculate");
    button->setFocus();
    QSignalSpy clicks(button, &QPushButton::clicked);
    for (bool repeated : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeated);
        QApplication::sendEvent(button, &press);
    }
    QCOMPARE(clicks.count(), 1);
}

void MainFrameDesktopTest::wheelOverList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("shownIndex"); // after one notch down from the list's first choice
    QTest::newRow("first list without the focus") << "cmbParam1" << false << 0;
    QTest::newRow("second list without the focus") << "cmbParam2" << false << 1;
    QTest::newRow("thickness list without the focus") << "cmbThickness" << false << 0;
    QTest::newRow("first list with the focus") << "cmbParam1" << true << 1;
    QTest::newRow("thickness list with the focus") << "cmbThickness" << true << 1;
}

void MainFrameDesktopTest::wheelOverList()
{
    QFETCH(QString, list);
    QFETCH(bool, focused);
    QFETCH(int, shownIndex);
    selvan::MainFrameHarness h;
    h.Child<QLineEdit>("edParam1")->setText("777");
    h.Child<QLineEdit>("edParam2")->setText("777");
    auto* combo = h.Child<QComboBox>(qPrintable(list));
    if (focused)
        combo->setFocus();
    else
        h.Child<QPushButton>("btnCalculate")->setFocus();
    monkey::TurnWheel(combo, false);
    QCOMPARE(combo->currentIndex(), shownIndex);
    QCOMPARE(combo->hasFocus(), focused);
    if (!focused) {
        QCOMPARE(h.Entry("edParam1"), QStringLiteral("777"));
        QCOMPARE(h.Entry("edParam2"), QStringLiteral("777"));
    }
}

void MainFrameDesktopTest::accessibleNames()
{
    selvan::MainFrameHarness h;
    const auto spoken = [&h] {
        QStringList names;
        for (const char* control : {"edParam1", "edParam2", "btnCalculate"})
            names << QAccessible::queryAccessibleInterface(h.Child<QWidget>(control))->text(QAccessible::Name);
        return names;
    };
    QCOMPARE(spoken(), QStringList({"пролет", "высота", "Считать!"}));
    h.Choose("cmbParam2", selvan::pkBendRadius);
    QCOMPARE(spoken(), QStringList({"пролет", "радиус изгиба", "Считать!"}));

    // The lists' names, and the labels that stand for them where Qt names a list by its chosen item.
    QStringList listNames;
    for (const char* list : {"cmbParam1", "cmbParam2", "cmbThickness"})
        listNames << h.Child<QComboBox>(list)->accessibleName();
    QCOMPARE(listNames, QStringList({"величина 1", "величина 2", "толщина / критический радиус"}));
    const auto label = [&h](const char* list) {
        const auto relations =
            QAccessible::queryAccessibleInterface(h.Child<QWidget>(list))->relations(QAccessible::Label);
        return relations.isEmpty() ? QString() : relations.first().first->text(QAccessible::Name);
    };
    QCOMPARE(label("cmbParam1"), QStringLiteral("величина"));
    QCOMPARE(label("cmbThickness"), QStringLiteral("толщина / критический радиус"));
}

// The sketch says what the result box says, after a calculation and after a refusal alike.
void MainFrameDesktopTest::sketchDescription()
{
    selvan::MainFrameHarness h;
    QAccessibleInterface* sketch = QAccessible::queryAccessibleInterface(h.ClientArea());
    QCOMPARE(sketch->text(QAccessible::Name), QStringLiteral("эскиз арки"));
    QCOMPARE(sketch->text(QAccessible::Description), QString::fromUtf8(selvan::DefaultResult));
    h.Choose("cmbParam2", selvan::pkBendRadius);
    h.Calculate("600", "400");
    QVERIFY(h.Result().contains("радиус изгиба = 400.00см"));
    QCOMPARE(sketch->text(QAccessible::Description), h.Result());
    h.Calculate("1300", "400");
    QCOMPARE(h.Messages.size(), 1u);
    QVERIFY(h.Result().contains("радиус изгиба = 400.00см"));
    QCOMPARE(sketch->text(QAccessible::Description), h.Result());
}

QTEST_MAIN(MainFrameDesktopTest)
#include "mainframe_desktop_test.moc"

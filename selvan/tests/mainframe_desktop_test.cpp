#include "aboutbx.h"
#include "desktop_fixtures.h"
#include "mainframe_harness.h"
#include "message_box.h"
#include "qt_russian.h"
#include "monkey_input.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QGroupBox>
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
// the keypad's decimal key, lists that the wheel leaves alone without the focus,
// and names for a screen reader.
class MainFrameDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void contextMenuInRussian();
    void messageBoxButton();
    void windowIcon_data();
    void windowIcon();
    void aboutBoxAtOnePlace();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();
    void heldEnterPressesOnce();
    void keypadDecimalKey_data();
    void keypadDecimalKey();
    void wheelOverList_data();
    void wheelOverList();
    void accessibleNames();
    void listsSpeakChosenItem_data();
    void listsSpeakChosenItem();
    void resultSaidOnce_data();
    void resultSaidOnce();
    void aboutPictureName();
    void sketchDescription();
    void resultReadLineByLine();
    void aboutBoxReachable();
    void closedListsFocusOrShowNoItem();

private:
    // A member rather than a local of initTestCase, because a destroyed translator is removed from
    // the application and its texts would go with it.
    QTranslator qtTexts;
};

void MainFrameDesktopTest::initTestCase()
{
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
    // Set up before the box is shown, as nothing after the ShowMessage call could close it.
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
        // Queued before the action is triggered, so that it runs in the box's own event loop,
        // notes the geometry and closes the box, which lets trigger() return.
        QTimer::singleShot(0, [&places] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            places << box->geometry();
            box->close();
        });
        h.Child<QAction>("About1")->trigger();
    }
    // A failed check inside the timer leaves only the lambda, so a missing box shows up here as a
    // short list, before the list is indexed.
    QCOMPARE(places.size(), 3);
    // geometry() excludes the window manager's frame, so these are the centres of the client
    // areas.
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
    // Chosen before the entries are filled, because choosing a kind writes its current value into
    // the entry and would replace the "400".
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
    // One real press followed by two auto-repeats, as a held key sends them. No release is sent,
    // so the single click must come from the first press.
    for (bool repeated : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeated);
        QApplication::sendEvent(button, &press);
    }
    QCOMPARE(clicks.count(), 1);
}

void MainFrameDesktopTest::keypadDecimalKey_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("typed");
    const QLocale point(QLocale::English, QLocale::UnitedStates);
    const QLocale comma(QLocale::Russian, QLocale::Russia);
    const Qt::KeyboardModifiers keypad(Qt::KeypadModifier);
    // clang-format off
    QTest::newRow("comma locale, keypad point") << comma << "edParam1" << int(Qt::Key_Period) << keypad << "12,5";
    QTest::newRow("comma locale, keypad comma") << comma << "edParam2" << int(Qt::Key_Comma) << keypad << "12,5";
    QTest::newRow("point locale, keypad comma") << point << "edParam2" << int(Qt::Key_Comma) << keypad << "12.5";
    QTest::newRow("point locale, keypad point") << point << "edParam1" << int(Qt::Key_Period) << keypad << "12.5";
    QTest::newRow("comma locale, main point key") << comma << "edParam1" << int(Qt::Key_Period) << Qt::KeyboardModifiers() << "12.5";
    QTest::newRow("point locale, main comma key") << point << "edParam2" << int(Qt::Key_Comma) << Qt::KeyboardModifiers() << "12,5";
    // clang-format on
}

// The keypad's decimal key types the locale's separator whatever the keyboard
// layout puts on it; the main keys type what they show.
void MainFrameDesktopTest::keypadDecimalKey()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, entry);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, typed);
    QLocale::setDefault(locale);
    selvan::MainFrameHarness h;
    auto* edit = h.Child<QLineEdit>(qPrintable(entry));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key(key), modifiers);
    QTest::keyClick(edit, Qt::Key_5, modifiers);
    QCOMPARE(edit->text(), typed);
}

void MainFrameDesktopTest::wheelOverList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("shownIndex"); // after one notch down from the list's first choice
    QTest::newRow("first list without the focus") << "cmbParam1" << false << 0;
    // The second list starts at index 1, the height, so an untouched list shows 1 here and not 0.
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
    // 777 serves as a marker: a changed list would overwrite its entry with the current value of
    // the new kind, so a surviving 777 shows that no choice was made. With the focus the choice
    // does change, and the entries go unchecked.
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
    // Each entry names its unit, which the heading above the entries gives for lengths only.
    const auto units = [&h] {
        return QStringList{h.Child<QWidget>("edParam1")->accessibleDescription(),
            h.Child<QWidget>("edParam2")->accessibleDescription()};
    };
    QCOMPARE(spoken(), QStringList({"пролет", "высота", "Считать!"}));
    QCOMPARE(units(), QStringList({"в сантиметрах", "в сантиметрах"}));
    h.Choose("cmbParam2", selvan::pkBendRadius);
    QCOMPARE(spoken(), QStringList({"пролет", "радиус изгиба", "Считать!"}));
    h.Choose("cmbParam1", selvan::pkTangentAngle);
    QCOMPARE(spoken(), QStringList({"угол касательной", "радиус изгиба", "Считать!"}));
    QCOMPARE(units(), QStringList({"в градусах", "в сантиметрах"}));
    // The box's caption has a blank on each side to stand clear of its frame; a reader would say them.
    QCOMPARE(QAccessible::queryAccessibleInterface(h.Child<QGroupBox>("grResult"))->text(QAccessible::Name),
        QStringLiteral("результат"));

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
    QCOMPARE(label("cmbParam2"), QStringLiteral("величина 2"));
    QCOMPARE(label("cmbThickness"), QStringLiteral("толщина / критический радиус"));
}

void MainFrameDesktopTest::listsSpeakChosenItem_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("item"); // -1 for the one chosen at start
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("first list at start") << "cmbParam1" << -1 << "величина 1"
                                         << "пролет";
    QTest::newRow("first list, arc length chosen") << "cmbParam1" << int(selvan::pkArcLength) << "величина 1"
                                                   << "длина дуги";
    QTest::newRow("second list, angle chosen") << "cmbParam2" << int(selvan::pkTangentAngle) << "величина 2"
                                               << "угол касательной";
    QTest::newRow("thickness list, last row chosen") << "cmbThickness" << 5 << "толщина / критический радиус"
                                                     << "25мм / 437см";
}

// A list is read by its name and its chosen item, which Orca takes from the list's text where it
// finds no selection; the item is selected whole, as Orca speaks a new one that arrives selected.
void MainFrameDesktopTest::listsSpeakChosenItem()
{
#if !defined(Q_OS_UNIX) || QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QSKIP("Qt's own list names itself by its label and speaks its item here");
#endif
    QFETCH(QString, list);
    QFETCH(int, item);
    QFETCH(QString, name);
    QFETCH(QString, value);
    selvan::MainFrameHarness h;
    if (item >= 0)
        h.Choose(qPrintable(list), item);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(h.Child<QComboBox>(qPrintable(list)));
    QCOMPARE(accessible->role(), QAccessible::ComboBox);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->text(QAccessible::Value), value);
    QVERIFY(accessible->state().expandable);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), value);
    h.Child<QComboBox>(qPrintable(list))->setFocus();
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(text->selectionCount(), 1);
    QCOMPARE(std::pair(start, end), std::pair(0, int(value.size())));
    // Unfocused, it has nothing selected, or Orca's where-am-I in an entry would read the lists' items.
    h.Child<QLineEdit>("edParam1")->setFocus();
    text->selection(0, &start, &end);
    QCOMPARE(text->selectionCount(), 0);
    QCOMPARE(std::pair(start, end), std::pair(0, 0));
    // The open list stays the list's child, as it is in Qt's own.
    QCOMPARE(accessible->childCount(), 1);
    QCOMPARE(accessible->child(0)->role(), QAccessible::List);
}

void MainFrameDesktopTest::resultSaidOnce_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("said"); // empty when nothing is to be said
    QTest::newRow("span 600, radius 400") << "600"
                                          << "400"
                                          << "длина дуги = 678.45см, угол касательной = 48.59 гр.";
    QTest::newRow("span beyond its limit, refused") << "1300"
                                                    << "400"
                                                    << "";
    // The entry goes blank without a message; the reader is told.
    QTest::newRow("an entry that is no number") << "abc"
                                                << "400"
                                                << "пролет: не число, поле очищено";
    QTest::newRow("the second entry left empty") << "600"
                                                 << ""
                                                 << "радиус изгиба: не число, поле очищено";
}

// What a calculation found is said by a notification that takes no focus: the first line and
// the angle, as the result box shows them; a refusal has its message box and says nothing else, and an
// entry emptied for what it held is said to be emptied.
void MainFrameDesktopTest::resultSaidOnce()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, said);
    selvan::MainFrameHarness h;
    auto* announcer = h.Child<QWidget>("Announcer");
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcer);
    QCOMPARE(notification->role(), QAccessible::Notification);
    QVERIFY(!notification->state().focusable);
    h.Choose("cmbParam2", selvan::pkBendRadius);
    h.Calculate(first, second);
    QCOMPARE(notification->text(QAccessible::Name), said);
    QCOMPARE(notification->valueInterface()->currentValue().toString(), said);
    if (said.startsWith(QStringLiteral("длина дуги")))
        QVERIFY(h.Result().startsWith(said.section(QLatin1Char(','), 0, 0)));
    QCOMPARE(QApplication::focusWidget(), h.Child<QWidget>("btnCalculate"));
    QVERIFY(announcer->isHidden());
}

void MainFrameDesktopTest::aboutPictureName()
{
    selvan::MainFrameHarness h;
    auto* picture = h.Frame.findChild<selvan::TAboutBox*>("AboutBox")->findChild<QLabel*>("archIMG");
    QCOMPARE(QAccessible::queryAccessibleInterface(picture)->text(QAccessible::Name), QStringLiteral("арочный навес"));
}

// The sketch is an image that the keys reach, described by the dimensions it draws, after a calculation
// and after a refusal alike; the result box reads line by line.
void MainFrameDesktopTest::sketchDescription()
{
    selvan::MainFrameHarness h;
    QAccessibleInterface* sketch = QAccessible::queryAccessibleInterface(h.Child<QWidget>("imgSketch"));
    QCOMPARE(sketch->role(), QAccessible::Graphic);
    QVERIFY(sketch->state().focusable);
    QCOMPARE(sketch->text(QAccessible::Name), QStringLiteral("эскиз арки"));
    QCOMPARE(sketch->text(QAccessible::Description),
        QStringLiteral("пролет 500.00см, радиус изгиба 312.50см, высота 125.00см, длина дуги 579.56см, угол "
                       "касательной 53.13"));
    h.Choose("cmbParam2", selvan::pkBendRadius);
    h.Calculate("600", "400");
    const QString solved = QStringLiteral(
        "пролет 600.00см, радиус изгиба 400.00см, высота 135.42см, длина дуги 678.45см, угол касательной 48.59");
    QCOMPARE(sketch->text(QAccessible::Description), solved);
    h.Calculate("1300", "400");
    QCOMPARE(h.Messages.size(), 1u);
    QCOMPARE(sketch->text(QAccessible::Description), solved);
}

void MainFrameDesktopTest::resultReadLineByLine()
{
    selvan::MainFrameHarness h;
    h.Frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.Frame));
    auto* result = h.Child<QLabel>("cpResult");
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(result);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("результат"));
    QVERIFY(box->state().readOnly && box->state().multiLine && box->state().focusable);
    QAccessibleTextInterface* text = box->textInterface();
    QVERIFY(text);
    h.Child<QWidget>("edParam2")->setFocus();
    QTest::keyClick(h.Child<QWidget>("edParam2"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), result);
    const auto lineAtCaret = [text] {
        int start = 0, end = 0;
        return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed();
    };
    QCOMPARE(lineAtCaret(), QStringLiteral("длина дуги = 579.56см"));
    QTest::keyClick(result, Qt::Key_Down);
    QCOMPARE(lineAtCaret(), QStringLiteral("высота дуги = 125.00см"));
    QTest::keyClick(result, Qt::Key_End);
    QCOMPARE(lineAtCaret(), QStringLiteral("угол касательной = 53.13 гр."));
    QTest::keyClick(result, Qt::Key_Down);
    QCOMPARE(lineAtCaret(), QStringLiteral("угол касательной = 53.13 гр."));
    QTest::keyClick(result, Qt::Key_Up);
    QCOMPARE(lineAtCaret(), QStringLiteral("радиус изгиба = 312.50см"));
    QTest::keyClick(result, Qt::Key_Home);
    QCOMPARE(lineAtCaret(), QStringLiteral("длина дуги = 579.56см"));
}

// The About box, which has no button, has its picture and its texts as stops for the keys.
void MainFrameDesktopTest::aboutBoxReachable()
{
    selvan::MainFrameHarness h;
    auto* about = h.Frame.findChild<selvan::TAboutBox*>("AboutBox");
    QStringList stops;
    for (const char* name : {"archIMG", "lbAbout", "lbURL"})
        if (about->findChild<QWidget*>(QLatin1String(name))->focusPolicy() & Qt::TabFocus)
            stops << QLatin1String(name);
    QCOMPARE(stops, QStringList({"archIMG", "lbAbout", "lbURL"}));
}

// A closed list's items are neither focused, current nor showing, whichever item is chosen, so that the
// tree shows one object focused, the one that has the keys, and nothing that is not on the screen; opened,
// the list starts on the chosen item and shows them all, and Enter there chooses the item the keys moved to.
void MainFrameDesktopTest::closedListsFocusOrShowNoItem()
{
    selvan::MainFrameHarness h;
    h.Choose("cmbParam2", selvan::pkBendRadius);
    h.Child<QComboBox>("cmbThickness")->setCurrentIndex(3);
    for (const char* name : {"cmbParam1", "cmbParam2", "cmbThickness"}) {
        auto* list = h.Child<QComboBox>(name);
        const int chosen = list->currentIndex();
        QAccessibleInterface* neverOpened = QAccessible::queryAccessibleInterface(list->view());
        for (int row = 0; row < neverOpened->childCount(); ++row)
            QVERIFY2(neverOpened->child(row)->state().invisible, name);
        for (const bool enter : {false, true}) {
            list->showPopup();
            QTRY_VERIFY(list->view()->isVisible());
            QCOMPARE(list->view()->currentIndex().row(), list->currentIndex());
            // Open, it shows every item: laid out whole again, whatever size it had while closed.
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(list->view());
            for (int row = 0; row < shown->childCount(); ++row)
                QVERIFY2(!shown->child(row)->state().invisible, name);
            if (enter) {
                QTest::keyClick(list->view(), Qt::Key_Down);
                QTest::keyClick(list->view(), Qt::Key_Return);
            } else {
                list->hidePopup();
            }
            QTRY_VERIFY(!list->view()->isVisible());
            QCOMPARE(list->currentIndex(), enter ? chosen + 1 : chosen);
            QTRY_VERIFY(!list->view()->currentIndex().isValid());
            QAccessibleInterface* items = QAccessible::queryAccessibleInterface(list->view());
            QCOMPARE(items->childCount(), list->count());
            for (int row = 0; row < items->childCount(); ++row) {
                QVERIFY2(!items->child(row)->state().focused, name);
                QVERIFY2(items->child(row)->state().invisible, name);
            }
        }
    }
}

QTEST_MAIN(MainFrameDesktopTest)
#include "mainframe_desktop_test.moc"

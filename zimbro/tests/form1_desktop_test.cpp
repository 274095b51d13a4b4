#include "desktop_fixtures.h"
#include "form1_harness.h"
#include "qt_russian.h"

#include <QAccessible>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <cmath>

namespace {

// The device pixels that a rectangle of units covers, each at least in part.
QRect DevicePixels(QRect units, qreal ratio)
{
    const auto first = [ratio](int unit) { return int(std::floor(unit * ratio)); };
    const auto last = [ratio](int unit) { return int(std::ceil((unit + 1) * ratio)) - 1; };
    return {QPoint(first(units.left()), first(units.top())), QPoint(last(units.right()), last(units.bottom()))};
}

// Whether every line of pixels across the strip, all along it, holds a pixel of at most the given grey.
bool EveryLineCrosses(const QImage& shot, QRect strip, Qt::Orientation along, int greyAtMost)
{
    const bool horizontal = along == Qt::Horizontal;
    const int length = horizontal ? strip.width() : strip.height();
    const int depth = horizontal ? strip.height() : strip.width();
    for (int at = 0; at < length; ++at) {
        bool crosses = false;
        for (int across = 0; across < depth; ++across) {
            const QPoint pixel = strip.topLeft() + (horizontal ? QPoint(at, across) : QPoint(across, at));
            crosses = crosses || qGray(shot.pixel(pixel)) <= greyAtMost;
        }
        if (!crosses)
            return false;
    }
    return true;
}

// What a label on this screen hands back for the picture file shown at the given device pixel ratio. From
// Qt 6.11 on a label's pixmap comes back drawn again at the screen's own ratio, so the picture that the form
// chose is told by what a label given that picture hands back, not by the file's pixels.
QPixmap AsShownByLabel(const QString& file, qreal ratio)
{
    QPixmap picture(file);
    picture.setDevicePixelRatio(ratio);
    QLabel label;
    label.setPixmap(picture);
    return label.pixmap();
}

} // namespace

// What a desktop user expects of the window whatever the program computes:
// Qt's texts in Russian, the icon, the place on the screen, Enter on a button,
// pictures as sharp as the screen, names and roles for a screen reader and whole frames.
// It runs on a plain screen and at device pixel ratios of 1.25, 1.5, 1.75 and 2.
class Form1DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void contextMenuInRussian();
    void messageBoxButton();
    void windowIcon_data();
    void windowIcon();
    void opensCentred();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();
    void heldEnterPressesOnce();
    void sharpPictures_data();
    void sharpPictures();
    void startPicture();
    void accessibleNames_data();
    void accessibleNames();
    void boxesNameTheirUnits();
    void resultBoxesReadOnly();
    void screenReaderEditsAsTyping_data();
    void screenReaderEditsAsTyping();
    void said_data();
    void said();
    void pictureSaysWhatItShows_data();
    void pictureSaysWhatItShows();
    void windowSpeaksAsWindow();
    void framesWhole_data();
    void framesWhole();

private:
    // A member, because Qt keeps only a pointer to an installed translator and the texts must last
    // through the later slots.
    QTranslator qtTexts;
};

void Form1DesktopTest::initTestCase()
{
    // Qt Test runs this slot before the others and skips them if it fails, so no form is tested
    // without the Russian setting.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QVERIFY(zimbro::InstallQtRussian(qtTexts));
}

void Form1DesktopTest::contextMenuInRussian()
{
    Form1Harness harness;
    QCOMPARE(ContextMenuTexts(*harness.Box("Text1")), RussianContextMenu);
}

// The form's own message box keeps its one button "OK" under Qt's Russian texts.
void Form1DesktopTest::messageBoxButton()
{
    // A bare form, since the harness would record the message and no real box would open.
    zimbro::Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    SeenBox seen;
    // Arranged before the click, because a modal box holds mouseClick until something closes it.
    CloseNextMessageBox(seen);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    QCOMPARE(seen.title, QStringLiteral("Нет исходных данных!"));
    QCOMPARE(seen.buttons, QStringList({"OK"}));
}

void Form1DesktopTest::windowIcon_data()
{
    QTest::addColumn<bool>("themeHasIcon");
    // The window shows its own picture, the one the package installs in the theme, without looking there.
    QTest::newRow("the desktop's theme has another picture of the icon") << true;
    QTest::newRow("the desktop's theme lacks it") << false;
}

void Form1DesktopTest::windowIcon()
{
    QFETCH(bool, themeHasIcon);
    const IconThemeInUse theme(themeHasIcon, Qt::magenta, QStringLiteral("org.example.Zimbro"));
    const zimbro::Form1 form;
    const QImage shown = IconPixels(form.windowIcon());
    const QImage expected = IconPixels(QIcon(QStringLiteral(":/zimbro/icons/48x48/apps/org.example.Zimbro.png")));
    QVERIFY(!expected.isNull());
    QCOMPARE(shown, expected);
}

void Form1DesktopTest::opensCentred()
{
    Form1Harness harness;
    // The offscreen desktop's frame of one device pixel may shift the window by as much.
    const QPoint offCentre = harness.form.geometry().center() - harness.form.screen()->availableGeometry().center();
    // The length is the sum of both offsets: one pixel off each way gives 1 + 1 = 2 and passes,
    // while 2 and 1 give 3 and fail.
    QVERIFY2(offCentre.manhattanLength() <= 2,
        qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
}

void Form1DesktopTest::enterPressesFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    for (const char* button : {"Command1", "Command2", "Command3"}) {
        // QFETCH needs the exact type of the column, hence the cast: a bare Qt::Key_Return is an
        // enum and not an int.
        QTest::addRow("%s, Enter", button) << button << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::addRow("%s, keypad Enter", button)
            << button << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
}

void Form1DesktopTest::enterPressesFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Form1Harness harness(PicturesFrom(shippedPictures));
    auto* control = harness.Find<QPushButton>(qPrintable(button));
    control->setFocus();
    // Counting starts after the focus is set, so the one click expected can only come from the
    // key.
    QSignalSpy clicks(control, &QPushButton::clicked);
    QTest::keyClick(control, Qt::Key(key), modifiers);
    QCOMPARE(clicks.count(), 1);
    // Messages go to the harness and open no dialog, so the focus has no reason to leave the
    // button.
    QCOMPARE(QApplication::focusWidget(), control);
}

void Form1DesktopTest::heldEnterPressesOnce()
{
    Form1Harness harness(PicturesFrom(shippedPictures));
    auto* button = harness.Find<QPushButton>("Command3");
    button->setFocus();
    QSignalSpy clicks(button, &QPushButton::clicked);
    // One press and two auto-repeats with no release between them, as a held key sends them;
    // keyClick would release the key each time.
    for (bool repeated : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeated);
        QApplication::sendEvent(button, &press);
    }
    QCOMPARE(clicks.count(), 1);
    // The caption changes with each press. Two presses would bring the first one back, but three
    // would end here too, so the count above is needed as well.
    QCOMPARE(button->text(), QStringLiteral("Рисунок"));
}

void Form1DesktopTest::sharpPictures_data()
{
    QTest::addColumn<QString>("workingPlain"); // the working folder's formulas.gif; empty for none
    QTest::addColumn<QString>("workingSharp"); // its formulas@2x.gif
    QTest::addColumn<QString>("shownOnPlainScreen");
    QTest::addColumn<QString>("shownOnSharpScreen");
    const QString red = testPictures + "/red.gif";
    const QString sharp = testPictures + "/sharp.gif";
    const QString broken = testPictures + "/broken.gif";
    const QString shippedPlain = shippedPictures + "/formulas.gif";
    const QString shippedSharp = shippedPictures + "/formulas@2x.gif";
    // clang-format off
    QTest::newRow("both in the working folder") << red << sharp << red << sharp;
    QTest::newRow("only the plain file in the working folder") << red << "" << red << red;
    // A lone sharp file is not scaled down for a plain screen, which gets the shipped plain
    // picture instead.
    QTest::newRow("only the sharp file in the working folder") << "" << sharp << shippedPlain << sharp;
    // The broken file is passed over for its plain neighbour, not for the shipped sharp one.
    QTest::newRow("a broken sharp file in the working folder") << red << broken << red << red;
    QTest::newRow("the shipped pictures") << "" << "" << shippedPlain << shippedSharp;
    // clang-format on
}

void Form1DesktopTest::sharpPictures()
{
    QFETCH(QString, workingPlain);
    QFETCH(QString, workingSharp);
    QFETCH(QString, shownOnPlainScreen);
    QFETCH(QString, shownOnSharpScreen);
    WorkingFolder working;
    if (!workingPlain.isEmpty())
        working.Put(workingPlain, "formulas.gif");
    if (!workingSharp.isEmpty())
        working.Put(workingSharp, "formulas@2x.gif");
    Form1Harness harness(PicturesFrom(shippedPictures));
    const bool sharpScreen = harness.form.devicePixelRatioF() > 1;
    const QString expected = sharpScreen ? shownOnSharpScreen : shownOnPlainScreen;

    harness.Click("Command3");
    const QPixmap shown = harness.Find<QLabel>("Picture1")->pixmap();
    const QPixmap reference =
        AsShownByLabel(expected, expected.contains("sharp") || expected.contains("@2x") ? 2.0 : 1.0);
    QCOMPARE(Comparable(shown.toImage()), Comparable(reference.toImage()));
    QCOMPARE(shown.devicePixelRatio(), reference.devicePixelRatio());
    QVERIFY(harness.messages.empty());
}

void Form1DesktopTest::startPicture()
{
    Form1Harness harness;
    const bool sharpScreen = harness.form.devicePixelRatioF() > 1;
    const QPixmap shown = harness.Find<QLabel>("Picture1")->pixmap();
    const QPixmap reference =
        AsShownByLabel(shippedPictures + (sharpScreen ? "/picture@2x.gif" : "/picture.gif"), sharpScreen ? 2.0 : 1.0);
    QCOMPARE(Comparable(shown.toImage()), Comparable(reference.toImage()));
    QCOMPARE(shown.devicePixelRatio(), reference.devicePixelRatio());
    // Drawn again at the screen's ratio the size is that ratio's nearest.
    QCOMPARE(shown.deviceIndependentSize().toSize(), QSize(269, 429));
}

void Form1DesktopTest::accessibleNames_data()
{
    QTest::addColumn<int>("mode");          // -1 for none chosen
    QTest::addColumn<QStringList>("names"); // List1, Text1 to Text6, Command1 to Command3
    const QStringList buttons{"Посчитать", "Печать", "Формулы"};
    // Without the blanks that place the captions on the form.
    QTest::newRow("at start-up") << -1
                                 << QStringList{"Что задано:", "a =", "h =", "Угол запила =", "L =", "R =", "b ="} +
                                        buttons;
    QTest::newRow("R, h chosen") << 3
                                 << QStringList{"Что задано:", "R =", "h =", "Угол запила =", "L =", "a =", "b ="} +
                                        buttons;
}

void Form1DesktopTest::accessibleNames()
{
    QFETCH(int, mode);
    QFETCH(QStringList, names);
    Form1Harness harness;
    if (mode >= 0)
        harness.SelectMode(mode);
    QStringList spoken;
    // The order must be that of the names column, as the two lists are compared place by place.
    for (const char* control :
        {"List1", "Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Command1", "Command2", "Command3"}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(harness.Find(control));
        QVERIFY(accessible);
        spoken << accessible->text(QAccessible::Name);
    }
    QCOMPARE(spoken, names);
}

void Form1DesktopTest::pictureSaysWhatItShows_data()
{
    QTest::addColumn<int>("presses"); // of Command3
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("described"); // words the description holds
    const QString drawing = QStringLiteral("Рисунок арки");
    const QString formulas = QStringLiteral("Формулы расчета");
    QTest::newRow("at start-up, the drawing") << 0 << drawing << "a — хорда дуги";
    QTest::newRow("after a press, the formulas, written out") << 1 << formulas << "R = h / 2 + a² / (8 · h)";
    QTest::newRow("after two, the drawing again") << 2 << drawing << "a — хорда дуги";
}

void Form1DesktopTest::boxesNameTheirUnits()
{
    Form1Harness harness;
    QStringList units;
    for (const char* box : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"})
        units << QAccessible::queryAccessibleInterface(harness.Find(box))->text(QAccessible::Description);
    QCOMPARE(units, QStringList({"мм", "мм", "в градусах", "мм", "мм", "мм"}));
}

// A result box can be read, its text selected and copied, but not edited; the inputs can.
void Form1DesktopTest::resultBoxesReadOnly()
{
    Form1Harness harness;
    harness.Calculate(0, "1000", "250");
    for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"}) {
        const bool result = QByteArray(name) >= "Text3";
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(harness.Find(name));
        QCOMPARE(box->state().readOnly, result);
        QCOMPARE(box->state().editable, !result);
        QVERIFY(box->state().selectableText);
        QAccessibleTextInterface* text = box->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), harness.Box(name)->text());
        QCOMPARE(box->text(QAccessible::Value), harness.Box(name)->text());
        text->setSelection(0, 0, 1);
        QCOMPARE(harness.Box(name)->selectedText(), harness.Box(name)->text().left(1));
        QCOMPARE(text->selectionCount(), 1);
    }
}

void Form1DesktopTest::screenReaderEditsAsTyping_data()
{
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("then"); // Text1 afterwards, which held 10
    QTest::newRow("digits") << "25"
                            << "2510";
    QTest::newRow("a letter among digits") << "2a"
                                           << "10";
    QTest::newRow("a decimal comma") << "2,5"
                                     << "10";
    QTest::newRow("a minus") << "-2"
                             << "10";
}

// A screen reader's edit of an input goes in only where typing it would; a result box takes none.
void Form1DesktopTest::screenReaderEditsAsTyping()
{
    QFETCH(QString, inserted);
    QFETCH(QString, then);
    Form1Harness harness;
    harness.Box("Text1")->setText("10");
    QAccessibleEditableTextInterface* input =
        QAccessible::queryAccessibleInterface(harness.Find("Text1"))->editableTextInterface();
    QVERIFY(input);
    input->insertText(0, inserted);
    QCOMPARE(harness.Box("Text1")->text(), then);
    QVERIFY(!QAccessible::queryAccessibleInterface(harness.Find("Text3"))->editableTextInterface());
}

void Form1DesktopTest::said_data()
{
    QTest::addColumn<QString>("height");     // typed into Text2 before Command1, none for no press
    QTest::addColumn<int>("picturePresses"); // of Command3 afterwards
    QTest::addColumn<QString>("line");       // said last; empty for nothing said
    QTest::newRow("a calculation") << "250" << 0 << "Угол запила = 72 в градусах, L = 1159 мм";
    QTest::newRow("a refused calculation") << "0" << 0 << "";
    QTest::newRow("the formulas shown") << "" << 1 << "Формулы расчета";
    QTest::newRow("the drawing shown again") << "" << 2 << "Рисунок арки";
}

// The results and the picture switch are said by a notification that takes no focus; a refused
// calculation has its message box and says nothing else.
void Form1DesktopTest::said()
{
    QFETCH(QString, height);
    QFETCH(int, picturePresses);
    QFETCH(QString, line);
    Form1Harness harness(PicturesFrom(shippedPictures));
    QWidget* announcer = harness.Find("Announcer");
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcer);
    QCOMPARE(notification->role(), QAccessible::Notification);
    QVERIFY(!notification->state().focusable);
    QWidget* focused = QApplication::focusWidget();
    if (!height.isEmpty()) {
        harness.Type("Text1", "1000");
        focused = harness.Box("Text2");
        focused->setFocus();
        harness.Type("Text2", height + QLatin1Char('\r'));
        QCOMPARE(harness.messages.size(), line.isEmpty() ? 1u : 0u);
    }
    for (int press = 0; press < picturePresses; ++press) {
        harness.Click("Command3");
        focused = harness.Find("Command3");
    }
    QCOMPARE(notification->text(QAccessible::Name), line);
    QCOMPARE(notification->valueInterface()->currentValue().toString(), line);
    QCOMPARE(QApplication::focusWidget(), focused);
    QVERIFY(announcer->isHidden());
}

// The picture is the first stop of the focus; a screen reader names it and describes it by what it shows.
void Form1DesktopTest::pictureSaysWhatItShows()
{
    QFETCH(int, presses);
    QFETCH(QString, name);
    QFETCH(QString, described);
    Form1Harness harness(PicturesFrom(shippedPictures));
    for (int press = 0; press < presses; ++press)
        harness.Click("Command3");
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(harness.Find("Picture1"));
    QVERIFY(picture);
    QCOMPARE(picture->text(QAccessible::Name), name);
    const QString description = picture->text(QAccessible::Description);
    QVERIFY2(description.contains(described), qPrintable(description));
}

// Announced as a window with its title, not as an unnamed filler.
void Form1DesktopTest::windowSpeaksAsWindow()
{
    Form1Harness harness;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&harness.form);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Расчет арок"));
    // The program is listed by the name it shows, which the desktop does not know it by.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Расчет арок"));
    QCOMPARE(QAccessible::queryAccessibleInterface(qApp)->text(QAccessible::Name), QStringLiteral("Расчет арок"));
}

void Form1DesktopTest::framesWhole_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("inward"); // device pixels inside the outermost unit where the outline may stand
    for (const char* control : {"List1", "Text1", "Text2", "Text3", "Text4", "Text5", "Text6"})
        QTest::newRow(control) << control << 0;
    // The buttons' outline is the style's own, which Qt 6.11 places by its own rounding one device pixel
    // inside at some scales; what matters is that nothing covers it.
    for (const char* control : {"Command1", "Command2", "Command3"})
        QTest::newRow(control) << control << 1;
}

// The four sides of a control's outline show along their whole length, each within the device pixels of the
// control's outermost unit: a child painted over the outline, or an outline drawn a device pixel inside the
// child's edge, leaves a gap on a screen of a fractional scale.
void Form1DesktopTest::framesWhole()
{
    QFETCH(QString, control);
    QFETCH(int, inward);
    Form1Harness harness;
    const QRect place = harness.Find(qPrintable(control))->geometry();
    const QImage shot = Comparable(harness.form.grab().toImage());
    const qreal ratio = harness.form.devicePixelRatioF();
    // The outline is darker than the form's background, and the background darker than any control's inside.
    const int outlineAtMost = qGray(harness.form.palette().color(QPalette::Window).rgb()) - 16;
    constexpr int corner = 3; // the rounded corners are left out
    const int length = place.width() - 2 * corner, height = place.height() - 2 * corner;
    const QRect top(place.left() + corner, place.top(), length, 1);
    const QRect left(place.left(), place.top() + corner, 1, height);
    const QRect bottom = top.translated(0, place.height() - 1), right = left.translated(place.width() - 1, 0);
    QVERIFY(EveryLineCrosses(shot, DevicePixels(top, ratio).adjusted(0, 0, 0, inward), Qt::Horizontal, outlineAtMost));
    QVERIFY(
        EveryLineCrosses(shot, DevicePixels(bottom, ratio).adjusted(0, -inward, 0, 0), Qt::Horizontal, outlineAtMost));
    QVERIFY(EveryLineCrosses(shot, DevicePixels(left, ratio).adjusted(0, 0, inward, 0), Qt::Vertical, outlineAtMost));
    QVERIFY(EveryLineCrosses(shot, DevicePixels(right, ratio).adjusted(-inward, 0, 0, 0), Qt::Vertical, outlineAtMost));
}

QTEST_MAIN(Form1DesktopTest)
#include "form1_desktop_test.moc"

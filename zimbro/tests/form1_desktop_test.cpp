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

// What a desktop user expects of the window whatever the program computes:
// Qt's texts in Russian, the icon, the place on the screen, Enter on a button,
// pictures as sharp as the screen and names for a screen reader. It runs once
// on a plain screen and once at a device pixel ratio of 2.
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

private:
    QTranslator qtTexts;
};

void Form1DesktopTest::initTestCase()
{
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
    zimbro::Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    SeenBox seen;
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
    QVERIFY2(offCentre.manhattanLength() <= 2,
        qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
}

void Form1DesktopTest::enterPressesFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    for (const char* button : {"Command1", "Command2", "Command3"}) {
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
    QSignalSpy clicks(control, &QPushButton::clicked);
    QTest::keyClick(control, Qt::Key(key), modifiers);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(QApplication::focusWidget(), control);
}

void Form1DesktopTest::heldEnterPressesOnce()
{
    Form1Harness harness(PicturesFrom(shippedPictures));
    auto* button = harness.Find<QPushButton>("Command3");
    button->setFocus();
    QSignalSpy clicks(button, &QPushButton::clicked);
    for (bool repeated : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeated);
        QApplication::sendEvent(button, &press);
    }
    QCOMPARE(clicks.count(), 1);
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
    QTest::newRow("only the sharp file in the working folder") << "" << sharp << shippedPlain << sharp;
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
    QCOMPARE(Comparable(shown.toImage()), Comparable(QImage(expected)));
    QCOMPARE(shown.devicePixelRatio(), expected.contains("sharp") || expected.contains("@2x") ? 2.0 : 1.0);
    QVERIFY(harness.messages.empty());
}

void Form1DesktopTest::startPicture()
{
    Form1Harness harness;
    const bool sharpScreen = harness.form.devicePixelRatioF() > 1;
    const QPixmap shown = harness.Find<QLabel>("Picture1")->pixmap();
    const QString expected = shippedPictures + (sharpScreen ? "/picture@2x.gif" : "/picture.gif");
    QCOMPARE(Comparable(shown.toImage()), Comparable(QImage(expected)));
    QCOMPARE(shown.devicePixelRatio(), sharpScreen ? 2.0 : 1.0);
    QCOMPARE(shown.deviceIndependentSize(), QSizeF(269, 429));
}

void Form1DesktopTest::accessibleNames_data()
{
    QTest::addColumn<int>("mode");          // -1 for none chosen
    QTest::addColumn<QStringList>("names"); // List1, Text1 to Text6, Command1 to Command3
    const QStringList buttons{"Посчитать", "Печать", "Формулы"};
    QTest::newRow("at start-up") << -1
                                 << QStringList{"Что задано:", "a =", "h =", "Угол запила =", " L =", " R =", " b ="} +
                                        buttons;
    QTest::newRow("R, h chosen")
        << 3 << QStringList{"Что задано:", "R =", "h =", "Угол запила =", " L =", " a = ", " b = "} + buttons;
}

void Form1DesktopTest::accessibleNames()
{
    QFETCH(int, mode);
    QFETCH(QStringList, names);
    Form1Harness harness;
    if (mode >= 0)
        harness.SelectMode(mode);
    QStringList spoken;
    for (const char* control :
        {"List1", "Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Command1", "Command2", "Command3"}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(harness.Find(control));
        QVERIFY(accessible);
        spoken << accessible->text(QAccessible::Name);
    }
    QCOMPARE(spoken, names);
}

QTEST_MAIN(Form1DesktopTest)
#include "form1_desktop_test.moc"

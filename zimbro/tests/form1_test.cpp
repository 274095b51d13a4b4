/*
 * Drives the arch calculator's form with simulated mouse and key events and compares what its
 * widgets show with expected captions, figures and pictures. Qt Test runs each test slot once for
 * every row its _data partner supplies. The form tests build a fresh Form1Harness each time, so
 * what passes from one run to the next is outside the form: the default locale and the clipboard,
 * which the key tests set before they type. The picture tests put files into a WorkingFolder
 * first, then press Command3 and compare the label with the file that should have won. GifOfCodes
 * builds GIF streams in memory both for those tests and for the direct checks of GifIsWhole.
 */
#include "form1_harness.h"
#include "picture_file.h"

#include <QClipboard>
#include <QDir>
#include <QListWidget>
#include <QLocale>
#include <QTemporaryDir>
#include <QTestEventList>

#include <sys/stat.h>

namespace {

// A pixmap need not give its image back in the pixel format of the file it came from, so this and
// FileImage both go through Comparable before QCOMPARE sees them.
QImage Shown(Form1Harness& harness)
{
    return Comparable(harness.Find<QLabel>("Picture1")->pixmap().toImage());
}

// QImage yields a null image for a file it cannot read, so the paths given here have to be of
// readable pictures for a comparison to mean anything.
QImage FileImage(const QString& path)
{
    return Comparable(QImage(path));
}

// A GIF stream whole to its trailer, of one image side × side in 256 colours, whose data is the
// given codes in 9 bits each between a clear code and an end code; its minimum code size is
// written as given, 8 being the one such codes are for.
QByteArray GifOfCodes(int side, char minimumCodeSize, QList<int> codes)
{
    // The parts follow in the order a GIF decoder reads them: signature, screen descriptor, colour
    // table, image descriptor, LZW data, trailer. Moving any of them makes another kind of broken
    // file than the tests mean.
    QByteArray gif("GIF89a");
    // GIF numbers are 16 bits with the low byte first: 4000 is 0x0FA0 and goes out as A0 0F.
    const auto word = [&gif](int value) { gif.append(char(value & 0xff)).append(char(value >> 8)); };
    word(side);
    word(side);
    // In 0x87 the top bit announces a global colour table and the low three bits, 7, give it
    // 2^(7+1) = 256 entries of three bytes. The explicit length 3 is needed because the literal
    // holds zero bytes, at which a plain append would stop.
    gif.append("\x87\x00\x00", 3).append(3 * 256, '\0'); // the colour table, all black
    gif.append(',');
    // Left, top, width and height of the image, which therefore covers the whole screen of side ×
    // side.
    for (int value : {0, 0, side, side})
        word(value);
    // The zero byte says that the image has no colour table of its own and is not interlaced.
    gif.append('\0').append(minimumCodeSize);
    // With 8-bit pixels the codes 0 to 255 are colours, 256 clears the table and 257 ends the
    // data, so the first entry a decoder makes is 258. These two stay the same whatever
    // minimumCodeSize says, which is how a stream gets a size that contradicts its codes.
    constexpr int clearCode = 256, endCode = 257;
    codes.prepend(clearCode);
    codes.append(endCode);
    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0;
    for (int code : codes) {
        // Codes are packed from the lowest bit up, each above the bits still waiting. At most 7
        // bits wait here, so 16 are in use at most and the 32-bit store cannot overflow.
        bits |= quint32(code) << bitCount;
        // Writes out each full byte, one or two per code. The clear code 256 leaves byte 00 and
        // one waiting bit; a following code 0 is shifted up by 1, and the ten bits then give byte
        // 01 and leave two waiting.
        for (bitCount += 9; bitCount >= 8; bitCount -= 8, bits >>= 8)
            data.append(char(bits & 0xff));
    }
    // Flushes the bits left over. Sixteen pixels make 18 codes with the clear and end codes, 162
    // bits, hence 20 full bytes and this one with the last 2 bits.
    data.append(char(bits));
    // All data goes into a single sub-block, whose length has one byte, so it may be 255 bytes at
    // most; that allows 224 codes besides the clear and end codes. The zero is the empty sub-block
    // that closes the data, and the semicolon is the trailer.
    return gif.append(char(data.size())).append(data).append('\0').append(';');
}

// Sixteen pixels of colour 0, one code each.
const QList<int> sixteenPixels(16, 0);

} // namespace

// Qt Test finds the private slots by name: initTestCase runs once before the rest, and a slot
// ending in _data fills the table for the slot of the same name without the ending. A new test
// with rows needs both declared here, or it runs without its data.
class Form1Test : public QObject {
    Q_OBJECT

private slots:
    // Set before any form exists, since a default locale only reaches QLocale objects made
    // afterwards. Russian groups thousands and writes a decimal comma, so the plain "1026" and
    // "1300" expected below also show that no grouping gets into the results.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void layout_data();
    void layout();
    void startUp();
    void relabelling_data();
    void relabelling();
    void modeIsNeverLost_data();
    void modeIsNeverLost();
    void newModeEmptiesResults_data();
    void newModeEmptiesResults();
    void refusedPressEmptiesResults_data();
    void refusedPressEmptiesResults();
    void defaultMode_data();
    void defaultMode();
    void keyFilter_data();
    void keyFilter();
    void controlKeys_data();
    void controlKeys();
    void deleteCarryingItsCharacter();
    void enterInText1MovesTheFocus();
    void enterInText2Calculates();
    void pictureSwitch_data();
    void pictureSwitch();
    void pictureMissingEverywhere();
    void brokenPictureFile_data();
    void brokenPictureFile();
    void pictureSizeLimit_data();
    void pictureSizeLimit();
    void imageDataFillsImage_data();
    void imageDataFillsImage();
};

void Form1Test::layout_data()
{
    // The name serves twice, as the row's title and as the object name by which layout() looks the
    // control up.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("text");
    // The text is optional: for an edit box an empty one is still checked, as a box that starts
    // empty, while for Picture1 and List1 it is not looked at.
    const auto row = [](const char* name, QRect twips, const QString& text = {}) {
        QTest::newRow(name) << QString::fromLatin1(name) << twips << text;
    };
    row("Picture1", {0, 0, 4095, 6495});
    row("Label3", {4560, 120, 975, 255}, "Что задано:");
    row("List1", {5640, 120, 1695, 840});
    row("Label1", {5280, 1320, 375, 255}, "a =");
    row("Text1", {5640, 1290, 1695, 285});
    row("Label5", {7440, 1320, 375, 255}, "мм");
    row("Label2", {5280, 1680, 375, 255}, "h =");
    row("Text2", {5640, 1680, 1695, 285});
    row("Label6", {7440, 1680, 375, 255}, "мм");
    row("Command1", {5640, 2040, 1695, 375}, "Посчитать");
    row("Label4", {4440, 2520, 1215, 255}, "Угол запила =");
    row("Text3", {5640, 2520, 1695, 285});
    row("Label7", {7440, 2520, 975, 255}, "(в градусах)");
    row("Label10", {5280, 3120, 375, 255}, " L =");
    row("Text4", {5640, 3120, 1695, 285});
    row("Label8", {7440, 3120, 375, 255}, "мм");
    row("Label14", {5280, 3480, 2775, 615}, "При гибке к длине дуги L добавить по 20 см на каждую сторону.");
    row("Label11", {5280, 4200, 375, 255}, " R =");
    row("Text5", {5640, 4200, 1695, 285});
    row("Label9", {7440, 4200, 375, 255}, "мм");
    row("Label12", {5280, 4800, 375, 375}, " b =");
    row("Text6", {5640, 4800, 1695, 315});
    row("Label13", {7440, 4800, 375, 255}, "мм");
    row("Command2", {5640, 5280, 1695, 375}, "Печать");
    row("Command3", {5640, 5760, 1695, 375}, "Формулы");
}

void Form1Test::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, text);
    Form1Harness harness;
    QWidget* control = harness.Find(name.toLatin1().constData());
    // At 96 dots per inch a pixel is 1440 / 96 = 15 twips. Label3 at {4560, 120, 975, 255} is thus
    // expected at {304, 8, 65, 17}. All figures in the table are multiples of 15, so the integer
    // division loses nothing; a new row should keep to that.
    QCOMPARE(control->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    // Picture1 is a QLabel too, but it holds a pixmap and no caption. A control that is none of
    // the three kinds tested from here on, such as List1, has only its geometry compared.
    if (auto* label = qobject_cast<QLabel*>(control); label && name != "Picture1")
        QCOMPARE(label->text(), text);
    if (auto* box = qobject_cast<QLineEdit*>(control))
        QCOMPARE(box->text(), text);
    if (auto* button = qobject_cast<QPushButton*>(control))
        QCOMPARE(button->text(), text);
}

void Form1Test::startUp()
{
    Form1Harness harness;
    QCOMPARE(harness.form.windowTitle(), QStringLiteral("Расчет арок"));
    QCOMPARE(harness.form.size(), QSize(568, 433));

    auto* list = harness.Find<QListWidget>("List1");
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row)->text();
    QCOMPARE(items, QStringList({"a, h", "a, b", "b, h", "R, h"}));
    QVERIFY(list->selectedItems().isEmpty());

    // The limit of 20 is what cuts the 21-digit rows of keyFilter_data to their first 20 digits.
    QCOMPARE(harness.Box("Text1")->maxLength(), 20);
    QCOMPARE(harness.Box("Text2")->maxLength(), 20);
    QCOMPARE(QApplication::focusWidget(), harness.Find("Picture1"));
    // The pixmap is 4 pixels smaller each way than the 273 × 433 label that holds it.
    QCOMPARE(Shown(harness).size(), QSize(269, 429));

    // Tab walks from the picture through every control that takes the focus, the boxes included.
    QStringList order;
    // The name is noted before Tab is pressed, so the first entry is the control focused at start
    // and eleven steps give eleven names. Where the last Tab leads is not checked.
    for (int step = 0; step < 11; ++step) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, QStringList({"Picture1", "Text1", "Text2", "Text3", "List1", "Command1", "Text4", "Text5", "Text6",
                        "Command2", "Command3"}));
}

void Form1Test::relabelling_data()
{
    QTest::addColumn<int>("mode");
    // In the order in which relabelling() reads them: Label1 and Label2 beside the inputs, then
    // Label11 and Label12 beside the last two outputs. In each mode the four name a, b, h and R
    // once each, so the outputs are the two quantities not typed in.
    QTest::addColumn<QStringList>("captions");
    // The spaces count. The form starts with " R =" and " b =", and a chosen mode writes " R = "
    // and " b = " with a space at the end, so this row fails if the captions were merely left as
    // they were at the start.
    QTest::newRow("a, h") << 0 << QStringList({"a =", "h =", " R = ", " b = "});
    QTest::newRow("a, b") << 1 << QStringList({"a =", "b =", " R = ", " h = "});
    QTest::newRow("b, h") << 2 << QStringList({"b =", "h =", " R = ", " a = "});
    QTest::newRow("R, h") << 3 << QStringList({"R =", "h =", " a = ", " b = "});
}

void Form1Test::relabelling()
{
    QFETCH(int, mode);
    QFETCH(QStringList, captions);
    Form1Harness harness;
    auto* list = harness.Find<QListWidget>("List1");
    // A click in the list, as the user makes it; from another item so that the selection changes.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item((mode + 1) % 4)).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(mode)).center());
    QCOMPARE(list->currentRow(), mode);
    QCOMPARE(QStringList({harness.Caption("Label1"), harness.Caption("Label2"), harness.Caption("Label11"),
                 harness.Caption("Label12")}),
        captions);
    // The arc length and the angle are outputs in each mode, so these two captions must keep their
    // starting text.
    QCOMPARE(harness.Caption("Label10"), QStringLiteral(" L ="));
    QCOMPARE(harness.Caption("Label4"), QStringLiteral("Угол запила ="));
}

void Form1Test::modeIsNeverLost_data()
{
    // Numbers the gestures of the switch in modeIsNeverLost(): 0 and 1 have their own case and any
    // other number is the click below the items.
    QTest::addColumn<int>("way");
    QTest::newRow("Ctrl+click on the chosen item") << 0;
    QTest::newRow("Ctrl+Space on the chosen item") << 1;
    QTest::newRow("click below the items") << 2;
}

void Form1Test::modeIsNeverLost()
{
    QFETCH(int, way);
    Form1Harness harness;
    auto* list = harness.Find<QListWidget>("List1");
    // Row 2 is "b, h", the one mode that captions Label12 " a = ", so the caption at the end tells
    // whether the form still works in it.
    const QRect chosen = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, chosen.center());
    switch (way) {
    case 0: QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, chosen.center()); break;
    case 1: QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier); break;
    // Two pixels in from the left on the lowest pixel row of the viewport. The point has to lie
    // below the fourth item: on it, the click would choose "R, h" and Label12 would read " b = ".
    default: QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, {2, list->viewport()->height() - 1});
    }
    // The selection and the caption are both checked, since a list with nothing selected could
    // still stand beside the captions of the old mode.
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(harness.Caption("Label12"), QStringLiteral(" a = "));
}

void Form1Test::newModeEmptiesResults_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("mode"); // the mode afterwards
    QTest::addColumn<bool>("emptied");
    // Emptying goes with a change of mode and not with the click: the first two rows leave mode 0
    // and lose the results, the last two end in mode 0 and keep them.
    QTest::newRow("click on another item") << 0 << 3 << true;
    QTest::newRow("arrow key in the list") << 1 << 1 << true;
    QTest::newRow("click on the chosen item") << 2 << 0 << false;
    QTest::newRow("Ctrl+click on the chosen item") << 3 << 0 << false;
}

void Form1Test::newModeEmptiesResults()
{
    QFETCH(int, way);
    QFETCH(int, mode);
    QFETCH(bool, emptied);
    Form1Harness harness;
    harness.Calculate(0, "1000", "100");
    const QStringList results = harness.Results();
    // Angle, L, R and b for a = 1000 and h = 100. R = (500² + 100²) / (2 · 100) = 1300; b = √(500²
    // + 100²) = 509.9, shown as 510; L = 2 · 1300 · asin(500 / 1300) = 1026.4, shown as 1026.
    // Checking them first makes sure that there is something to empty.
    QCOMPARE(results, QStringList({"56", "1026", "1300", "510"}));
    auto* list = harness.Find<QListWidget>("List1");
    const auto itemCentre = [list](int row) { return list->visualItemRect(list->item(row)).center(); };
    switch (way) {
    case 0: QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemCentre(3)); break;
    case 1: QTest::keyClick(list, Qt::Key_Down); break;
    case 2: QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemCentre(0)); break;
    default: QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, itemCentre(0));
    }
    // With nothing selected, value(0) gives an invalid index whose row is -1, so a lost selection
    // fails the comparison instead of reading past the end of an empty list.
    QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), mode);
    QCOMPARE(harness.Results(), emptied ? QStringList(4, QString()) : results);
    // The typed figures stay, to be calculated in the new mode.
    QCOMPARE(harness.Box("Text1")->text(), QStringLiteral("1000"));
    QCOMPARE(harness.Box("Text2")->text(), QStringLiteral("100"));
    QVERIFY(harness.messages.empty());
}

void Form1Test::refusedPressEmptiesResults_data()
{
    QTest::addColumn<int>("mode");
    // Six strings: 0 and 1 are the inputs, and mid(2) gives the four results in the order of
    // Results().
    QTest::addColumn<QStringList>("good"); // the inputs of a good press and what it shows
    QTest::addColumn<QString>("text1");    // the inputs then, typed or pasted
    QTest::addColumn<QString>("text2");
    QTest::addColumn<bool>("pressed");
    // Kept apart from pressed because a press does not always empty: the last row presses with an
    // empty input and expects the old results and no message.
    QTest::addColumn<bool>("emptied");
    const QStringList chordHeight{"1000", "100", "56", "1026", "1300", "510"};
    // For a = 1000 and b = 600 the last result is h = √(600² - 500²) = 331.7, shown as 332, and R
    // = 600² / (2 · 331.7) = 542.7, shown as 543.
    const QStringList chordHypotenuse{"1000", "600", "79", "1271", "543", "332"};
    // clang-format off
    QTest::newRow("a, h refused for a zero") << 0 << chordHeight << "0" << "0" << true << true;
    // Half the chord and h are the legs of a right triangle with hypotenuse b, so b has to exceed
    // a / 2. Here h² would be 400² - 500² = -90000.
    QTest::newRow("a, b refused for a more than twice b") << 1 << chordHypotenuse << "1000" << "400" << true << true;
    QTest::newRow("a, h refused by the formulas") << 0 << chordHeight << "99999999999999999999" << "1" << true << true;
    // Letters cannot be typed into the box, but setText goes round the key filter as a paste does,
    // so the press itself has to refuse them.
    QTest::newRow("a, h pasted letters") << 0 << chordHeight << "1000" << "12a" << true << true;
    QTest::newRow("a, h input edited, not pressed") << 0 << chordHeight << "1000" << "200" << false << false;
    QTest::newRow("a, b input emptied and pressed") << 1 << chordHypotenuse << "1000" << "" << true << false;
    // clang-format on
}

// A refused press leaves no results beside inputs they were not calculated from; until a press,
// the results of the last one stay while the inputs are edited.
void Form1Test::refusedPressEmptiesResults()
{
    QFETCH(int, mode);
    QFETCH(QStringList, good);
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    QFETCH(bool, pressed);
    QFETCH(bool, emptied);
    Form1Harness harness;
    harness.Calculate(mode, good[0], good[1]);
    // Shows that the old results are there before the inputs change; without it, a form that never
    // calculated would pass the rows that expect empty boxes.
    QCOMPARE(harness.Results(), good.mid(2));
    harness.Box("Text1")->setText(text1);
    harness.Box("Text2")->setText(text2);
    if (pressed)
        harness.Click("Command1");
    QCOMPARE(harness.Results(), emptied ? QStringList(4, QString()) : good.mid(2));
    // Counts the messages of the whole run, so the good press must have raised none and a refusal
    // exactly one.
    QCOMPARE(harness.messages.size(), emptied ? 1u : 0u);
    QCOMPARE(harness.Box("Text1")->text(), text1);
    QCOMPARE(harness.Box("Text2")->text(), text2);
}

void Form1Test::defaultMode_data()
{
    QTest::addColumn<QString>("box");
    // -1 stands for no selection, in which case defaultMode() leaves the list alone before it
    // clicks the box.
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("label11");
    QTest::newRow("Text1 with nothing selected") << "Text1" << -1 << 0 << " R = ";
    QTest::newRow("Text2 with nothing selected") << "Text2" << -1 << 0 << " R = ";
    QTest::newRow("Text1 with R, h selected") << "Text1" << 3 << 3 << " a = ";
    // Label11 reads " R = " in modes 0 and 2 alike, so in this row only the selected row shows
    // that the click did not fall back to "a, h".
    QTest::newRow("Text2 with b, h selected") << "Text2" << 2 << 2 << " R = ";
}

void Form1Test::defaultMode()
{
    QFETCH(QString, box);
    QFETCH(int, selectedBefore);
    QFETCH(int, selectedAfter);
    QFETCH(QString, label11);
    Form1Harness harness;
    if (selectedBefore >= 0)
        harness.SelectMode(selectedBefore);
    QTest::mouseClick(harness.Box(box.toLatin1().constData()), Qt::LeftButton);
    auto* list = harness.Find<QListWidget>("List1");
    QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), selectedAfter);
    QCOMPARE(harness.Caption("Label11"), label11);
}

void Form1Test::controlKeys_data()
{
    QTest::addColumn<QString>("box");      // holds 125 typed, or 1000 and 250 in the inputs for Text2
    QTest::addColumn<int>("key");          // with Ctrl
    QTest::addColumn<bool>("selectedAll"); // before the key
    QTest::addColumn<QString>("text");     // of the box afterwards
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("angle");     // Text3 afterwards
    QTest::addColumn<QString>("clipboard"); // afterwards; "5x" before
    // Each Ctrl+letter types its control character, which the filter judges like any other.
    QTest::newRow("Ctrl+A is dropped, selecting nothing") << "Text1" << int(Qt::Key_A) << false << "125"
                                                          << "Text1"
                                                          << ""
                                                          << "5x";
    QTest::newRow("Ctrl+C copies") << "Text1" << int(Qt::Key_C) << true << "125"
                                   << "Text1"
                                   << ""
                                   << "125";
    // A letter's control character has the number of its place in the alphabet: H is the 8th and
    // character 8 is backspace, M is the 13th and character 13 is the carriage return, which
    // explains the Enter rows below.
    QTest::newRow("Ctrl+H is backspace") << "Text1" << int(Qt::Key_H) << false << "12"
                                         << "Text1"
                                         << ""
                                         << "5x";
    QTest::newRow("Ctrl+M in Text1 is Enter, to Text2") << "Text1" << int(Qt::Key_M) << false << "125"
                                                        << "Text2"
                                                        << ""
                                                        << "5x";
    // The inputs are a = 1000 and h = 250. A filled Text3 is the sign that Enter calculated; the
    // rows on Text1 expect it to stay empty.
    QTest::newRow("Ctrl+M in Text2 is Enter, calculating") << "Text2" << int(Qt::Key_M) << false << "250"
                                                           << "Text2"
                                                           << "72"
                                                           << "5x";
    QTest::newRow("Ctrl+V pastes nothing") << "Text1" << int(Qt::Key_V) << false << "125"
                                           << "Text1"
                                           << ""
                                           << "5x";
    QTest::newRow("Ctrl+X cuts nothing") << "Text1" << int(Qt::Key_X) << true << "125"
                                         << "Text1"
                                         << ""
                                         << "5x";
    QTest::newRow("Ctrl+Z undoes nothing") << "Text1" << int(Qt::Key_Z) << false << "125"
                                           << "Text1"
                                           << ""
                                           << "5x";
}

void Form1Test::controlKeys()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(bool, selectedAll);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    QFETCH(QString, angle);
    QFETCH(QString, clipboard);
    // Holds a digit and a letter, so a paste that got through would show in the box, and a copy or
    // cut would replace it. It is set again for each row because the clipboard outlives the form.
    QGuiApplication::clipboard()->setText(QStringLiteral("5x"));
    Form1Harness harness;
    // Enter in Text2 can only calculate with both inputs filled, so a comes first.
    if (box == QLatin1String("Text2"))
        harness.Type("Text1", "1000");
    QLineEdit* target = harness.Box(qPrintable(box));
    target->setFocus();
    harness.Type(qPrintable(box), box == QLatin1String("Text2") ? "250" : "125");
    if (selectedAll)
        target->selectAll();
    QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(target->text(), text);
    // The selection must be as it was before the key: Ctrl+A makes none, while Ctrl+C and the
    // refused Ctrl+X leave the whole text selected.
    QCOMPARE(target->hasSelectedText(), selectedAll);
    QCOMPARE(QApplication::focusWidget(), harness.Find(qPrintable(focus)));
    QCOMPARE(harness.Box("Text3")->text(), angle);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void Form1Test::keyFilter_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typedAfter"); // characters QTest cannot spell as keys
    const auto typed = [](const QString& keys) {
        QTestEventList events;
        events.addKeyClicks(keys);
        return events;
    };
    // clang-format off
    QTest::newRow("1 2 point 5") << "Text1" << typed("12.5") << "125" << "";
    QTest::newRow("minus and 7") << "Text2" << typed("-7") << "7" << "";
    // The last of the characters sent afterwards is an Arabic-Indic three, which Unicode counts as
    // a digit. It must not get in, so a filter that asked QChar::isDigit would fail here.
    QTest::newRow("letters, blanks, commas") << "Text1" << typed("a b,c 4") << "4" << "ЖЯ٣";
    QTest::newRow("21 digits in Text1") << "Text1" << typed("123456789012345678901") << "12345678901234567890" << "";
    QTest::newRow("21 digits in Text2") << "Text2" << typed("999999999999999999998") << "99999999999999999999" << "";
    // clang-format on

    QTestEventList backspace = typed("123");
    backspace.addKeyClick(Qt::Key_Backspace);
    // clang-format off
    QTest::newRow("backspace") << "Text1" << backspace << "12" << "";
    // clang-format on
    QTestEventList editing = typed("123");
    editing.addKeyClick(Qt::Key_Left);
    editing.addKeyClick(Qt::Key_Left);
    editing.addKeyClick(Qt::Key_Delete);
    editing.addKeyClick(Qt::Key_Home);
    editing.addKeyClick(Qt::Key_9);
    // clang-format off
    QTest::newRow("arrows, Delete and Home still edit") << "Text2" << editing << "913" << "";
    // clang-format on
    QTestEventList pasteKeys = typed("1");
    pasteKeys.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    pasteKeys.addKeyClick(Qt::Key_Insert, Qt::ShiftModifier);
    // clang-format off
    QTest::newRow("paste keys in Text1") << "Text1" << pasteKeys << "1" << "";
    // clang-format on

    QTestEventList everything = typed("1234 abc.-");
    everything.addKeyClick(Qt::Key_Return);
    everything.addKeyClick(Qt::Key_Backspace);
    everything.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    // clang-format off
    for (const char* result : {"Text3", "Text4", "Text5", "Text6"})
        QTest::newRow(result) << result << everything << "" << "Ж7";
    // clang-format on
}

void Form1Test::keyFilter()
{
    QFETCH(QString, box);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, text);
    QFETCH(QString, typedAfter);
    QGuiApplication::clipboard()->setText(QStringLiteral("5x"));
    Form1Harness harness;
    QLineEdit* target = harness.Box(box.toLatin1().constData());
    target->setFocus();
    keys.simulate(target);
    // These go as key events with the character as their text and no known key code, so the filter
    // has nothing but the text to judge them by.
    for (const QChar character : typedAfter)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(character), Qt::NoModifier);
    QCOMPARE(target->text(), text);
    QVERIFY(harness.messages.empty());
}

// The X11 desktop gives the Delete key the text DEL; it still deletes.
void Form1Test::deleteCarryingItsCharacter()
{
    Form1Harness harness;
    QLineEdit* text1 = harness.Box("Text1");
    text1->setFocus();
    harness.Type("Text1", QStringLiteral("123"));
    // With the cursor before the 1, Delete leaves 23. Had the DEL character been dropped like
    // other characters that are not digits, the text would still be 123.
    QTest::keyClick(text1, Qt::Key_Home);
    QTest::sendKeyEvent(QTest::Click, text1, Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
    QCOMPARE(text1->text(), QStringLiteral("23"));
}

void Form1Test::enterInText1MovesTheFocus()
{
    Form1Harness harness;
    harness.Box("Text1")->setFocus();
    harness.Type("Text1", "12");
    QTest::keyClick(harness.Box("Text1"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), harness.Box("Text2"));
    QCOMPARE(harness.Box("Text1")->text(), QStringLiteral("12"));
    // The key press is spent on the move: it must neither reach the box that gets the focus nor
    // change the one it left.
    QCOMPARE(harness.Box("Text2")->text(), QString());
}

void Form1Test::enterInText2Calculates()
{
    Form1Harness harness;
    harness.Type("Text1", "1000");
    harness.Type("Text2", "100");
    // The keypad's Enter, where the test for Text1 uses Return, so both key codes are covered
    // between them.
    QTest::keyClick(harness.Box("Text2"), Qt::Key_Enter);
    // Nothing was selected, so the press chose "a, h" and relabelled the outputs.
    QCOMPARE(harness.Find<QListWidget>("List1")->selectionModel()->selectedRows().value(0).row(), 0);
    QCOMPARE(harness.Caption("Label12"), QStringLiteral(" b = "));
    QCOMPARE(harness.Results(), QStringList({"56", "1026", "1300", "510"}));
    QCOMPARE(harness.Box("Text2")->text(), QStringLiteral("100"));
    QVERIFY(harness.messages.empty());
}

void Form1Test::pictureSwitch_data()
{
    QTest::addColumn<QString>("workingFormulas"); // what the working folder holds; empty for nothing
    QTest::addColumn<QString>("workingPicture");
    QTest::addColumn<QString>("shownFormulas");
    QTest::addColumn<QString>("shownPicture");
    const QString red = testPictures + "/red.gif";
    const QString blue = testPictures + "/blue.gif";
    const QString broken = testPictures + "/broken.gif";
    const QString formulas = shippedPictures + "/formulas.gif";
    const QString picture = shippedPictures + "/picture.gif";
    // clang-format off
    QTest::newRow("files in the working folder") << red << blue << red << blue;
    // The two files are looked for separately: each one missing or unreadable in the working
    // folder is replaced by its own shipped copy, as the last row shows with one of each.
    QTest::newRow("no files in the working folder") << "" << "" << formulas << picture;
    QTest::newRow("unreadable files in the working folder") << broken << broken << formulas << picture;
    QTest::newRow("only the formulas in the working folder") << red << "" << red << picture;
    // clang-format on
}

void Form1Test::pictureSwitch()
{
    QFETCH(QString, workingFormulas);
    QFETCH(QString, workingPicture);
    QFETCH(QString, shownFormulas);
    QFETCH(QString, shownPicture);
    // Declared before the form and so destroyed after it: the files have to be there when Command3
    // is pressed.
    WorkingFolder working;
    if (!workingFormulas.isEmpty())
        working.Put(workingFormulas, "formulas.gif");
    if (!workingPicture.isEmpty())
        working.Put(workingPicture, "picture.gif");
    Form1Harness harness(PicturesFrom(shippedPictures));
    const QImage start = Shown(harness);

    harness.Click("Command3");
    QCOMPARE(Shown(harness), FileImage(shownFormulas));
    // The button names what the next press will show, so its caption changes together with the
    // picture.
    QCOMPARE(harness.Find<QPushButton>("Command3")->text(), QStringLiteral("Рисунок"));

    harness.Click("Command3");
    QCOMPARE(Shown(harness), FileImage(shownPicture));
    QCOMPARE(harness.Find<QPushButton>("Command3")->text(), QStringLiteral("Формулы"));
    // Only the blue picture is sure to differ from the one at the start. The check shows that the
    // second press reads the working folder's file and does not just put the first picture back.
    if (workingPicture.contains("blue"))
        QVERIFY(Shown(harness) != start);
    QVERIFY(harness.messages.empty());
}

void Form1Test::pictureMissingEverywhere()
{
    WorkingFolder working;
    QTemporaryDir emptyFolder;
    Form1Harness harness(PicturesFrom(emptyFolder.path()));
    const QImage start = Shown(harness);
    // A failed press must not change the state: the caption stays, so the second press asks for
    // the formulas again and gives a second message, and the picture shown at the start remains.
    for (int press = 1; press <= 2; ++press) {
        harness.Click("Command3");
        QCOMPARE(harness.Find<QPushButton>("Command3")->text(), QStringLiteral("Формулы"));
        QCOMPARE(Shown(harness), start);
    }
    // Comes before messages[0] is read, since a failed QCOMPARE leaves the function and so keeps
    // the index from going past the end.
    QCOMPARE(harness.messages.size(), 2u);
    QCOMPARE(harness.messages[0].title, QStringLiteral("Ошибка!"));
    QVERIFY2(harness.messages[0].text.contains("formulas.gif"), qPrintable(harness.messages[0].text));
}

// How the working folder's formulas.gif is made unfit to show.
enum class Breakage {
#ifndef Q_OS_WIN // Windows has neither named pipes nor devices among its files.
    // Opening a pipe for reading waits until someone opens it for writing, which nobody does here,
    // so a form that simply opened the file would hang.
    NamedPipe,
    // The device gives zero bytes without end, so reading up to the end of the file would never
    // finish.
    DeviceLink,
#endif
    Folder,
    CutShort,
    OverSizeLimit,
    ImageDataShort,
    CodeSizeTwelve
};

void Form1Test::brokenPictureFile_data()
{
    QTest::addColumn<Breakage>("breakage");
    // Used for CutShort only; the other rows carry 0 to fill the column.
    QTest::addColumn<qint64>("size"); // the bytes kept of the shipped picture when cut short
    const qint64 whole = QFileInfo(shippedPictures + "/formulas.gif").size();
#ifndef Q_OS_WIN
    QTest::newRow("a named pipe") << Breakage::NamedPipe << qint64(0);
    QTest::newRow("a link to a device") << Breakage::DeviceLink << qint64(0);
#endif
    QTest::newRow("a folder") << Breakage::Folder << qint64(0);
    // The signature takes 6 bytes and the screen descriptor 7, so 10 bytes end inside the
    // descriptor, while the 40 of the next row end 27 bytes beyond it.
    QTest::newRow("cut in the header") << Breakage::CutShort << qint64(10);
    QTest::newRow("cut in the colour table") << Breakage::CutShort << qint64(40);
    QTest::newRow("cut in the image data") << Breakage::CutShort << whole / 2;
    // A GIF ends with a one-byte trailer, so this file lacks nothing but that byte and has all its
    // image data.
    QTest::newRow("cut before the trailer") << Breakage::CutShort << whole - 1;
    QTest::newRow("a whole picture padded beyond 4 MiB") << Breakage::OverSizeLimit << qint64(0);
    QTest::newRow("whole framing, 16 pixels of data for 4000 x 4000") << Breakage::ImageDataShort << qint64(0);
    QTest::newRow("whole framing, LZW minimum code size 12") << Breakage::CodeSizeTwelve << qint64(0);
}

// The shipped copy stands in, at once and without a message, as for a missing file.
void Form1Test::brokenPictureFile()
{
    QFETCH(Breakage, breakage);
    QFETCH(qint64, size);
    WorkingFolder working;
    const QString path = working.Path("formulas.gif");
    switch (breakage) {
#ifndef Q_OS_WIN
    // The 0 is mkfifo's result for success. A failed step here ends the test at once, so the form
    // is not tried against a file that was never made.
    case Breakage::NamedPipe: QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
    case Breakage::DeviceLink: QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path)); break;
#endif
    case Breakage::Folder: QVERIFY(QDir().mkdir(path)); break;
    case Breakage::CutShort:
        working.Put(shippedPictures + "/formulas.gif", "formulas.gif");
        QVERIFY(QFile::resize(path, size));
        break;
    case Breakage::OverSizeLimit:
        // Red and not the shipped formulas, so that showing the padded file would differ from the
        // shipped picture expected at the end.
        working.Put(testPictures + "/red.gif", "formulas.gif");
        // Growing a file this way adds zero bytes after the trailer: the picture itself stays
        // whole and only the length, one byte over 4 MiB, makes it unfit.
        QVERIFY(QFile::resize(path, 4 * 1024 * 1024 + 1));
        break;
    case Breakage::ImageDataShort:
    case Breakage::CodeSizeTwelve: {
        // Lives in the braces of this case, so it is flushed and closed before the form reads the
        // path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(breakage == Breakage::ImageDataShort ? GifOfCodes(4000, 8, sixteenPixels)
                                                        : GifOfCodes(4, 12, sixteenPixels));
        break;
    }
    }
    Form1Harness harness(PicturesFrom(shippedPictures));
    harness.Click("Command3");
    QCOMPARE(Shown(harness), FileImage(shippedPictures + "/formulas.gif"));
    QCOMPARE(harness.Find<QPushButton>("Command3")->text(), QStringLiteral("Рисунок"));
    QVERIFY(harness.messages.empty());
}

void Form1Test::pictureSizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("shown");
    // Together the two rows fix the comparison: a file of exactly the limit is still shown, and a
    // single byte more brings the shipped copy.
    QTest::newRow("a whole picture padded to exactly the limit") << zimbro::PictureSizeLimit << true;
    QTest::newRow("one byte beyond the limit") << zimbro::PictureSizeLimit + 1 << false;
}

// The limit is the largest file shown: the working folder's copy up to it, the shipped one beyond.
void Form1Test::pictureSizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, shown);
    WorkingFolder working;
    working.Put(testPictures + "/red.gif", "formulas.gif");
    // Pads with zeros behind the trailer, so besides the limit this shows that bytes after the end
    // of a picture do not make it unfit.
    QVERIFY(QFile::resize(working.Path("formulas.gif"), size));
    Form1Harness harness(PicturesFrom(shippedPictures));
    harness.Click("Command3");
    QCOMPARE(Shown(harness), FileImage(shown ? testPictures + "/red.gif" : shippedPictures + "/formulas.gif"));
    QVERIFY(harness.messages.empty());
}

void Form1Test::imageDataFillsImage_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("minimumCodeSize");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<bool>("whole");
    // clang-format off
    QTest::newRow("16 pixels for 4 x 4") << 4 << 8 << sixteenPixels << true;
    // Sixteen pixels are more than the 9 needed. Too much data is accepted and only too little is
    // refused, as with 16 for the 25 of the next row.
    QTest::newRow("16 pixels for 3 x 3, the rest unused") << 3 << 8 << sixteenPixels << true;
    QTest::newRow("16 pixels for 5 x 5") << 5 << 8 << sixteenPixels << false;
    QTest::newRow("16 pixels for 4000 x 4000") << 4000 << 8 << sixteenPixels << false;
    QTest::newRow("minimum code size 1") << 4 << 1 << sixteenPixels << false;
    QTest::newRow("minimum code size 9") << 4 << 9 << sixteenPixels << false;
    // LZW codes start one bit wider than the minimum code size, here at 13 bits, while a GIF code
    // has at most 12.
    QTest::newRow("minimum code size 12") << 4 << 12 << sixteenPixels << false;
    // Entry 258 is made by the code after the first: the pixels of the first and one more.
    QTest::newRow("entries named as they are made: 1 + 2 + 3 pixels for 2 x 2") << 2 << 8 << QList<int>{0, 258, 259} << true;
    // The same six pixels that are enough for the 4 of the row above are too few for 9.
    QTest::newRow("1 + 2 + 3 pixels for 3 x 3") << 3 << 8 << QList<int>{0, 258, 259} << false;
    // After the first code the next entry to be made is 258, so 259 names one that neither exists
    // nor is being made.
    QTest::newRow("an entry named before it is made") << 2 << 8 << QList<int>{0, 259, 259} << false;
    // Right after a clear code there is no previous code from which entry 258 could be made. The
    // count of codes would do for 2 x 2, so it is the bad first code that has to be noticed.
    QTest::newRow("an entry named first after the clear code") << 2 << 8 << QList<int>{258, 0, 0, 0} << false;
    // clang-format on
}

void Form1Test::imageDataFillsImage()
{
    QFETCH(int, side);
    QFETCH(int, minimumCodeSize);
    QFETCH(QList<int>, codes);
    QFETCH(bool, whole);
    QCOMPARE(zimbro::GifIsWhole(GifOfCodes(side, char(minimumCodeSize), codes)), whole);
}

// Supplies main() with the application object that the widgets need. The .moc file has to be
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"

/*
 * Puts awkward figures into the form and checks that the result boxes, the messages and the
 * printed report tell the same story. Two table-driven tests first calculate from 1000 and 100, so
 * that old results are on show when the next figures are refused; they then press Command1 and ask
 * Command2 for the report, whose lines a PageRecord collects. The third sends 3000 random actions
 * to a single form and checks its boxes after each. VerifyResultsWhole serves all three by
 * rejecting partly filled results.
 */
#include "form1_harness.h"
#include "recording_page.h"

#include <QClipboard>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

// Text that only pasting can bring into the inputs, inputs of the full 20 digits,
// and long runs of arbitrary keys: the form neither crashes nor shows a mix of two results.
class Form1FaultTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so each form is made under the Russian locale, where the
    // comma is the decimal sign.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void pastedText_data();
    void pastedText();
    void twentyDigits_data();
    void twentyDigits();
    void anyKeys();

private:
    static void VerifyResultsWhole(Form1Harness& harness);
    static QString LastMessage(const Form1Harness& harness);
};

// The four results are all empty or all whole numbers.
void Form1FaultTest::VerifyResultsWhole(Form1Harness& harness)
{
    // At least one digit is needed, so an empty box among filled ones fails: "72", "", "5", "1" is
    // a mix. A leading minus passes, a decimal sign does not.
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
    const QStringList results = harness.Results();
    if (results.join("").isEmpty())
        return;
    for (const QString& result : results)
        QVERIFY2(wholeNumber.match(result).hasMatch(), qPrintable(results.join(" | ")));
}

// An empty string stands for no message, so that back() is not called on an empty container.
QString Form1FaultTest::LastMessage(const Form1Harness& harness)
{
    return harness.messages.empty() ? QString() : harness.messages.back().text;
}

void Form1FaultTest::pastedText_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("calculates"); // with the good figure in the other box
    QTest::newRow("letters") << "12a" << false;
    QTest::newRow("a minus sign") << "-5" << false;
    QTest::newRow("a decimal point") << "1.5" << false;
    QTest::newRow("a decimal comma") << "1,5" << false;
    // The one row that must calculate: as 7 with 100, then as 1000 with 7.
    QTest::newRow("blanks") << " 7 " << true;
    QTest::newRow("an exponent") << "1e3" << false;
    QTest::newRow("hexadecimal") << "0x1F" << false;
    QTest::newRow("Cyrillic") << "пять" << false;
    QTest::newRow("Arabic-Indic digits") << "٣٤" << false;
    QTest::newRow("infinity") << "inf" << false;
    QTest::newRow("25 digits, cut at 20, beyond the formulas") << "1234567890123456789012345" << false;
}

void Form1FaultTest::pastedText()
{
    QFETCH(QString, pasted);
    QFETCH(bool, calculates);
    PageRecord record;
    Form1Harness harness(RecordingPrinter(record));
    harness.Calculate(0, "1000", "100");
    const QStringList good = harness.Results();

    QGuiApplication::clipboard()->setText(pasted);
    for (const char* box : {"Text1", "Text2"}) {
        // Earlier messages are dropped so that the count below belongs to this press alone.
        harness.messages.clear();
        harness.Box(box)->clear();
        harness.Box(box)->paste(); // as the context menu pastes
        QVERIFY(harness.Box(box)->text().size() <= 20);
        harness.Click("Command1");
        VerifyResultsWhole(harness);
        // QString() compares equal to an empty text, so this looks for a blank result. Mixes were
        // checked for just above, so one blank stands for all four.
        QCOMPARE(harness.Results().contains(QString()), !calculates);
        QCOMPARE(harness.messages.size(), calculates ? 0u : 1u);
        // The good figure goes back before the next round, so only one box at a time holds pasted
        // text.
        harness.Box(box)->setText(box == QLatin1String("Text1") ? "1000" : "100");
    }
    // The figures typed back were not pressed: the report asks for a press first,
    harness.Click("Command2");
    QVERIFY(record.texts.empty());
    // Only the last message is compared, because a refused press in the loop's final round leaves
    // its own message in the list.
    QCOMPARE(LastMessage(harness), QStringLiteral("Нажмите кнопку 'Посчитать'"));
    // and once they are pressed they show and print their own results again.
    harness.Click("Command1");
    QCOMPARE(harness.Results(), good);
    harness.Click("Command2");
    // The size is checked first because texts[1], the line with the angle, is read next.
    QVERIFY(record.ended && record.texts.size() > 1);
    QCOMPARE(record.texts[1].text, "Угол запила:      " + good[0] + " градусов.");
}

void Form1FaultTest::twentyDigits_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("calculates");
    const QString nines(20, '9');
    // The value 1, padded with zeros to the full length of the box.
    const QString one = QStringLiteral("00000000000000000001");
    for (int mode = 0; mode < 4; ++mode) {
        const QByteArray name = "mode " + QByteArray::number(mode);
        // In "b, h" two equal figures are refused; a spread of 20 digits is beyond the formulas or refused by a check.
        QTest::newRow(name + ", both 20 nines") << mode << nines << nines << (mode != 2);
        QTest::newRow(name + ", 20 nines and 1") << mode << nines << one << false;
        QTest::newRow(name + ", 1 and 20 nines") << mode << one << nines << false;
    }
}

void Form1FaultTest::twentyDigits()
{
    QFETCH(int, mode);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, calculates);
    PageRecord record;
    Form1Harness harness(RecordingPrinter(record));
    harness.Calculate(0, "1000", "100");

    harness.Calculate(mode, first, second);
    VerifyResultsWhole(harness);
    // A press either shows four whole results of its own or, refused with one message, none at all.
    QCOMPARE(harness.Results().contains(QString()), !calculates);
    QCOMPARE(harness.messages.size(), calculates ? 0u : 1u);
    harness.Click("Command2");
    if (calculates) {
        QVERIFY(record.ended && record.texts.size() > 1);
        QCOMPARE(record.texts[1].text, "Угол запила:      " + harness.Box("Text3")->text() + " градусов.");
    } else {
        // The report of the earlier 1000 and 100 must not be printed either.
        QVERIFY(record.texts.empty());
        QCOMPARE(LastMessage(harness), QStringLiteral("Нажмите кнопку 'Посчитать'"));
    }
}

void Form1FaultTest::anyKeys()
{
    PageRecord record;
    Form1Harness harness(RecordingPrinter(record));
    // Pasting this offers a letter that must not stay in an input. Ctrl+C or Ctrl+X may later
    // replace it with text selected in a box.
    QGuiApplication::clipboard()->setText(QStringLiteral("4x"));
    // Text3 to Text6 show results, and keys sent to them must leave those whole.
    const char* const boxes[] = {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"};
    const Qt::Key keys[] = {Qt::Key_0, Qt::Key_1, Qt::Key_5, Qt::Key_9, Qt::Key_9, Qt::Key_A, Qt::Key_Minus,
        Qt::Key_Period, Qt::Key_Comma, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Backspace, Qt::Key_Delete,
        Qt::Key_Left, Qt::Key_Home, Qt::Key_Escape, Qt::Key_Tab};
    const Qt::Key controlKeys[] = {Qt::Key_V, Qt::Key_X, Qt::Key_Z, Qt::Key_A, Qt::Key_C};
    static const QRegularExpression input(QStringLiteral("^[0-9]{0,20}$"));
    // The fixed seed replays the same steps on each run, so a failure can be repeated. Adding or
    // reordering a draw changes the steps that follow.
    QRandomGenerator random(20260522);
    for (int step = 0; step < 3000; ++step) {
        // Of 100 values, 0 to 2 choose a mode, 3 and 4 press a button, 5 to 9 send a Ctrl shortcut
        // and the other 90 send a plain key. The box is drawn even when the step does not use it.
        const int choice = random.bounded(100);
        QLineEdit* box = harness.Box(boxes[random.bounded(6)]);
        if (choice < 3)
            harness.SelectMode(random.bounded(4));
        else if (choice < 5)
            harness.Click(random.bounded(2) ? "Command1" : "Command2");
        else if (choice < 10)
            QTest::keyClick(box, controlKeys[random.bounded(int(std::size(controlKeys)))], Qt::ControlModifier);
        else
            QTest::keyClick(box, keys[random.bounded(int(std::size(keys)))]);
        // Empty is allowed here, since deleting or cutting may clear an input.
        QVERIFY2(input.match(harness.Box("Text1")->text()).hasMatch(), qPrintable(harness.Box("Text1")->text()));
        QVERIFY2(input.match(harness.Box("Text2")->text()).hasMatch(), qPrintable(harness.Box("Text2")->text()));
        VerifyResultsWhole(harness);
    }
}

QTEST_MAIN(Form1FaultTest)
#include "form1_fault_test.moc"

#include "form1_harness.h"
#include "recording_page.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QFontMetricsF>
#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>

#include <functional>

namespace {

using Scenario = std::function<void(Form1Harness&)>;

const QString noDataTitle = QStringLiteral("Нет исходных данных!");
const QString noDataText
    = QStringLiteral("Для того, чтобы распечатать результат введите данные и нажмите кнопку 'Посчитать', а затем 'Печать'.");
const QString errorTitle = QStringLiteral("Ошибка!");
const QString calculateText = QStringLiteral("Нажмите кнопку 'Посчитать'");

// A form that prints onto recording pages.
struct PrintingForm {
    PrintingForm()
        : harness(RecordingPrinter(record))
    {
    }
    QStringList PrintedLines() const
    {
        QStringList lines;
        for (const PrintedText& text : record.texts)
            lines << text.text;
        return lines;
    }

    PageRecord record;
    Form1Harness harness;
};

// One line of the page as it should come out; an empty text is a blank line.
struct ReportLine {
    QString text;
    QString family;
    double points;
    bool bold;
};

QStringList ReportFor(const QString& angle, const QString& L, const QString& R, const QString& a, const QString& h)
{
    return {"Параметры арки", "Угол запила:      " + angle + " градусов.", "Длина дуги:       " + L + " мм.",
        "При гибке к длине дуги добавить по 20 см на каждую сторону.", "Радиус арки:      " + R + " мм.",
        "Длина хорды дуги: " + a + " мм.", "Высота арки:      " + h + " мм."};
}

} // namespace

Q_DECLARE_METATYPE(Scenario)

class ReportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void checks_data();
    void checks();
    void reportLines_data();
    void reportLines();
    void pageLayout();
    void pasteIntoText3();
    void printerFailures_data();
    void printerFailures();
};

void ReportTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // No print server at all, whatever this machine has set up: the default printer must be missing.
    qputenv("CUPS_SERVER", "/nonexistent/zimbro-report-test.sock");
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
}

void ReportTest::checks_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QString>("title"); // empty when the report prints
    QTest::addColumn<QString>("text");

    const auto good = [](Form1Harness& form) { form.Calculate(0, "1000", "100"); };
    const auto refused = [good](Form1Harness& form) {
        good(form);
        form.Calculate(1, "1000", "400"); // a more than twice b
    };
    QTest::newRow("nothing typed") << Scenario([](Form1Harness&) {}) << noDataTitle << noDataText;
    QTest::newRow("only Text1 typed") << Scenario([](Form1Harness& form) { form.Type("Text1", "1000"); })
                                      << noDataTitle << noDataText;
    QTest::newRow("inputs typed, not calculated") << Scenario([](Form1Harness& form) {
        form.Type("Text1", "1000");
        form.Type("Text2", "100");
    }) << errorTitle << calculateText;
    QTest::newRow("good calculation") << Scenario(good) << "" << "";
    QTest::newRow("inputs cleared after a good calculation") << Scenario([good](Form1Harness& form) {
        good(form);
        form.Box("Text1")->clear();
        form.Box("Text2")->clear();
    }) << "" << "";
    QTest::newRow("zero input after a good calculation") << Scenario([good](Form1Harness& form) {
        good(form);
        form.Calculate(0, "0", "100");
    }) << errorTitle << calculateText;
    QTest::newRow("refused a, b press after a good calculation") << Scenario(refused) << errorTitle << calculateText;
    QTest::newRow("empty press after a refused one") << Scenario([refused](Form1Harness& form) {
        refused(form);
        form.Box("Text2")->clear();
        form.Click("Command1");
    }) << errorTitle << calculateText;
    QTest::newRow("good press after a refused one") << Scenario([refused](Form1Harness& form) {
        refused(form);
        form.Calculate(1, "1000", "600");
    }) << "" << "";
}

void ReportTest::checks()
{
    QFETCH(Scenario, scenario);
    QFETCH(QString, title);
    QFETCH(QString, text);
    PrintingForm printing;
    scenario(printing.harness);
    const QStringList resultsBefore = printing.harness.Results();
    const std::size_t messagesBefore = printing.harness.messages.size();

    printing.harness.Click("Command2");
    QCOMPARE(printing.harness.Results(), resultsBefore);
    if (title.isEmpty()) {
        QCOMPARE(printing.harness.messages.size(), messagesBefore);
        QVERIFY(printing.record.ended);
        QCOMPARE(printing.PrintedLines().value(1), "Угол запила:      " + resultsBefore[0] + " градусов.");
        return;
    }
    QCOMPARE(printing.harness.messages.size(), messagesBefore + 1);
    QCOMPARE(printing.harness.messages.back().title, title);
    QCOMPARE(printing.harness.messages.back().text, text);
    QVERIFY(printing.record.documentName.isEmpty()); // no printer was even opened
}

void ReportTest::reportLines_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("a, h 1000, 100") << 0 << "1000" << "100" << ReportFor("56", "1026", "1300", "1000", "100");
    QTest::newRow("a, h 4, 1: a radius of 2.5 prints as 2") << 0 << "4" << "1" << ReportFor("72", "5", "2", "4", "1");
    QTest::newRow("a, b 1000, 600: the computed height") << 1 << "1000" << "600"
                                                         << ReportFor("79", "1271", "543", "1000", "332");
    QTest::newRow("b, h 1000, 600: the computed chord") << 2 << "1000" << "600"
                                                        << ReportFor("82", "2145", "833", "1600", "600");
    QTest::newRow("R, h 500, 100: the radius computed back") << 3 << "500" << "100"
                                                             << ReportFor("63", "644", "500", "600", "100");
}

void ReportTest::reportLines()
{
    QFETCH(int, mode);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, lines);
    PrintingForm printing;
    printing.harness.Calculate(mode, first, second);
    printing.harness.Click("Command2");
    QCOMPARE(printing.PrintedLines(), lines);
    QVERIFY(printing.harness.messages.empty());
}

void ReportTest::pageLayout()
{
    PrintingForm printing;
    printing.harness.Calculate(0, "1000", "100");
    printing.harness.Click("Command2");
    QCOMPARE(printing.record.documentName, QStringLiteral("Параметры арки"));

    const QString serif = QStringLiteral("Times New Roman");
    const QString fixed = QStringLiteral("Courier New");
    const QStringList texts = ReportFor("56", "1026", "1300", "1000", "100");
    // Four blank lines in the printer's starting size, then the bold title and the bold fixed-pitch lines.
    const ReportLine page[] = {{"", serif, 12, false}, {"", serif, 12, false}, {"", serif, 12, false},
        {"", serif, 12, false}, {texts[0], serif, 18, true}, {"", serif, 18, true}, {texts[1], fixed, 16, true},
        {texts[2], fixed, 16, true}, {texts[3], fixed, 12, true}, {"", fixed, 12, true}, {texts[4], fixed, 16, true},
        {texts[5], fixed, 16, true}, {texts[6], fixed, 16, true}};

    PageRecord unused;
    const RecordingPage measure(unused, true);
    std::vector<PrintedText>::const_iterator printed = printing.record.texts.cbegin();
    double top = 0;
    for (const ReportLine& line : page) {
        QFont font(line.family);
        font.setPointSizeF(line.points);
        font.setBold(line.bold);
        const QFontMetricsF metrics(font, &measure);
        if (!line.text.isEmpty()) {
            QVERIFY(printed != printing.record.texts.cend());
            QCOMPARE(printed->text, line.text);
            QCOMPARE(printed->font.family(), line.family);
            QCOMPARE(printed->font.pointSizeF(), line.points);
            QCOMPARE(printed->font.bold(), line.bold);
            QCOMPARE(printed->baseline.x(), 1500.0);
            QCOMPARE(printed->baseline.y() - metrics.ascent(), top);
            ++printed;
        }
        top += metrics.lineSpacing();
    }
    QVERIFY(printed == printing.record.texts.cend());

    // The same results print the same page again.
    const QStringList firstPrint = printing.PrintedLines();
    printing.harness.Click("Command2");
    QCOMPARE(printing.PrintedLines(), firstPrint);
}

void ReportTest::pasteIntoText3()
{
    PrintingForm printing;
    printing.harness.Calculate(0, "1000", "100");
    QGuiApplication::clipboard()->setText(QStringLiteral("99"));
    QLineEdit* angle = printing.harness.Box("Text3");
    angle->setFocus();
    angle->selectAll();
    // Every way a user pastes, cuts or deletes: the context menu, the keys, a dropped text.
    const std::unique_ptr<QMenu> menu(angle->createStandardContextMenu());
    for (QAction* action : menu->actions())
        QVERIFY2(!action->isEnabled() || !QStringList({"edit-paste", "edit-cut", "edit-delete"}).contains(action->objectName()),
            qPrintable(action->objectName()));
    QTest::keyClick(angle, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(angle, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(angle, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(angle, Qt::Key_Delete);
    QMimeData dropped;
    dropped.setText(QStringLiteral("99"));
    QDragEnterEvent enter(angle->rect().center(), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(angle, &enter);
    QVERIFY(!enter.isAccepted());
    QCOMPARE(angle->text(), QStringLiteral("56"));

    printing.harness.Click("Command2");
    QCOMPARE(printing.PrintedLines().value(1), QStringLiteral("Угол запила:      56 градусов."));
    // What was selected can still be copied.
    angle->selectAll();
    angle->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("56"));
}

void ReportTest::printerFailures_data()
{
    QTest::addColumn<int>("printer");
    QTest::addColumn<QString>("text");
    enum { defaultOfNoServer, unstartable, unfinishing };
    QTest::newRow("no default printer") << int(defaultOfNoServer)
                                        << "Отчет не напечатан: в системе не выбран принтер по умолчанию.";
    QTest::newRow("printer that does not start") << int(unstartable)
                                                 << "Отчет не напечатан: принтер не удалось подготовить к печати.";
    QTest::newRow("printer that does not finish") << int(unfinishing)
                                                  << "Отчет не напечатан: принтер не принял задание.";
}

void ReportTest::printerFailures()
{
    QFETCH(int, printer);
    QFETCH(QString, text);
    zimbro::Form1Services services;
    PageRecord record;
    if (printer == 0) {
        QVERIFY2(QPrinterInfo::defaultPrinter().isNull(), "a print server answered in spite of CUPS_SERVER");
    } else if (printer == 1) {
        // A PDF printer with no file to write: what Qt hands out when there is no default queue.
        services.openPrinter = [](const QString&) {
            auto pdf = std::make_unique<QPrinter>();
            pdf->setOutputFormat(QPrinter::PdfFormat);
            return pdf;
        };
    } else {
        services = RecordingPrinter(record, false);
    }
    Form1Harness harness(std::move(services));
    harness.Calculate(0, "1000", "100");
    const QStringList results = harness.Results();

    harness.Click("Command2");
    QCOMPARE(harness.messages.size(), 1u);
    QCOMPARE(harness.messages[0].title, errorTitle);
    QCOMPARE(harness.messages[0].text, text);
    QCOMPARE(harness.Results(), results);
    QCOMPARE(harness.Box("Text1")->text(), QStringLiteral("1000"));
}

QTEST_MAIN(ReportTest)
#include "report_test.moc"

/*
 * Drives the arch form through its test harness and checks when a report may print, what its lines
 * say, where they lie on the page and which message follows a failed job. The data functions fill
 * tables of rows, and each row runs on a form of its own. A test brings the form into a state,
 * usually by Calculate with a mode and two inputs, then clicks Command2 and reads either the
 * recorded page or the harness's list of messages. Nearly all of these reads come straight after
 * the click, so they count on the job being over inside it; printerFailures waits, as one of its
 * rows uses the form's default services. initTestCase runs ahead of every table and test and fixes
 * the locale and the print environment for them.
 */
#include "form1_harness.h"
#include "recording_page.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QFontMetricsF>
#include <QLocale>
#include <QPdfWriter>

#include <functional>

namespace {

using Scenario = std::function<void(Form1Harness&)>;

const QString noDataTitle = QStringLiteral("Нет исходных данных!");
const QString noDataText = QStringLiteral(
    "Для того, чтобы распечатать результат введите данные и нажмите кнопку 'Посчитать', а затем 'Печать'.");
const QString errorTitle = QStringLiteral("Ошибка!");
const QString calculateText = QStringLiteral("Нажмите кнопку 'Посчитать'");

// A form that prints onto recording pages.
struct PrintingForm {
    // Handing out record before any test runs is sound only because record is declared above
    // harness: members are built in that order and destroyed in reverse, so the page record
    // outlives the form that prints into it.
    PrintingForm()
        : harness(RecordingPrinter(record))
    {
    }
    // Only drawn texts are recorded, so the blank lines of the page do not appear here: a full
    // report gives seven entries, with the angle at index 1.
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

// Takes the values in the order they are printed, not the order of the input boxes. The spaces
// belong to the expected text: each label with its padding is 18 characters long, for example 12
// and 6 for the angle, 17 and 1 for the chord, so the values line up in the fixed-pitch font.
QStringList ReportFor(const QString& angle, const QString& L, const QString& R, const QString& a, const QString& h)
{
    return {"Параметры арки", "Угол запила:      " + angle + " градусов.", "Длина дуги:       " + L + " мм.",
        "При гибке к длине дуги добавить по 20 см на каждую сторону.", "Радиус арки:      " + R + " мм.",
        "Длина хорды дуги: " + a + " мм.", "Высота арки:      " + h + " мм."};
}

} // namespace

// Lets a test table carry this type in a column. The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Scenario)
Q_DECLARE_METATYPE(zimbro::Form1Services)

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

// The test library calls this once before the first data function, so the settings are in place
// before any form is built or any printing code reads the environment.
void ReportTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // No print server at all, whatever this machine has set up: the default printer must be missing.
    qputenv("CUPS_SERVER", "/nonexistent/zimbro-report-test.sock");
    // CUPS also takes the name of a default destination from these two variables, so a value left
    // in the user's shell would name a printer in spite of the missing server.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
}

// The rows pin down which of two refusals appears. The form asks for data when it has no results
// and at least one input is empty; it asks for a press when both inputs are filled but the results
// are missing, and also when results exist but no longer match the inputs, even if those are now
// empty. An empty title stands for a report that prints.
void ReportTest::checks_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QString>("title"); // empty when the report prints
    QTest::addColumn<QString>("text");

    // The rows capture this helper by value, because their scenarios run after this function has
    // returned and its locals are gone.
    const auto good = [](Form1Harness& form) { form.Calculate(0, "1000", "100"); };
    // The first press succeeds, so there are results for the second one to take away: a chord of
    // 1000 cannot be spanned with b = 400, as twice 400 is only 800.
    const auto refused = [](Form1Harness& form) {
        form.Calculate(1, "1000", "600");
        form.Calculate(1, "1000", "400"); // a more than twice b
    };
    // The explicit Scenario is needed because a bare lambda has a type of its own, which does not
    // fit the column.
    QTest::newRow("nothing typed") << Scenario([](Form1Harness&) {}) << noDataTitle << noDataText;
    QTest::newRow("only Text1 typed") << Scenario([](Form1Harness& form) { form.Type("Text1", "1000"); }) << noDataTitle
                                      << noDataText;
    QTest::newRow("inputs typed, not calculated") << Scenario([](Form1Harness& form) {
        form.Type("Text1", "1000");
        form.Type("Text2", "100");
    }) << errorTitle << calculateText;
    // clang-format off
    QTest::newRow("good calculation") << Scenario(good) << "" << "";
    // clang-format on
    // The report belongs to the figures it was calculated from.
    QTest::newRow("inputs cleared after a good calculation") << Scenario([good](Form1Harness& form) {
        good(form);
        form.Box("Text1")->clear();
        form.Box("Text2")->clear();
    }) << errorTitle << calculateText;
    QTest::newRow("Text1 edited after a good calculation") << Scenario([good](Form1Harness& form) {
        good(form);
        form.Type("Text1", "5");
    }) << errorTitle << calculateText;
    QTest::newRow("Text2 edited after a good calculation") << Scenario([good](Form1Harness& form) {
        good(form);
        form.Box("Text2")->setText("200");
    }) << errorTitle << calculateText;
    QTest::newRow("a leading zero typed after a good calculation") << Scenario([good](Form1Harness& form) {
        good(form);
        // The cursor goes to the front, so the box reads 01000. The value is still 1000, yet the
        // report is refused: the texts are compared, not the numbers.
        form.Box("Text1")->home(false);
        form.Type("Text1", "0");
    }) << errorTitle << calculateText;
    QTest::newRow("a digit erased and typed again") << Scenario([good](Form1Harness& form) {
        good(form);
        // The last zero of 100 goes and comes back. The report prints, so an edit alone does not
        // spoil the results; what counts is whether the texts at the print click are those of the
        // calculation.
        QTest::keyClick(form.Box("Text2"), Qt::Key_Backspace);
        form.Type("Text2", "0");
    }) << ""
                                                    << "";
    QTest::newRow("both inputs cleared and the same figures typed") << Scenario([good](Form1Harness& form) {
        good(form);
        form.Box("Text1")->clear();
        form.Box("Text2")->clear();
        form.Type("Text1", "1000");
        form.Type("Text2", "100");
    }) << ""
                                                                    << "";
    QTest::newRow("the good figures typed again after a refused press") << Scenario([](Form1Harness& form) {
        form.Calculate(2, "1000", "600");
        form.Calculate(2, "600", "1000"); // b less than h; stores h = 1000
        // The boxes again hold the figures of the good press, but the refused press between has
        // done away with its results, so matching texts are not enough.
        form.Box("Text1")->setText("1000");
        form.Box("Text2")->setText("600");
    }) << errorTitle << calculateText;
    // A new mode empties the results; only a press in it makes them again.
    QTest::newRow("mode changed after a good calculation") << Scenario([good](Form1Harness& form) {
        good(form);
        form.SelectMode(3);
    }) << errorTitle << calculateText;
    QTest::newRow("mode changed and changed back") << Scenario([good](Form1Harness& form) {
        good(form);
        form.SelectMode(3);
        // Going back to mode 0 brings back the old inputs' meaning but not the results, which were
        // emptied by the first change.
        form.SelectMode(0);
    }) << errorTitle << calculateText;
    QTest::newRow("mode changed with an input cleared") << Scenario([good](Form1Harness& form) {
        good(form);
        form.Box("Text2")->clear();
        form.SelectMode(1);
    }) << noDataTitle << noDataText;
    QTest::newRow("mode changed, then calculated") << Scenario([good](Form1Harness& form) {
        good(form);
        form.SelectMode(3);
        // The same boxes are now read as R = 1000 and h = 100. Half the chord is the root of 1000²
        // - 900², about 436, so this report differs from the one the first press would have given.
        form.Click("Command1");
    }) << ""
                                                   << "";
    QTest::newRow("mode changed, then refused") << Scenario([good](Form1Harness& form) {
        good(form);
        form.SelectMode(1);
        // In mode 1 the untouched boxes mean a = 1000 and b = 100, and 1000 is more than 200.
        form.Click("Command1"); // a more than twice b
    }) << errorTitle << calculateText;
    QTest::newRow("zero input after a good calculation") << Scenario([good](Form1Harness& form) {
        good(form);
        form.Calculate(0, "0", "100");
    }) << errorTitle << calculateText;
    QTest::newRow("refused a, b press after a good calculation") << Scenario(refused) << errorTitle << calculateText;
    // The refusal emptied the results, and an input is empty too: there is nothing to print.
    QTest::newRow("empty press after a refused one") << Scenario([refused](Form1Harness& form) {
        refused(form);
        form.Box("Text2")->clear();
        form.Click("Command1");
    }) << noDataTitle << noDataText;
    QTest::newRow("good press after a refused one") << Scenario([refused](Form1Harness& form) {
        refused(form);
        form.Calculate(1, "1000", "600");
    }) << ""
                                                    << "";
}

// Runs the row's scenario, then clicks Command2 once and looks only at what that click added. In
// every row the result boxes must read the same after the click as before it.
void ReportTest::checks()
{
    QFETCH(Scenario, scenario);
    QFETCH(QString, title);
    QFETCH(QString, text);
    PrintingForm printing;
    scenario(printing.harness);
    const QStringList resultsBefore = printing.harness.Results();
    // A scenario may have raised messages of its own, such as a refusal, so the count before the
    // click is the base for the comparisons below.
    const std::size_t messagesBefore = printing.harness.messages.size();

    printing.harness.Click("Command2");
    QCOMPARE(printing.harness.Results(), resultsBefore);
    if (title.isEmpty()) {
        QCOMPARE(printing.harness.messages.size(), messagesBefore);
        QVERIFY(printing.record.ended);
        // The first result box holds the angle. value(1) gives an empty string when too little was
        // printed, so a short page fails the comparison instead of reading past the list.
        QCOMPARE(printing.PrintedLines().value(1), "Угол запила:      " + resultsBefore[0] + " градусов.");
        return;
    }
    QCOMPARE(printing.harness.messages.size(), messagesBefore + 1);
    QCOMPARE(printing.harness.messages.back().title, title);
    QCOMPARE(printing.harness.messages.back().text, text);
    QVERIFY(printing.record.documentName.isEmpty()); // no printer was even opened
}

// Each row covers one mode or a rounding case. With half the chord c, the values follow from b² =
// c² + h² and R = b² / 2h: for a = 1000 and h = 100 that is 260000 / 200 = 1300.
void ReportTest::reportLines_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("lines");
    // clang-format off
    QTest::newRow("a, h 1000, 100") << 0 << "1000" << "100" << ReportFor("56", "1026", "1300", "1000", "100");
    // Here R is (2² + 1²) / 2 = 2.5, a tie that goes to the even 2, while the arc length of about
    // 4.64 goes up to 5.
    QTest::newRow("a, h 4, 1: a radius of 2.5 prints as 2") << 0 << "4" << "1" << ReportFor("72", "5", "2", "4", "1");
    // The height is the root of 600² - 500², about 331.7, printed as 332. The radius comes from
    // the unrounded height: 360000 / 663.3 is about 543.
    QTest::newRow("a, b 1000, 600: the computed height") << 1 << "1000" << "600"
                                                         << ReportFor("79", "1271", "543", "1000", "332");
    // Half the chord is the root of 1000² - 600² = 800, so the chord is 1600 and the radius
    // 1000000 / 1200, about 833.
    QTest::newRow("b, h 1000, 600: the computed chord") << 2 << "1000" << "600"
                                                        << ReportFor("82", "2145", "833", "1600", "600");
    // Half the chord is the root of 500² - 400² = 300, so the chord is 600, and (300² + 100²) /
    // 200 gives the typed 500 again.
    QTest::newRow("R, h 500, 100: the radius computed back") << 3 << "500" << "100"
                                                             << ReportFor("63", "644", "500", "600", "100");
    // clang-format on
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

// Rebuilds the layout independently: it walks the expected lines, adds up their heights in top,
// and matches each line that has text with the next recorded one. Blank lines leave no record but
// still push the following text down by the spacing of their own font.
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
    // Nothing is painted here. The page only lends its resolution to the font metrics, since a
    // size in points becomes a different number of units on a screen than on the page.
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
            // Texts are recorded by baseline, so taking off the ascent gives the top of the line.
            // The comparison of doubles is relative and would be of no use near zero, but four
            // blank lines have already moved top away from it.
            QCOMPARE(printed->baseline.y() - metrics.ascent(), top);
            ++printed;
        }
        top += metrics.lineSpacing();
    }
    // Every recorded text must have been matched, so an extra line at the end fails too. The
    // iterator is not used after this, as the next print changes the record.
    QVERIFY(printed == printing.record.texts.cend());

    // The same results print the same page again.
    const QStringList firstPrint = printing.PrintedLines();
    // The second print has to replace the recorded page rather than add to it, or the list would
    // hold fourteen lines instead of seven.
    printing.harness.Click("Command2");
    QCOMPARE(printing.PrintedLines(), firstPrint);
}

// Text3 shows the calculated angle, 56 here. The clipboard and the dropped text hold 99, so a
// change that slips through shows up in the box and in the printed line.
void ReportTest::pasteIntoText3()
{
    PrintingForm printing;
    printing.harness.Calculate(0, "1000", "100");
    QGuiApplication::clipboard()->setText(QStringLiteral("99"));
    QLineEdit* angle = printing.harness.Box("Text3");
    angle->setFocus();
    // With the whole text selected, a paste would replace it, and a cut or delete would have
    // something to remove, so none of the keys below passes merely for lack of a selection.
    angle->selectAll();
    // Every way a user pastes, cuts or deletes: the context menu, the keys, a dropped text.
    const std::unique_ptr<QMenu> menu(angle->createStandardContextMenu());
    // An action may be missing or disabled; either will do. The menu belongs to the caller, hence
    // the unique_ptr.
    for (QAction* action : menu->actions())
        QVERIFY2(!action->isEnabled() ||
                     !QStringList({"edit-paste", "edit-cut", "edit-delete"}).contains(action->objectName()),
            qPrintable(action->objectName()));
    QTest::keyClick(angle, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(angle, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(angle, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(angle, Qt::Key_Delete);
    QMimeData dropped;
    dropped.setText(QStringLiteral("99"));
    QDragEnterEvent enter(angle->rect().center(), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(angle, &enter);
    // Qt sends no drop to a widget that has not accepted the drag's entry, so the drop itself need
    // not be tried.
    QVERIFY(!enter.isAccepted());
    QCOMPARE(angle->text(), QStringLiteral("56"));

    printing.harness.Click("Command2");
    QCOMPARE(printing.PrintedLines().value(1), QStringLiteral("Угол запила:      56 градусов."));
    // What was selected can still be copied.
    angle->selectAll();
    angle->copy();
    // The clipboard started with 99, so 56 can only have come from the box.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("56"));
}

void ReportTest::printerFailures_data()
{
    QTest::addColumn<zimbro::Form1Services>("services");
    QTest::addColumn<QString>("text");
    // Builds services whose job gives set answers: the rows put faults of the printer itself in
    // the first and faults met with the page or the job in the second. A default answer means no
    // fault. Both are captured by value because the printer is opened long after this call
    // returns.
    const auto answering = [](zimbro::PrintAnswer prepared, zimbro::PrintAnswer sent = {}) {
        zimbro::Form1Services services;
        services.openPrinter = [prepared, sent](const QString&) {
            // The job keeps using the record after this function returns, so the record must not
            // be a local; its contents are not looked at.
            static PageRecord unread;
            return std::make_shared<RecordingJob>(unread, true, prepared, sent);
        };
        services.background = RunAtOnce;
        return services;
    };
    const QString notPrinted = QStringLiteral("Отчет не напечатан: ");
    const QString pageFailed = notPrinted + "страницу отчета не удалось подготовить к печати.";
#ifndef Q_OS_WIN // Windows prints through its own spooler, with no module to load.
    // Beside the tests there is no printing module to load, so no test ever prints on a real printer.
    QTest::newRow("no printing module") << zimbro::Form1Services()
                                        << notPrinted + "не удалось загрузить модуль печати.";
#endif
    QTest::newRow("server gone while taking the page")
        << answering({}, {zimbro::PrintFault::ServerUnreachable, {}}) << notPrinted + "нет связи с сервером печати.";
    QTest::newRow("no default printer") << answering({zimbro::PrintFault::NoDefaultPrinter, {}})
                                        << notPrinted + "в системе не выбран принтер по умолчанию.";
    QTest::newRow("printer that rejects jobs") << answering({zimbro::PrintFault::PrinterRejecting, {}})
                                               << notPrinted + "принтер по умолчанию не принимает задания.";
    QTest::newRow("stopped printer") << answering({zimbro::PrintFault::PrinterStopped, {}})
                                     << notPrinted + "принтер по умолчанию остановлен.";
    QTest::newRow("offline printer") << answering({zimbro::PrintFault::PrinterOffline, {}})
                                     << notPrinted + "принтер по умолчанию не в сети.";
    QTest::newRow("printer in error") << answering({zimbro::PrintFault::PrinterInError, {}})
                                      << notPrinted + "принтер по умолчанию сообщает об ошибке.";
    // The reason brings its own full stop, so none is added after it; without a reason the
    // sentence closes itself, as the next row shows.
    QTest::newRow("job refused with a reason")
        << answering({}, {zimbro::PrintFault::JobRefused, "Not allowed to print."})
        << notPrinted + "сервер печати отклонил задание: Not allowed to print.";
    QTest::newRow("job refused without a reason")
        << answering({}, {zimbro::PrintFault::JobRefused, {}}) << notPrinted + "сервер печати отклонил задание.";
    QTest::newRow("server silent about the page")
        << answering({}, {zimbro::PrintFault::ServerSilent, {}}) << notPrinted + "сервер печати не отвечает.";
    // The one text without the common beginning: the page may have come out, so the form must not
    // claim that it was not printed.
    QTest::newRow("silent server whose job could not be cancelled")
        << answering({}, {zimbro::PrintFault::FateUnknown, {}})
        << "Отчет, возможно, напечатан: сервер печати не ответил вовремя, и задание не удалось отменить.";
    // A PDF writer with no file to write: its painter never starts.
    zimbro::Form1Services unstartable = answering({});
    // Only the printer is replaced; the background set by answering stays, so this job also runs
    // inside the click.
    unstartable.openPrinter = [](const QString&) {
        class NoFileJob final : public zimbro::PrintJob {
            zimbro::PrintAnswer Run(const zimbro::PaintReport& paintReport) override
            {
                // The directory does not exist, so the painter cannot begin on this page,
                // paintReport returns false and the job turns that into PageFailed.
                QPdfWriter page(QStringLiteral("/nonexistent/zimbro/report.pdf"));
                return paintReport(page) ? zimbro::PrintAnswer{}
                                         : zimbro::PrintAnswer{zimbro::PrintFault::PageFailed, {}};
            }
            bool Abandon() override { return true; }
        };
        return std::make_shared<NoFileJob>();
    };
    QTest::newRow("page that does not start") << unstartable << pageFailed;
    // Static because the row is used after this function has returned, and its services still
    // print into this record.
    static PageRecord unfinished;
    QTest::newRow("page that does not end") << RecordingPrinter(unfinished, false) << pageFailed;
}

// Whatever went wrong, the user gets exactly one message and keeps the results and the typed
// input, so the report can be tried again without a new calculation.
void ReportTest::printerFailures()
{
    QFETCH(zimbro::Form1Services, services);
    QFETCH(QString, text);
    Form1Harness harness(std::move(services));
    harness.Calculate(0, "1000", "100");
    const QStringList results = harness.Results();

    harness.Click("Command2");
    QTRY_COMPARE(harness.messages.size(), 1u); // the real print server answers off the window's thread
    QCOMPARE(harness.messages[0].title, errorTitle);
    QCOMPARE(harness.messages[0].text, text);
    QCOMPARE(harness.Results(), results);
    QCOMPARE(harness.Box("Text1")->text(), QStringLiteral("1000"));
    // The busy cursor shown while a job is on its way must be gone after a failure as well.
    QCOMPARE(harness.form.cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(ReportTest)
#include "report_test.moc"

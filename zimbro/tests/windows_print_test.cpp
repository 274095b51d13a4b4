#include "form1_harness.h"
#include "printer_layer.h"
#include "report.h"
#include "default_printer.h"
#include "gdi_page.h"
#include "spooler_faults.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>

#include <winspool.h>

// The Windows back end: what a printer's state and Windows' errors say against printing, and the page as
// GDI records it. Under wine, whose printers are the queues of the CUPS server that CUPS_SERVER names, the
// report is also printed from the form through the spooler where ZIMBRO_PRINT_PDF names the file that the
// default queue writes, and ZIMBRO_PRINT_EXPECT the message the form must show (empty: none, the queue
// takes the job); .ci/windows-print-test sets up each case, changes the server while the test waits for
// it, and reads the page back. Without ZIMBRO_PRINT_PDF that print is skipped, so that no real printer
// gets a page on every test run.
namespace {

using zimbro::PrintFault;

// What the spooler may take to answer, well beyond the form's patience and the cancel that follows.
constexpr int answerMilliseconds = 30000;

// The texts and fonts of a page as GDI recorded them, in the order they were written, with where each
// line begins: its left edge and its baseline.
struct RecordedPage {
    QStringList texts;
    QStringList fonts;
    QList<int> lefts;
    QList<int> baselines;
};

int CALLBACK Record(HDC /*dc*/, HANDLETABLE* /*objects*/, const ENHMETARECORD* record, int /*count*/, LPARAM page)
{
    auto& recorded = *reinterpret_cast<RecordedPage*>(page);
    if (record->iType == EMR_EXTTEXTOUTW) {
        const auto& text = *reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        const auto* characters =
            reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(record) + text.emrtext.offString);
        recorded.texts << QString::fromUtf16(characters, text.emrtext.nChars);
        recorded.lefts << text.emrtext.ptlReference.x;
        recorded.baselines << text.emrtext.ptlReference.y;
    } else if (record->iType == EMR_EXTCREATEFONTINDIRECTW) {
        const LOGFONTW& font = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record)->elfw.elfLogFont;
        recorded.fonts << QStringLiteral("%1 %2 %3%4")
                              .arg(QString::fromWCharArray(font.lfFaceName))
                              .arg(-font.lfHeight)
                              .arg(font.lfWeight)
                              .arg(font.lfItalic != 0 ? QStringLiteral(" italic") : QString());
    }
    return 1;
}

} // namespace

Q_DECLARE_METATYPE(PrintFault)

class WindowsPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void printerStates_data();
    void printerStates();
    void spoolerErrors_data();
    void spoolerErrors();
    void pageHoldsTheReportAsText();
    void reportThroughTheSpooler();

private:
};

void WindowsPrintTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void WindowsPrintTest::printerStates_data()
{
    QTest::addColumn<DWORD>("status");
    QTest::addColumn<DWORD>("attributes");
    QTest::addColumn<PrintFault>("fault");
    QTest::newRow("ready") << DWORD{0} << DWORD{0} << PrintFault::None;
    QTest::newRow("busy, warming up, low on toner")
        << DWORD{PRINTER_STATUS_PRINTING | PRINTER_STATUS_BUSY | PRINTER_STATUS_WARMING_UP | PRINTER_STATUS_TONER_LOW |
                 PRINTER_STATUS_POWER_SAVE}
        << DWORD{0} << PrintFault::None;
    QTest::newRow("paused") << DWORD{PRINTER_STATUS_PAUSED} << DWORD{0} << PrintFault::PrinterStopped;
    QTest::newRow("paused with its paper out")
        << DWORD{PRINTER_STATUS_PAUSED | PRINTER_STATUS_PAPER_OUT} << DWORD{0} << PrintFault::PrinterStopped;
    QTest::newRow("being deleted") << DWORD{PRINTER_STATUS_PENDING_DELETION} << DWORD{0}
                                   << PrintFault::PrinterRejecting;
    QTest::newRow("offline") << DWORD{PRINTER_STATUS_OFFLINE} << DWORD{0} << PrintFault::PrinterOffline;
    QTest::newRow("not available") << DWORD{PRINTER_STATUS_NOT_AVAILABLE} << DWORD{0} << PrintFault::PrinterOffline;
    QTest::newRow("used offline") << DWORD{0} << DWORD{PRINTER_ATTRIBUTE_WORK_OFFLINE | PRINTER_ATTRIBUTE_LOCAL}
                                  << PrintFault::PrinterOffline;
    QTest::newRow("offline with a jam") << DWORD{PRINTER_STATUS_OFFLINE | PRINTER_STATUS_PAPER_JAM} << DWORD{0}
                                        << PrintFault::PrinterOffline;
    QTest::newRow("in error") << DWORD{PRINTER_STATUS_ERROR} << DWORD{0} << PrintFault::PrinterInError;
    QTest::newRow("paper out") << DWORD{PRINTER_STATUS_PAPER_OUT} << DWORD{0} << PrintFault::PrinterInError;
    QTest::newRow("paper jam") << DWORD{PRINTER_STATUS_PAPER_JAM} << DWORD{0} << PrintFault::PrinterInError;
    QTest::newRow("door open") << DWORD{PRINTER_STATUS_DOOR_OPEN} << DWORD{0} << PrintFault::PrinterInError;
    QTest::newRow("no toner") << DWORD{PRINTER_STATUS_NO_TONER} << DWORD{0} << PrintFault::PrinterInError;
    QTest::newRow("waits for the user") << DWORD{PRINTER_STATUS_USER_INTERVENTION} << DWORD{0}
                                        << PrintFault::PrinterInError;
}

void WindowsPrintTest::printerStates()
{
    QFETCH(DWORD, status);
    QFETCH(DWORD, attributes);
    QFETCH(PrintFault, fault);
    QCOMPARE(zimbro::PrinterStateFault(status, attributes), fault);
}

// The causes Windows' errors name, the same the CUPS back end tells apart; any other is a refusal.
void WindowsPrintTest::spoolerErrors_data()
{
    QTest::addColumn<DWORD>("error");
    QTest::addColumn<PrintFault>("fault");
    QTest::newRow("printer name no longer valid") << DWORD{ERROR_INVALID_PRINTER_NAME} << PrintFault::NoDefaultPrinter;
    QTest::newRow("printer deleted") << DWORD{ERROR_PRINTER_DELETED} << PrintFault::NoDefaultPrinter;
    QTest::newRow("printer not found") << DWORD{ERROR_PRINTER_NOT_FOUND} << PrintFault::NoDefaultPrinter;
    QTest::newRow("spooler not running") << DWORD{RPC_S_SERVER_UNAVAILABLE} << PrintFault::ServerUnreachable;
    QTest::newRow("spooler's call failed") << DWORD{RPC_S_CALL_FAILED} << PrintFault::ServerUnreachable;
    QTest::newRow("service not started") << DWORD{ERROR_SERVICE_NOT_ACTIVE} << PrintFault::ServerUnreachable;
    QTest::newRow("printer not ready") << DWORD{ERROR_NOT_READY} << PrintFault::PrinterOffline;
    QTest::newRow("paper out") << DWORD{ERROR_OUT_OF_PAPER} << PrintFault::PrinterInError;
    QTest::newRow("queue full") << DWORD{ERROR_PRINTQ_FULL} << PrintFault::PrinterRejecting;
    QTest::newRow("access denied") << DWORD{ERROR_ACCESS_DENIED} << PrintFault::JobRefused;
    QTest::newRow("invalid handle") << DWORD{ERROR_INVALID_HANDLE} << PrintFault::JobRefused;
}

void WindowsPrintTest::spoolerErrors()
{
    QFETCH(DWORD, error);
    QFETCH(PrintFault, fault);
    QCOMPARE(zimbro::SpoolerErrorFault(error), fault);
}

// Every line goes to the device as text, in the report's fonts at their sizes in the device's units, none
// italic, from the printable area's left edge plus the indent of 1500 twips, each line below the one
// before and all on the page, whose size is the device's own, width across.
void WindowsPrintTest::pageHoldsTheReportAsText()
{
    const HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    QVERIFY(dc);
    const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
    // A square device would not show width and height swapped.
    QVERIFY(width != height && GetDeviceCaps(dc, HORZSIZE) != GetDeviceCaps(dc, VERTSIZE));
    {
        zimbro::GdiPage page(dc);
        QCOMPARE(page.width(), width);
        QCOMPARE(page.height(), height);
        QCOMPARE(page.widthMM(), GetDeviceCaps(dc, HORZSIZE));
        QCOMPARE(page.heightMM(), GetDeviceCaps(dc, VERTSIZE));
        QCOMPARE(page.logicalDpiX(), GetDeviceCaps(dc, LOGPIXELSX));
        QCOMPARE(page.logicalDpiY(), GetDeviceCaps(dc, LOGPIXELSY));
        zimbro::PrinterLayer Printer(page);
        QVERIFY(Printer.IsActive());
        zimbro::ModuleValues values;
        values.L = 1026;
        values.R = 1300;
        values.a = 1000;
        values.h = 100;
        zimbro::WriteReport(Printer, QStringLiteral("56"), values);
        QVERIFY(Printer.EndDoc());
    }
    const int dotsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
    const int indent = qRound(1500 * GetDeviceCaps(dc, LOGPIXELSX) / 1440.0);
    const HENHMETAFILE recording = CloseEnhMetaFile(dc);
    RecordedPage recorded;
    QVERIFY(EnumEnhMetaFile(nullptr, recording, Record, &recorded, nullptr));
    DeleteEnhMetaFile(recording);
    QCOMPARE(recorded.texts,
        QStringList({"Параметры арки", "Угол запила:      56 градусов.", "Длина дуги:       1026 мм.",
            "При гибке к длине дуги добавить по 20 см на каждую сторону.", "Радиус арки:      1300 мм.",
            "Длина хорды дуги: 1000 мм.", "Высота арки:      100 мм."}));
    const auto font = [dotsPerInch](const char* name, int points, int weight) {
        return QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(qRound(points * dotsPerInch / 72.0)).arg(weight);
    };
    QCOMPARE(recorded.fonts,
        QStringList({font("Times New Roman", 18, 700), font("Courier New", 16, 700), font("Courier New", 16, 700),
            font("Courier New", 12, 700), font("Courier New", 16, 700), font("Courier New", 16, 700),
            font("Courier New", 16, 700)}));
    QCOMPARE(recorded.lefts, QList<int>(recorded.texts.size(), indent));
    for (qsizetype line = 1; line < recorded.baselines.size(); ++line)
        QVERIFY(recorded.baselines[line] > recorded.baselines[line - 1]);
    QVERIFY(recorded.baselines.front() > 0 && recorded.baselines.back() < height);
}

namespace {

// Handshakes with .ci/windows-print-test, which changes the print server meanwhile: the test makes the
// file that the variable names and waits until the script takes it away.
bool WaitForTheScript(const char* variable)
{
    const QString file = qEnvironmentVariable(variable);
    if (file.isEmpty())
        return true;
    if (!QFile(file).open(QIODevice::WriteOnly))
        return false;
    return QTest::qWaitFor([&file] { return !QFile::exists(file); }, answerMilliseconds);
}

// The README's bounds, in their own figures: the message by the patience and the cancel limit (15 s)
// and a look, a window closed mid-print gone within the cancel limit and a look (5.25 s), each with a
// quarter of a second for wine's slower threads.
constexpr qint64 answeredBy = 15500;
constexpr qint64 goneWithin = 5500;

} // namespace

// Presses «Печать» for a calculated arch, and once more while the first is on its way, which starts
// nothing; the form says what it must, once, or nothing, by 15.5 s after the click, and where
// ZIMBRO_PRINT_NOT_BEFORE says so no earlier than that many milliseconds. With ZIMBRO_PRINT_TWICE the
// same window prints once before, which the queue takes.
void WindowsPrintTest::reportThroughTheSpooler()
{
    if (qEnvironmentVariableIsEmpty("ZIMBRO_PRINT_PDF"))
        QSKIP("ZIMBRO_PRINT_PDF is not set: this test prints only to a private CUPS server under wine "
              "(.ci/windows-print-test sets one up)");
    const QString expected = qEnvironmentVariable("ZIMBRO_PRINT_EXPECT");
    zimbro::Form1Services defaultPrinter;
    defaultPrinter.openPrinter = zimbro::OpenDefaultPrinter;
    auto window = std::make_unique<Form1Harness>(defaultPrinter);
    Form1Harness& harness = *window;
    harness.Calculate(0, "1000", "100");
    if (qEnvironmentVariableIntValue("ZIMBRO_PRINT_TWICE") > 0) {
        harness.Click("Command2");
        QTRY_COMPARE_WITH_TIMEOUT(harness.form.cursor().shape(), Qt::ArrowCursor, answerMilliseconds);
        QVERIFY2(harness.messages.empty(), "the first print was not taken");
    }
    // A print server can be stopped only once wine has read its printers: then the script takes away
    // the file that ZIMBRO_PRINT_READY names, which the test makes once the form is up.
    QVERIFY(WaitForTheScript("ZIMBRO_PRINT_READY"));
    QElapsedTimer clock;
    clock.start();
    harness.Click("Command2");
    QCOMPARE(harness.form.cursor().shape(), Qt::BusyCursor);
    harness.Click("Command2");
    // ZIMBRO_PRINT_CLOSE_AFTER: the window is closed so many milliseconds after the click.
    if (const int closeAfter = qEnvironmentVariableIntValue("ZIMBRO_PRINT_CLOSE_AFTER"); closeAfter > 0) {
        QTest::qWait(closeAfter);
        const qint64 closedAt = clock.elapsed();
        // The window closes first, as the user closes it; under wine that alone takes some 2 s once the
        // process has printed through wine's spooler, whether or not a spooler call is stuck.
        harness.form.close();
        const qint64 windowClosed = clock.elapsed() - closedAt;
        window.reset();
        const qint64 gone = clock.elapsed() - closedAt - windowClosed;
        qInfo("closed at %lld ms, the window shut %lld ms later, the program's print gone %lld ms after that", closedAt,
            windowClosed, gone);
        QVERIFY2(gone <= goneWithin, "the window took longer than the cancel limit and a look to go");
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(harness.form.cursor().shape(), Qt::ArrowCursor, answerMilliseconds);
    const qint64 answered = clock.elapsed();
    qInfo("answered after %lld ms", answered);
    QVERIFY2(answered <= answeredBy, "the answer came later than the patience, the cancel limit and a look");
    QVERIFY2(answered >= qEnvironmentVariableIntValue("ZIMBRO_PRINT_NOT_BEFORE"),
        "the answer came before the job's cancel was waited for");
    QTest::qWait(200); // room for a second answer, which must not come
    if (expected.isEmpty()) {
        QVERIFY(harness.messages.empty());
    } else {
        QCOMPARE(harness.messages.size(), 1u);
        QCOMPARE(harness.messages[0].title, QStringLiteral("Ошибка!"));
        // Percent-encoded, since wine's console code page would turn the letters into question marks.
        QVERIFY2(harness.messages[0].text == expected,
            harness.messages[0].text.toUtf8().toPercentEncoding().constData());
    }
    // ZIMBRO_PRINT_HOLD: the program runs on until the script has let the server go on and seen what
    // the job left in the queue.
    QVERIFY(WaitForTheScript("ZIMBRO_PRINT_HOLD"));
}

QTEST_MAIN(WindowsPrintTest)
#include "windows_print_test.moc"

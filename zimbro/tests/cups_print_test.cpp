#include "answer_holder.h"
#include "form1_harness.h"
#include "print_timings.h"
#include "test_countdown.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include <csignal>
#include <functional>

// Prints the report through a real CUPS server whose default queue writes its
// jobs as PDF into the file ZIMBRO_PRINT_PDF names, and reads the page back;
// then turns the queue and the server against the job, one way at a time, and
// takes the server away at the end (ZIMBRO_CUPSD_PID names its process).
// Without those variables the test is skipped, so that no developer's real
// printer gets a page, nor their print server a stop, on every test run.
namespace {

using Action = std::function<void()>;
// What the test does once the proxy has broken in.
enum class Then { Wait, EndPatience, EndPatienceOncePrinted };

const QString notPrinted = QStringLiteral("Отчет не напечатан: ");
// What the server may take to answer, well beyond the form's patience.
constexpr int answerMilliseconds = 30000;

// The print server the tools ask, whichever one the window is sent to.
QString realServer;

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), realServer);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qWarning("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(' ')),
            process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

qsizetype Jobs(const char* which)
{
    return Run("lpstat", {"-W", which, "-o"}).split('\n', Qt::SkipEmptyParts).size();
}

// Counts what reaches the window while it waits for the print server.
class EventCounter : public QObject {
public:
    EventCounter(QWidget& form, QWidget& box)
        : form(form)
        , box(box)
    {
        form.installEventFilter(this);
        box.installEventFilter(this);
    }
    int paints = 0, keys = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &form && event->type() == QEvent::Paint)
            ++paints;
        if (watched == &box && event->type() == QEvent::KeyPress)
            ++keys;
        return false;
    }

private:
    QWidget& form;
    QWidget& box;
};

// The window's print requests go to another server while this lives, then to the real one again.
class WindowServer {
public:
    explicit WindowServer(const QString& socket) { qputenv("CUPS_SERVER", socket.toLocal8Bit()); }
    ~WindowServer() { qputenv("CUPS_SERVER", realServer.toLocal8Bit()); }
    WindowServer(const WindowServer&) = delete;
    WindowServer& operator=(const WindowServer&) = delete;
};

// Who ends the form's wait for the print server: the test, or the window's own clock.
enum class PatienceOf { Test, Window };

// The form with one calculation made, printing through a proxy that breaks in at one request of the
// real server's. The window is taken away first, then the server named again, then the proxy.
struct ProxiedForm {
    ProxiedForm(ipp_op_t operation, AnswerHolder::Treat treat, PatienceOf whose = PatienceOf::Test)
        : proxy(realServer, operation, treat)
        , server(proxy.Path())
        , patience(whose == PatienceOf::Test ? std::make_shared<TestCountdown>() : nullptr)
    {
        zimbro::Form1Services services;
        services.printPatience = patience;
        harness = std::make_unique<Form1Harness>(services);
        harness->Calculate(0, "1000", "100");
    }

    AnswerHolder proxy;
    WindowServer server;
    std::shared_ptr<TestCountdown> patience;
    std::unique_ptr<Form1Harness> harness;
};

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(ipp_op_t)
Q_DECLARE_METATYPE(AnswerHolder::Treat)
Q_DECLARE_METATYPE(Then)

class CupsPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void reportComesOutOfTheQueue();
    void nothingPrinted_data();
    void nothingPrinted();
    void serverWrongAtTheEdges_data();
    void serverWrongAtTheEdges();
    void windowClosedWhileTheServerIsSilent();
    void promisesKeptInTime_data();
    void promisesKeptInTime();
    void jobNumberedAfterTheGiveUpIsCancelled();
    void cancelAnsweredBusyKeepsToItsLimit();
    void onlyItsOwnJobIsCancelled();
    void serverGone();

private:
    static QString DefaultQueue();
    void PrintAndExpect(const QString& text);
    static void WaitForAnswer(Form1Harness& harness);

    QString pdfPath;
    QString queue;
    pid_t cupsdPid = 0;
};

QString CupsPrintTest::DefaultQueue()
{
    const QString said = Run("lpstat", {"-d"}).trimmed();
    const QString prefix = QStringLiteral("system default destination: ");
    return said.startsWith(prefix) ? said.mid(prefix.size()) : QString();
}

void CupsPrintTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    pdfPath = qEnvironmentVariable("ZIMBRO_PRINT_PDF");
    cupsdPid = qEnvironmentVariableIntValue("ZIMBRO_CUPSD_PID");
    if (pdfPath.isEmpty() || cupsdPid <= 0)
        QSKIP("ZIMBRO_PRINT_PDF or ZIMBRO_CUPSD_PID is not set: this test prints only to a private CUPS server "
              "with a PDF queue that writes that file (.ci/cups-print-test sets one up)");
    realServer = qEnvironmentVariable("CUPS_SERVER");
    QVERIFY2(realServer.startsWith('/'), "CUPS_SERVER names no socket of a private print server");
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    for (const char* tool : {"lpstat", "lpadmin", "cupsreject", "cupsdisable", "pdftotext", "pdfinfo"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), tool);
    queue = DefaultQueue();
    QVERIFY2(!queue.isEmpty(), "ZIMBRO_PRINT_PDF is set, but CUPS has no default printer");
}

// Waits for the one answer to the print, and sees the window paint and take keys all the while.
void CupsPrintTest::WaitForAnswer(Form1Harness& harness)
{
    QLineEdit* box = harness.Box("Text1");
    EventCounter counter(harness.form, *box);
    const QDeadlineTimer deadline(answerMilliseconds);
    for (int round = 1; harness.messages.empty() && !deadline.hasExpired(); ++round) {
        harness.form.update();
        const Qt::Key key = round % 2 ? Qt::Key_7 : Qt::Key_Backspace;
        QCoreApplication::postEvent(box,
            new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_7 ? "7" : "\b"));
        QTest::qWait(50);
        QCOMPARE(counter.keys, round);
        QVERIFY(counter.paints >= round);
    }
}

void CupsPrintTest::reportComesOutOfTheQueue()
{
    QFile::remove(pdfPath);
    const qsizetype completedBefore = Jobs("completed");
    Form1Harness harness;
    harness.Calculate(0, "1000", "100");
    harness.Click("Command2");
    // The click returns at once; the window is busy until the server has numbered the job.
    QCOMPARE(harness.form.cursor().shape(), Qt::BusyCursor);
    QTRY_COMPARE_WITH_TIMEOUT(harness.form.cursor().shape(), Qt::ArrowCursor, answerMilliseconds);
    QVERIFY(harness.messages.empty());

    for (int wait = 0; wait < 600 && Jobs("completed") == completedBefore; ++wait)
        QTest::qWait(100);
    QCOMPARE(Jobs("completed"), completedBefore + 1);
    QVERIFY2(QFile::exists(pdfPath), qPrintable(pdfPath));

    QVERIFY(Run("pdfinfo", {pdfPath}).contains(QRegularExpression("Pages: +1\\n")));
    QStringList lines;
    for (const QString& line : Run("pdftotext", {"-enc", "UTF-8", "-layout", pdfPath, "-"}).split('\n'))
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    QCOMPARE(lines, QStringList({"Параметры арки", "Угол запила: 56 градусов.", "Длина дуги: 1026 мм.",
                        "При гибке к длине дуги добавить по 20 см на каждую сторону.", "Радиус арки: 1300 мм.",
                        "Длина хорды дуги: 1000 мм.", "Высота арки: 100 мм."}));
}

// Prints once, presses «Печать» again while the job is on its way, and expects one message.
void CupsPrintTest::PrintAndExpect(const QString& text)
{
    Form1Harness harness;
    harness.Calculate(0, "1000", "100");
    QElapsedTimer clock;
    clock.start();
    harness.Click("Command2");
    harness.Click("Command2");
    WaitForAnswer(harness);
    qInfo("%s: answered after %lld ms",
        QTest::currentDataTag() ? QTest::currentDataTag() : QTest::currentTestFunction(), clock.elapsed());
    QTest::qWait(200); // room for a second answer, which must not come
    QCOMPARE(harness.messages.size(), 1u);
    QCOMPARE(harness.messages[0].title, QStringLiteral("Ошибка!"));
    QCOMPARE(harness.messages[0].text, text);
    QCOMPARE(harness.form.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(harness.Results(), QStringList({"56", "1026", "1300", "510"}));
}

void CupsPrintTest::nothingPrinted_data()
{
    QTest::addColumn<Action>("turnAgainst");
    QTest::addColumn<Action>("restore");
    QTest::addColumn<QString>("text");
    const QString& q = queue;
    QTest::newRow("queue that rejects jobs")
        << Action([q] { Run("cupsreject", {q}); }) << Action([q] { Run("cupsaccept", {q}); })
        << notPrinted + "принтер по умолчанию не принимает задания.";
    QTest::newRow("stopped queue") << Action([q] { Run("cupsdisable", {q}); })
                                   << Action([q] { Run("cupsenable", {q}); })
                                   << notPrinted + "принтер по умолчанию остановлен.";
    QTest::newRow("job of a user the queue denies") << Action([q] {
        Run("lpadmin", {"-p", q, "-u", "deny:" + Run("id", {"-un"}).trimmed()});
    }) << Action([q] {
        Run("lpadmin", {"-p", q, "-u", "allow:all"});
    }) << notPrinted + "сервер печати отклонил задание: Not allowed to print.";
    const QString ppd = QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");
    QTest::newRow("no default destination") << Action([ppd] {
        const QString spare = QStringLiteral("zimbro-spare");
        Run("lpadmin", {"-p", spare, "-E", "-v", "file:///dev/null", "-P", ppd});
        Run("lpadmin", {"-d", spare});
        Run("lpadmin", {"-x", spare});
    }) << Action([q] {
        Run("lpadmin", {"-d", q});
    }) << notPrinted + "в системе не выбран принтер по умолчанию.";
    const pid_t cupsd = cupsdPid;
    QTest::newRow("server that does not answer")
        << Action([cupsd] { ::kill(cupsd, SIGSTOP); }) << Action([cupsd] { ::kill(cupsd, SIGCONT); })
        << notPrinted + "сервер печати не отвечает.";
}

void CupsPrintTest::nothingPrinted()
{
    QFETCH(Action, turnAgainst);
    QFETCH(Action, restore);
    QFETCH(QString, text);
    QFile::remove(pdfPath);
    const qsizetype jobsBefore = Jobs("all");
    turnAgainst();
    {
        const auto restoreAtEnd = qScopeGuard(restore);
        PrintAndExpect(text);
    }
    QCOMPARE(DefaultQueue(), queue);
    // Whatever the server still had of the job, it made no job of it.
    QCOMPARE(Jobs("all"), jobsBefore);
    QVERIFY(!QFile::exists(pdfPath));
}

void CupsPrintTest::serverWrongAtTheEdges_data()
{
    QTest::addColumn<ipp_op_t>("operation");
    QTest::addColumn<AnswerHolder::Treat>("treat");
    QTest::addColumn<Then>("then");
    QTest::addColumn<bool>("prints");
    QTest::addColumn<QString>("text"); // empty when the report prints and nothing is said
    using Treat = AnswerHolder::Treat;
    const QString silent = notPrinted + "сервер печати не отвечает.";
    const QString gone = notPrinted + "нет связи с сервером печати.";
    QTest::newRow("connection broken while the default printer is looked up")
        << IPP_OP_CUPS_GET_DEFAULT << Treat::DropAnswer << Then::Wait << false << gone;
    QTest::newRow("answer to the new job lost")
        << IPP_OP_CREATE_JOB << Treat::DropAnswer << Then::Wait << false << gone;
    QTest::newRow("answer to the new job later than the patience")
        << IPP_OP_CREATE_JOB << Treat::HoldAnswer << Then::EndPatience << false << silent;
    QTest::newRow("page on its way at the end of the patience")
        << IPP_OP_SEND_DOCUMENT << Treat::HoldRequest << Then::EndPatience << false << silent;
    QTest::newRow("page printed, its answer later than the patience")
        << IPP_OP_SEND_DOCUMENT << Treat::HoldAnswer << Then::EndPatienceOncePrinted << true << QString();
    QTest::newRow("one connection broken while the default printer is looked up")
        << IPP_OP_CUPS_GET_DEFAULT << Treat::DropOneAnswer << Then::Wait << false << gone;
    QTest::newRow("server busy whenever the printer is asked about")
        << IPP_OP_GET_PRINTER_ATTRIBUTES << Treat::AnswerBusy << Then::EndPatience << false << silent;
    QTest::newRow("server busy whenever the default printer is asked for")
        << IPP_OP_CUPS_GET_DEFAULT << Treat::AnswerBusy << Then::EndPatience << false << silent;
    QTest::newRow("server busy whenever the job is asked for")
        << IPP_OP_CREATE_JOB << Treat::AnswerBusy << Then::EndPatience << false << silent;
}

// A proxy between the window and the server breaks in at one request; whatever comes of it, the
// user is told the truth, nothing more reaches the server once the job is given up, and no job of
// the report is left in the queue.
void CupsPrintTest::serverWrongAtTheEdges()
{
    QFETCH(ipp_op_t, operation);
    QFETCH(AnswerHolder::Treat, treat);
    QFETCH(Then, then);
    QFETCH(bool, prints);
    QFETCH(QString, text);
    QFile::remove(pdfPath);
    const qsizetype activeBefore = Jobs("not-completed");
    const qsizetype completedBefore = Jobs("completed");
    ProxiedForm print(operation, treat);
    Form1Harness& harness = *print.harness;

    harness.Click("Command2");
    QTRY_VERIFY_WITH_TIMEOUT(print.proxy.Reached(), answerMilliseconds);
    if (then == Then::EndPatienceOncePrinted)
        QTRY_VERIFY_WITH_TIMEOUT(Jobs("completed") > completedBefore && QFile::exists(pdfPath), answerMilliseconds);
    if (then != Then::Wait)
        print.patience->Expire();
    QTRY_COMPARE_WITH_TIMEOUT(harness.form.cursor().shape(), Qt::ArrowCursor, answerMilliseconds);
    const bool pageRequested = print.proxy.Saw(IPP_OP_SEND_DOCUMENT);
    print.proxy.Release();
    QTest::qWait(1000); // room for anything still on its way to print, which must not

    QCOMPARE(harness.messages.empty(), text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(harness.messages[0].text, text);
    QCOMPARE(QFile::exists(pdfPath), prints);
    QCOMPARE(Jobs("not-completed"), activeBefore);
    // A job given up before its page was asked for never sends it.
    if (operation == IPP_OP_CREATE_JOB)
        QVERIFY(!pageRequested);
}

// A program closed mid-print waits for the cancelling of its job, but no longer than the cancel may take.
void CupsPrintTest::windowClosedWhileTheServerIsSilent()
{
    QFile::remove(pdfPath);
    const qsizetype activeBefore = Jobs("not-completed");
    ProxiedForm print(IPP_OP_CREATE_JOB, AnswerHolder::Treat::HoldAnswer, PatienceOf::Window);
    print.harness->Click("Command2");
    QTRY_VERIFY_WITH_TIMEOUT(print.proxy.Reached(), answerMilliseconds);
    QElapsedTimer closing;
    closing.start();
    print.harness.reset(); // the proxy, on this same thread, passes nothing meanwhile: the server is silent
    using namespace zimbro::print_timings;
    QVERIFY(closing.elapsed() < (CancelLimit + 2 * LookInterval + std::chrono::seconds(1)).count());
    print.proxy.Release();
    // The job was asked for but never sent its page: nothing of it prints. The empty job the server
    // may hold until it drops it is taken away here, since no cancel could reach the server.
    QTest::qWait(1000);
    QVERIFY(!print.proxy.Saw(IPP_OP_SEND_DOCUMENT));
    QVERIFY(!QFile::exists(pdfPath));
    Run("cancel", {"-a", queue});
    QCOMPARE(Jobs("not-completed"), activeBefore);
}

// The promises in real time, with the window's own patience: the message comes by the patience and the
// cancel limit at the latest, whatever the server does, and a window closed meanwhile goes within the
// cancel limit and one look. The times are printed for the README's table.
void CupsPrintTest::promisesKeptInTime_data()
{
    QTest::addColumn<ipp_op_t>("operation");
    QTest::addColumn<AnswerHolder::Treat>("treat");
    QTest::addColumn<bool>("close"); // the window is closed 3 s after the click
    QTest::addColumn<QString>("text");
    using Treat = AnswerHolder::Treat;
    const QString silent = notPrinted + "сервер печати не отвечает.";
    const QString gone = notPrinted + "нет связи с сервером печати.";
    QTest::newRow("silent") << IPP_OP_CREATE_JOB << Treat::HoldRequest << false << silent;
    QTest::newRow("busy") << IPP_OP_GET_PRINTER_ATTRIBUTES << Treat::AnswerBusy << false << silent;
    QTest::newRow("dropped") << IPP_OP_CUPS_GET_DEFAULT << Treat::DropOneAnswer << false << gone;
    QTest::newRow("late") << IPP_OP_SEND_DOCUMENT << Treat::HoldAnswer << false << QString();
    QTest::newRow("closed while silent") << IPP_OP_CREATE_JOB << Treat::HoldRequest << true << QString();
    QTest::newRow("closed while busy") << IPP_OP_GET_PRINTER_ATTRIBUTES << Treat::AnswerBusy << true << QString();
}

void CupsPrintTest::promisesKeptInTime()
{
    QFETCH(ipp_op_t, operation);
    QFETCH(AnswerHolder::Treat, treat);
    QFETCH(bool, close);
    QFETCH(QString, text);
    using namespace zimbro::print_timings;
    const qsizetype activeBefore = Jobs("not-completed");
    ProxiedForm print(operation, treat, PatienceOf::Window);
    std::unique_ptr<Form1Harness>& harness = print.harness;
    QElapsedTimer clock;
    clock.start();
    harness->Click("Command2");
    if (close) {
        QTest::qWait(3000);
        const qint64 closedAt = clock.elapsed();
        harness.reset(); // the proxy, on this same thread, passes nothing meanwhile
        const qint64 closing = clock.elapsed() - closedAt;
        qInfo("%s: closed at %lld ms, gone %lld ms later", QTest::currentDataTag(), closedAt, closing);
        QVERIFY(closing < (CancelLimit + LookInterval + std::chrono::seconds(1)).count());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(harness->form.cursor().shape() == Qt::ArrowCursor, answerMilliseconds);
        const qint64 answered = clock.elapsed();
        qInfo("%s: answered after %lld ms", QTest::currentDataTag(), answered);
        QVERIFY(answered < (Patience + CancelLimit + std::chrono::seconds(1)).count());
        QCOMPARE(harness->messages.empty(), text.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(harness->messages[0].text, text);
    }
    print.proxy.Release();
    harness.reset();
    QTRY_COMPARE_WITH_TIMEOUT(Jobs("not-completed"), activeBefore, answerMilliseconds);
}

// A job the server numbers only after the give-up, its Create-Job on its way all through the cancel, is
// cancelled once the server has it, while the program runs.
void CupsPrintTest::jobNumberedAfterTheGiveUpIsCancelled()
{
    QFile::remove(pdfPath);
    const qsizetype activeBefore = Jobs("not-completed");
    const qsizetype completedBefore = Jobs("completed");
    ProxiedForm print(IPP_OP_CREATE_JOB, AnswerHolder::Treat::HoldRequest);
    Form1Harness& harness = *print.harness;
    harness.Click("Command2");
    QTRY_VERIFY_WITH_TIMEOUT(print.proxy.Reached(), answerMilliseconds);
    print.patience->Expire();
    QTRY_COMPARE_WITH_TIMEOUT(harness.messages.size(), 1u, answerMilliseconds);
    QCOMPARE(harness.messages[0].text, notPrinted + "сервер печати не отвечает.");
    QTest::qWait(3000); // the job is looked for meanwhile, and is not there yet
    print.proxy.Release();
    // The server makes the job it was asked for, and the program, still running, cancels it.
    QTRY_VERIFY_WITH_TIMEOUT(Jobs("completed") == completedBefore + 1, answerMilliseconds);
    QCOMPARE(Jobs("not-completed"), activeBefore);
    QVERIFY(!print.proxy.Saw(IPP_OP_SEND_DOCUMENT));
    QVERIFY(!QFile::exists(pdfPath));
}

// A server busy whenever the cancel of a job given up comes: the cancel is asked again within its
// limit, no longer, and once the server takes it the job is cancelled, while the program runs.
void CupsPrintTest::cancelAnsweredBusyKeepsToItsLimit()
{
    QFile::remove(pdfPath);
    const qsizetype activeBefore = Jobs("not-completed");
    ProxiedForm print(IPP_OP_SEND_DOCUMENT, AnswerHolder::Treat::HoldRequest);
    print.proxy.AnswerBusyToo(IPP_OP_CANCEL_JOB);
    Form1Harness& harness = *print.harness;
    harness.Click("Command2");
    QTRY_VERIFY_WITH_TIMEOUT(print.proxy.Reached(), answerMilliseconds);
    QElapsedTimer clock;
    clock.start();
    print.patience->Expire();
    QTRY_COMPARE_WITH_TIMEOUT(harness.messages.size(), 1u, answerMilliseconds);
    const qint64 answered = clock.elapsed();
    qInfo("cancel answered busy: the message %lld ms after the give-up", answered);
    using namespace zimbro::print_timings;
    QVERIFY(answered < (CancelLimit + std::chrono::seconds(1)).count());
    QCOMPARE(harness.messages[0].text, notPrinted + "сервер печати не отвечает.");
    QVERIFY(print.proxy.Saw(IPP_OP_CANCEL_JOB));
    print.proxy.Release();
    QTRY_COMPARE_WITH_TIMEOUT(Jobs("not-completed"), activeBefore, answerMilliseconds);
    QVERIFY(!QFile::exists(pdfPath));
}

// The job whose number never came back is found by its own mark, not by its name: another program's
// newer job of the same name stays.
void CupsPrintTest::onlyItsOwnJobIsCancelled()
{
    const qsizetype activeBefore = Jobs("not-completed");
    const auto othersAtEnd = qScopeGuard([this] { Run("cancel", {"-a", queue}); });
    ProxiedForm print(IPP_OP_CREATE_JOB, AnswerHolder::Treat::HoldAnswer);
    Form1Harness& harness = *print.harness;
    harness.Click("Command2");
    QTRY_VERIFY_WITH_TIMEOUT(print.proxy.Reached(), answerMilliseconds);
    QTRY_COMPARE_WITH_TIMEOUT(Jobs("not-completed"), activeBefore + 1, answerMilliseconds);
    const QString others = Run("lp", {"-d", queue, "-t", "Параметры арки", "-H", "hold", "/etc/hostname"});
    QCOMPARE(Jobs("not-completed"), activeBefore + 2);
    print.patience->Expire();
    QTRY_COMPARE_WITH_TIMEOUT(harness.messages.size(), 1u, answerMilliseconds);
    QCOMPARE(harness.messages[0].text, notPrinted + "сервер печати не отвечает.");
    const QString left = Run("lpstat", {"-o"});
    QCOMPARE(Jobs("not-completed"), activeBefore + 1);
    QVERIFY2(left.contains(others.section(' ', 3, 3)), qPrintable(others + " / " + left));
}

void CupsPrintTest::serverGone()
{
    ::kill(cupsdPid, SIGTERM);
    for (int wait = 0; wait < 100 && Run("lpstat", {"-r"}).contains("is running"); ++wait)
        QTest::qWait(100);
    PrintAndExpect(notPrinted + "нет связи с сервером печати.");
    QVERIFY(!QFile::exists(pdfPath));
}

QTEST_MAIN(CupsPrintTest)
#include "cups_print_test.moc"

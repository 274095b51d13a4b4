#include "form1_harness.h"
#include "ipp_fault_proxy.h"
#include "test_countdown.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <functional>
#include <string_view>
#include <thread>

// Prints the report through a real CUPS server whose default queue writes its
// jobs as PDF into the file ZIMBRO_PRINT_PDF names, and reads the page back;
// then turns the queue and the server against the job, one way at a time, and
// takes the server away at the end (ZIMBRO_CUPSD_PID names its process).
// Without those variables the test is skipped, so that no developer's real
// printer gets a page, nor their print server a stop, on every test run.
namespace {

// A print server's name whose resolver never answers, until the test lets it give up.
constexpr std::string_view slowHost = "zimbro-slow-name.test";
std::atomic<bool> slowHostGivesUp = false;

} // namespace

// The name look-up of every library in this process, the CUPS module's included: for the slow name it
// waits, as a resolver nobody answers for does, at most a minute.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result)
{
    using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (!node || node != slowHost)
        return real(node, service, hints, result);
    for (int waited = 0; waited < 600 && !slowHostGivesUp; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return EAI_AGAIN;
}

namespace {

using Action = std::function<void()>;
// What the test does once the proxy has broken in.
enum class Then { Wait, EndPatience, EndPatienceOncePrinted };

const QString notPrinted = QStringLiteral("Отчет не напечатан: ");
const QString silent = notPrinted + "сервер печати не отвечает.";
const QString gone = notPrinted + "нет связи с сервером печати.";
const QString loginWanted = notPrinted + "сервер печати требует входа с именем пользователя и паролем.";
const QString noDefault = notPrinted + "в системе не выбран принтер по умолчанию.";
QString RefusedBecause(const char* reason)
{
    return notPrinted + "сервер печати отклонил задание: " + reason;
}
// What the server may take to answer, well beyond the form's patience and its cancel limit, yet short
// enough that a quick run whose cancel is broken fails within a minute.
constexpr int answerMilliseconds = 20000;
// What a server that answers at once may take, well beyond any round trip.
constexpr int atOnceMilliseconds = 5000;
// The README's promises, as it states them: the message by 15.5 s after the click, a window closed
// mid-print gone within 5.5 s.
constexpr qint64 messageByMilliseconds = 15500, goneWithinMilliseconds = 5500;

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

// Waits until done says so, looking every tenth of a second, at most this long; whether it did. Unlike
// QTRY, a wait that fails is not waited out twice; unlike QTest::qWaitFor, which looks every 10 ms, it
// does not start lpstat a hundred times a second.
bool WaitUntil(const std::function<bool()>& done, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(100);
    }
    return true;
}

// Ends the test process, failed, when what the test's thread does meanwhile (closing a window, which
// must wait no longer than its promise) takes longer than limit: a close that hangs fails in seconds,
// not at CTest's timeout, since no check can run on a thread that does not come back.
class FailIfLonger {
public:
    FailIfLonger(qint64 limitMilliseconds, const char* what)
        : watch([this, limitMilliseconds, what] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!over.wait_for(lock, std::chrono::milliseconds(limitMilliseconds), [this] { return done; })) {
                std::fprintf(stderr, "FAIL!  : %s took longer than %lld ms\n", what, limitMilliseconds);
                std::fflush(stderr);
                std::_Exit(1);
            }
        })
    {
    }
    ~FailIfLonger()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        over.notify_one();
        watch.join();
    }
    FailIfLonger(const FailIfLonger&) = delete;
    FailIfLonger& operator=(const FailIfLonger&) = delete;

private:
    std::mutex mutex;
    std::condition_variable over;
    bool done = false;
    std::thread watch;
};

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
    ProxiedForm(ipp_op_t operation, IppFaultProxy::Treat treat, PatienceOf whose = PatienceOf::Test, int httpStatus = 0)
        : proxy(realServer, operation, treat, httpStatus)
        , server(proxy.Path())
        , patience(whose == PatienceOf::Test ? std::make_shared<TestCountdown>() : nullptr)
    {
        zimbro::Form1Services services;
        services.printPatience = patience;
        harness = std::make_unique<Form1Harness>(services);
        harness->Calculate(0, "1000", "100");
    }
    // A test that failed with the job still on its way closes the window here, within the promise.
    ~ProxiedForm()
    {
        const FailIfLonger closing(goneWithinMilliseconds + 1000, "closing the window at the end of the test");
        harness.reset();
    }
    ProxiedForm(const ProxiedForm&) = delete;
    ProxiedForm& operator=(const ProxiedForm&) = delete;

    IppFaultProxy proxy;
    WindowServer server;
    std::shared_ptr<TestCountdown> patience;
    std::unique_ptr<Form1Harness> harness;
};

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(ipp_op_t)
Q_DECLARE_METATYPE(IppFaultProxy::Treat)
Q_DECLARE_METATYPE(Then)
Q_DECLARE_METATYPE(QList<ipp_op_t>)

class CupsPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void reportComesOutOfTheQueue();
    void pageAtItsSize_data();
    void pageAtItsSize();
    void namedDefault_data();
    void namedDefault();
    void nothingPrinted_data();
    void nothingPrinted();
    void serverWrongAtTheEdges_data();
    void serverWrongAtTheEdges();
    void windowClosedWhileTheServerIsSilent();
    void promisesKeptInTime_data();
    void promisesKeptInTime();
    void slowName_data();
    void slowName();
    void busyServerAskedEveryQuarterSecond();
    void jobNumberedAfterTheGiveUpIsCancelled();
    void cancelAnsweredBusyKeepsToItsLimit();
    void onlyItsOwnJobIsCancelled();
    void serverGone();

private:
    static QString DefaultQueue();
    static QStringList PrintedLines(const QString& pdf);
    void ClearPrinted() const;
    bool Printed() const;
    void PrintAndExpect(const QString& text);
    static void WaitForAnswer(Form1Harness& harness);

    QString pdfPath;
    QString queue;
    pid_t cupsdPid = 0;
    QTemporaryDir home;
};

QString CupsPrintTest::DefaultQueue()
{
    const QString said = Run("lpstat", {"-d"}).trimmed();
    const QString prefix = QStringLiteral("system default destination: ");
    return said.startsWith(prefix) ? said.mid(prefix.size()) : QString();
}

// The queue's file, which a job writes over from its start: CUPS 2.4.18 and later write only to a file
// that is there, and neither make it nor cut it short. An empty file is nothing printed.
void CupsPrintTest::ClearPrinted() const
{
    QFile file(pdfPath);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.errorString()));
}

bool CupsPrintTest::Printed() const
{
    return QFileInfo(pdfPath).size() > 0;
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
    // Nothing of the user's own settings names another default than the private server's.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toLocal8Bit());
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
    ClearPrinted();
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
    QVERIFY2(Printed(), qPrintable(pdfPath));

    QVERIFY(Run("pdfinfo", {pdfPath}).contains(QRegularExpression("Pages: +1\\n")));
    QCOMPARE(PrintedLines(pdfPath),
        QStringList({"Параметры арки", "Угол запила: 56 градусов.", "Длина дуги: 1026 мм.",
            "При гибке к длине дуги добавить по 20 см на каждую сторону.", "Радиус арки: 1300 мм.",
            "Длина хорды дуги: 1000 мм.", "Высота арки: 100 мм."}));
}

QStringList CupsPrintTest::PrintedLines(const QString& pdf)
{
    QStringList lines;
    for (const QString& line : Run("pdftotext", {"-enc", "UTF-8", "-layout", pdf, "-"}).split('\n'))
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    return lines;
}

// The page at its size on the queue's own paper: the sheet, the title's glyph height at 18 points and
// its left edge 1500 twips (75 points) into the printable area, in PDF points as pdftotext reads them.
void CupsPrintTest::pageAtItsSize_data()
{
    QTest::addColumn<QString>("pageSize"); // the queue's default, as its PPD names it
    QTest::addColumn<QSizeF>("sheet");
    QTest::newRow("A4") << QStringLiteral("A4") << QSizeF(595.28, 841.89);
    QTest::newRow("Letter") << QStringLiteral("Letter") << QSizeF(612, 792);
}

void CupsPrintTest::pageAtItsSize()
{
    QFETCH(QString, pageSize);
    QFETCH(QSizeF, sheet);
    ClearPrinted();
    const qsizetype activeBefore = Jobs("not-completed");
    const QString sized = QStringLiteral("zimbro-") + pageSize.toLower();
    Run("lpadmin", {"-p", sized, "-E", "-v", "file://" + pdfPath, "-P",
                       "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd", "-o", "PageSize=" + pageSize});
    Run("lpadmin", {"-d", sized});
    const auto restore = qScopeGuard([this, sized] {
        Run("lpadmin", {"-d", queue});
        Run("lpadmin", {"-x", sized});
    });
    Form1Harness harness;
    harness.Calculate(0, "1000", "100");
    harness.Click("Command2");
    QTRY_COMPARE_WITH_TIMEOUT(harness.form.cursor().shape(), Qt::ArrowCursor, answerMilliseconds);
    QVERIFY(harness.messages.empty());
    QVERIFY(WaitUntil([&] { return Printed() && Jobs("not-completed") == activeBefore; }, answerMilliseconds));
    QTest::qWait(200); // the file device writes the file whole before the job completes

    const QString boxes = Run("pdftotext", {"-enc", "UTF-8", "-bbox", pdfPath, "-"});
    const QRegularExpression page(R"re(<page width="([0-9.]+)" height="([0-9.]+)")re");
    const QRegularExpressionMatch size = page.match(boxes);
    QVERIFY2(size.hasMatch(), qPrintable(boxes));
    qInfo("%s: page %s x %s", qPrintable(pageSize), qPrintable(size.captured(1)), qPrintable(size.captured(2)));
    QVERIFY(qAbs(size.captured(1).toDouble() - sheet.width()) < 1);
    QVERIFY(qAbs(size.captured(2).toDouble() - sheet.height()) < 1);
    const QRegularExpression word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">Параметры</word>)re");
    const QRegularExpressionMatch title = word.match(boxes);
    QVERIFY2(title.hasMatch(), qPrintable(boxes));
    const double left = title.captured(1).toDouble();
    const double height = title.captured(4).toDouble() - title.captured(2).toDouble();
    qInfo("%s: title at x %.2f, %.2f high", qPrintable(pageSize), left, height);
    // pdftotext's box is the font's full height, a little more than its size; the queue's printable area
    // starts a quarter of an inch (18 points) in from the sheet's edge.
    QVERIFY2(height > 18 && height < 23, qPrintable(QString::number(height)));
    QVERIFY2(qAbs(left - (18 + 75)) < 1.5, qPrintable(QString::number(left)));
    QCOMPARE(PrintedLines(pdfPath).size(), 7);
}

// A default that the user's or the system's settings name, where lp looks for it: one the server lacks
// is told at once, without asking further; one it has prints.
void CupsPrintTest::namedDefault_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("lpoptions"); // the user's, in a home of the test's own
    QTest::addColumn<bool>("exists");
    QTest::newRow("LPDEST naming a queue the server lacks") << "LPDEST" << QString() << false;
    QTest::newRow("PRINTER naming a queue the server lacks") << "PRINTER" << QString() << false;
    QTest::newRow("user's lpoptions naming a queue the server lacks") << QString() << "Default %1\n" << false;
    QTest::newRow("LPDEST naming the queue") << "LPDEST" << QString() << true;
    QTest::newRow("user's lpoptions naming an instance of the queue") << QString() << "Default %1/draft\n" << true;
}

void CupsPrintTest::namedDefault()
{
    QFETCH(QString, variable);
    QFETCH(QString, lpoptions);
    QFETCH(bool, exists);
    ClearPrinted();
    const QString named = exists ? queue : QStringLiteral("zimbro-nowhere");
    QTemporaryDir ownHome;
    const QByteArray realHome = qgetenv("HOME");
    const auto restore = qScopeGuard([variable, realHome] {
        if (!variable.isEmpty())
            qunsetenv(variable.toLatin1());
        qputenv("HOME", realHome);
    });
    if (!variable.isEmpty())
        qputenv(variable.toLatin1(), named.toLatin1());
    if (!lpoptions.isEmpty()) {
        QDir(ownHome.path()).mkpath(".cups");
        QFile file(ownHome.filePath(".cups/lpoptions"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lpoptions.arg(named).toUtf8());
        file.close();
        qputenv("HOME", ownHome.path().toLocal8Bit());
    }
    Form1Harness harness;
    harness.Calculate(0, "1000", "100");
    QElapsedTimer clock;
    clock.start();
    harness.Click("Command2");
    QTRY_COMPARE_WITH_TIMEOUT(harness.form.cursor().shape(), Qt::ArrowCursor, atOnceMilliseconds);
    qInfo("%s: answered after %lld ms", QTest::currentDataTag(), clock.elapsed());
    if (exists) {
        QVERIFY(harness.messages.empty());
        QTRY_VERIFY_WITH_TIMEOUT(Printed(), answerMilliseconds);
    } else {
        QCOMPARE(harness.messages.size(), 1u);
        QCOMPARE(harness.messages[0].text, noDefault);
    }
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
    const Action denyUser = [q] { Run("lpadmin", {"-p", q, "-u", "deny:" + Run("id", {"-un"}).trimmed()}); };
    const Action allowAll = [q] { Run("lpadmin", {"-p", q, "-u", "allow:all"}); };
    QTest::newRow("job of a user the queue denies")
        << denyUser << allowAll << notPrinted + "сервер печати отклонил задание: Not allowed to print.";
    const QString ppd = QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");
    // The default made a queue that is then taken away.
    const Action defaultGone = [ppd] {
        const QString spare = QStringLiteral("zimbro-spare");
        Run("lpadmin", {"-p", spare, "-E", "-v", "file:///dev/null", "-P", ppd});
        Run("lpadmin", {"-d", spare});
        Run("lpadmin", {"-x", spare});
    };
    const Action defaultBack = [q] { Run("lpadmin", {"-d", q}); };
    QTest::newRow("no default destination")
        << defaultGone << defaultBack << notPrinted + "в системе не выбран принтер по умолчанию.";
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
    ClearPrinted();
    const qsizetype jobsBefore = Jobs("all");
    turnAgainst();
    {
        const auto restoreAtEnd = qScopeGuard(restore);
        PrintAndExpect(text);
    }
    QCOMPARE(DefaultQueue(), queue);
    // Whatever the server still had of the job, it made no job of it.
    QCOMPARE(Jobs("all"), jobsBefore);
    QVERIFY(!Printed());
}

void CupsPrintTest::serverWrongAtTheEdges_data()
{
    QTest::addColumn<ipp_op_t>("operation");
    QTest::addColumn<IppFaultProxy::Treat>("treat");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<Then>("then");
    QTest::addColumn<bool>("prints");
    QTest::addColumn<QString>("text");          // empty when the report prints and nothing is said
    QTest::addColumn<int>("asked");             // how often the operation may be asked at most; 0 for any number
    QTest::addColumn<QList<ipp_op_t>>("never"); // operations that must not be asked at all
    using Treat = IppFaultProxy::Treat;
    const QList<ipp_op_t> any;
    const QList<ipp_op_t> noSearch{IPP_OP_GET_JOBS, IPP_OP_CANCEL_JOB, IPP_OP_SEND_DOCUMENT};
    QTest::newRow("connection broken while the default printer is looked up")
        << IPP_OP_CUPS_GET_DEFAULT << Treat::DropAnswer << 0 << Then::Wait << false << gone << 0 << any;
    QTest::newRow("answer to the new job lost")
        << IPP_OP_CREATE_JOB << Treat::DropAnswer << 0 << Then::Wait << false << gone << 0 << any;
    QTest::newRow("answer to the new job later than the patience")
        << IPP_OP_CREATE_JOB << Treat::HoldAnswer << 0 << Then::EndPatience << false << silent << 0 << any;
    QTest::newRow("page on its way at the end of the patience")
        << IPP_OP_SEND_DOCUMENT << Treat::HoldRequest << 0 << Then::EndPatience << false << silent << 0 << any;
    QTest::newRow("page printed, its answer later than the patience")
        << IPP_OP_SEND_DOCUMENT << Treat::HoldAnswer << 0 << Then::EndPatienceOncePrinted << true << QString() << 0
        << any;
    QTest::newRow("one connection broken while the default printer is looked up")
        << IPP_OP_CUPS_GET_DEFAULT << Treat::DropOneAnswer << 0 << Then::Wait << false << gone << 0 << any;
    QTest::newRow("server busy whenever the default printer is asked for")
        << IPP_OP_CUPS_GET_DEFAULT << Treat::AnswerBusy << 0 << Then::EndPatience << false << silent << 0 << any;
    QTest::newRow("server busy whenever the job is asked for")
        << IPP_OP_CREATE_JOB << Treat::AnswerBusy << 0 << Then::EndPatience << false << silent << 0 << any;
    QTest::newRow("answer to the new job trickling, never ending")
        << IPP_OP_CREATE_JOB << Treat::TrickleAnswer << 0 << Then::EndPatience << false << silent << 1 << any;
    // A redirect or a refusal is the server's answer: named at once, and asked no more.
    QTest::newRow("new job redirected") << IPP_OP_CREATE_JOB << Treat::AnswerStatus << 302 << Then::Wait << false
                                        << RefusedBecause("Found") << 1 << noSearch;
    QTest::newRow("default printer look-up redirected")
        << IPP_OP_CUPS_GET_DEFAULT << Treat::AnswerStatus << 302 << Then::Wait << false << RefusedBecause("Found") << 1
        << QList<ipp_op_t>{IPP_OP_CREATE_JOB};
    QTest::newRow("new job behind a login")
        << IPP_OP_CREATE_JOB << Treat::AnswerStatus << 401 << Then::Wait << false << loginWanted << 1 << noSearch;
    QTest::newRow("default printer behind a login")
        << IPP_OP_CUPS_GET_DEFAULT << Treat::AnswerStatus << 401 << Then::Wait << false << loginWanted << 1
        << QList<ipp_op_t>{IPP_OP_CREATE_JOB};
    QTest::newRow("default printer look-up forbidden")
        << IPP_OP_CUPS_GET_DEFAULT << Treat::AnswerStatus << 403 << Then::Wait << false << RefusedBecause("Forbidden")
        << 1 << QList<ipp_op_t>{IPP_OP_CREATE_JOB};
    QTest::newRow("default printer look-up failing at the server")
        << IPP_OP_CUPS_GET_DEFAULT << Treat::AnswerStatus << 500 << Then::Wait << false
        << RefusedBecause("Internal Server Error") << 1 << QList<ipp_op_t>{IPP_OP_CREATE_JOB};
    // The server asks for encryption, which this one, on a local socket without certificates, cannot give:
    // the upgrade is tried once, within the look, and no connection comes of it.
    QTest::newRow("default printer look-up asking for encryption")
        << IPP_OP_CUPS_GET_DEFAULT << Treat::AnswerStatus << 426 << Then::Wait << false << gone << 1
        << QList<ipp_op_t>{IPP_OP_CREATE_JOB};
    // The server took the page whole; what the client then hears is no last word, the cancel is.
    for (const int status : {401, 403, 500, 302})
        QTest::addRow("page taken, then answered %d", status)
            << IPP_OP_SEND_DOCUMENT << Treat::ReplaceAnswer << status << Then::Wait << true << QString() << 1 << any;
    QTest::newRow("new job made, its number left out of the answer")
        << IPP_OP_CREATE_JOB << Treat::NoJobNumber << 0 << Then::Wait << true << QString() << 1 << any;
}

// A proxy between the window and the server breaks in at one request; whatever comes of it, the
// user is told the truth, nothing more reaches the server once the job is given up, and no job of
// the report is left in the queue.
void CupsPrintTest::serverWrongAtTheEdges()
{
    QFETCH(ipp_op_t, operation);
    QFETCH(IppFaultProxy::Treat, treat);
    QFETCH(int, httpStatus);
    QFETCH(Then, then);
    QFETCH(bool, prints);
    QFETCH(QString, text);
    QFETCH(int, asked);
    QFETCH(QList<ipp_op_t>, never);
    ClearPrinted();
    const qsizetype activeBefore = Jobs("not-completed");
    const qsizetype completedBefore = Jobs("completed");
    ProxiedForm print(operation, treat, PatienceOf::Test, httpStatus);
    Form1Harness& harness = *print.harness;

    harness.Click("Command2");
    QTRY_VERIFY_WITH_TIMEOUT(print.proxy.Reached(), answerMilliseconds);
    if (then == Then::EndPatienceOncePrinted)
        QVERIFY(WaitUntil([&] { return Jobs("completed") > completedBefore && Printed(); }, answerMilliseconds));
    if (then != Then::Wait)
        print.patience->Expire();
    QTRY_COMPARE_WITH_TIMEOUT(harness.form.cursor().shape(), Qt::ArrowCursor,
        then == Then::Wait ? atOnceMilliseconds : answerMilliseconds);
    const bool pageRequested = print.proxy.Saw(IPP_OP_SEND_DOCUMENT);
    const qsizetype askedBeforeRelease = print.proxy.Count(operation);
    QTest::qWait(1000); // room for anything still on its way, which must not come
    QVERIFY2(asked == 0 || print.proxy.Count(operation) <= asked,
        qPrintable(QString::number(print.proxy.Count(operation))));
    QCOMPARE(print.proxy.Count(operation), askedBeforeRelease);
    for (const ipp_op_t unasked : never)
        QVERIFY2(!print.proxy.Saw(unasked), ippOpString(unasked));
    print.proxy.Release();
    QTest::qWait(1000); // room for anything still on its way to print, which must not

    QCOMPARE(harness.messages.empty(), text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(harness.messages[0].text, text);
    if (prints)
        QTRY_VERIFY_WITH_TIMEOUT(Printed(), answerMilliseconds);
    QCOMPARE(Printed(), prints);
    WaitUntil([&] { return Jobs("not-completed") == activeBefore; }, atOnceMilliseconds);
    QCOMPARE(Jobs("not-completed"), activeBefore);
    // A job given up before its page was asked for never sends it.
    if (operation == IPP_OP_CREATE_JOB && !prints)
        QVERIFY(!pageRequested);
}

// A program closed mid-print waits for the cancelling of its job, but no longer than the cancel may take.
void CupsPrintTest::windowClosedWhileTheServerIsSilent()
{
    ClearPrinted();
    const qsizetype activeBefore = Jobs("not-completed");
    ProxiedForm print(IPP_OP_CREATE_JOB, IppFaultProxy::Treat::HoldAnswer, PatienceOf::Window);
    print.harness->Click("Command2");
    QTRY_VERIFY_WITH_TIMEOUT(print.proxy.Reached(), answerMilliseconds);
    QElapsedTimer closing;
    closing.start();
    {
        const FailIfLonger closingInTime(goneWithinMilliseconds + 1000,
            "closing the window while the server is silent");
        print.harness.reset(); // the proxy, on this same thread, passes nothing meanwhile: the server is silent
    }
    QVERIFY(closing.elapsed() < goneWithinMilliseconds);
    print.proxy.Release();
    // The job was asked for but never sent its page: nothing of it prints. The empty job the server
    // may hold until it drops it is taken away here, since no cancel could reach the server.
    QTest::qWait(1000);
    QVERIFY(!print.proxy.Saw(IPP_OP_SEND_DOCUMENT));
    QVERIFY(!Printed());
    Run("cancel", {"-a", queue});
    QCOMPARE(Jobs("not-completed"), activeBefore);
}

// The promises in real time, with the window's own patience and the proxy on a thread of its own, so
// that it goes on while the window closes: the message comes by the README's 15.5 s at the latest,
// whatever the server does, and a window closed 3 s after the click is gone within its 5.5 s. The
// times are printed for the README's table.
void CupsPrintTest::promisesKeptInTime_data()
{
    QTest::addColumn<ipp_op_t>("operation");
    QTest::addColumn<IppFaultProxy::Treat>("treat");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<bool>("close"); // the window is closed 3 s after the click
    QTest::addColumn<qint64>("within");
    QTest::addColumn<QString>("text");
    using Treat = IppFaultProxy::Treat;
    const qint64 atOnce = 1000;
    QTest::newRow("silent") << IPP_OP_CREATE_JOB << Treat::HoldRequest << 0 << false << messageByMilliseconds << silent;
    QTest::newRow("busy") << IPP_OP_CUPS_GET_DEFAULT << Treat::AnswerBusy << 0 << false << messageByMilliseconds
                          << silent;
    QTest::newRow("dropped") << IPP_OP_CUPS_GET_DEFAULT << Treat::DropOneAnswer << 0 << false << messageByMilliseconds
                             << gone;
    QTest::newRow("late") << IPP_OP_SEND_DOCUMENT << Treat::HoldAnswer << 0 << false << messageByMilliseconds
                          << QString();
    QTest::newRow("trickling") << IPP_OP_CREATE_JOB << Treat::TrickleAnswer << 0 << false << messageByMilliseconds
                               << silent;
    QTest::newRow("redirected") << IPP_OP_CREATE_JOB << Treat::AnswerStatus << 302 << false << atOnce
                                << RefusedBecause("Found");
    QTest::newRow("behind a login") << IPP_OP_CREATE_JOB << Treat::AnswerStatus << 401 << false << atOnce
                                    << loginWanted;
    QTest::newRow("closed while silent") << IPP_OP_CREATE_JOB << Treat::HoldRequest << 0 << true
                                         << goneWithinMilliseconds << QString();
    QTest::newRow("closed while busy") << IPP_OP_CUPS_GET_DEFAULT << Treat::AnswerBusy << 0 << true
                                       << goneWithinMilliseconds << QString();
    QTest::newRow("closed while trickling")
        << IPP_OP_CREATE_JOB << Treat::TrickleAnswer << 0 << true << goneWithinMilliseconds << QString();
}

void CupsPrintTest::promisesKeptInTime()
{
    QFETCH(ipp_op_t, operation);
    QFETCH(IppFaultProxy::Treat, treat);
    QFETCH(int, httpStatus);
    QFETCH(bool, close);
    QFETCH(qint64, within);
    QFETCH(QString, text);
    const qsizetype activeBefore = Jobs("not-completed");
    ProxiedForm print(operation, treat, PatienceOf::Window, httpStatus);
    print.proxy.RunOnOwnThread();
    std::unique_ptr<Form1Harness>& harness = print.harness;
    QElapsedTimer clock;
    clock.start();
    harness->Click("Command2");
    if (close) {
        QTest::qWait(3000);
        const qint64 closedAt = clock.elapsed();
        {
            const FailIfLonger closing(within + 1000, "closing the window mid-print");
            harness.reset();
        }
        const qint64 closing = clock.elapsed() - closedAt;
        qInfo("%s: closed at %lld ms, gone %lld ms later", QTest::currentDataTag(), closedAt, closing);
        QVERIFY2(closing < within, qPrintable(QString::number(closing)));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(harness->form.cursor().shape() == Qt::ArrowCursor, within + 1000);
        const qint64 answered = clock.elapsed();
        qInfo("%s: answered after %lld ms", QTest::currentDataTag(), answered);
        QVERIFY2(answered < within, qPrintable(QString::number(answered)));
        QCOMPARE(harness->messages.empty(), text.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(harness->messages[0].text, text);
    }
    // What the server makes of a request held until now is cancelled while the program runs; a program
    // closed already cancels nothing more, and the job it never sent a page to is taken away here.
    print.proxy.Release();
    if (close) {
        QTest::qWait(1000);
        QVERIFY(!print.proxy.Saw(IPP_OP_SEND_DOCUMENT));
        Run("cancel", {"-a", queue});
    }
    WaitUntil([&] { return Jobs("not-completed") == activeBefore; }, answerMilliseconds);
    QCOMPARE(Jobs("not-completed"), activeBefore);
    harness.reset();
}

// A print server named by a host whose resolver never answers: the look-up is left to itself once the
// connect limit is over, or the window closes.
void CupsPrintTest::slowName_data()
{
    QTest::addColumn<bool>("closed");
    QTest::newRow("waited for") << false;
    QTest::newRow("closed meanwhile") << true;
}

void CupsPrintTest::slowName()
{
    QFETCH(bool, closed);
    const auto letGoAtEnd = qScopeGuard([] { slowHostGivesUp = true; });
    slowHostGivesUp = false;
    WindowServer server(QString::fromUtf8(slowHost.data(), slowHost.size()));
    auto harness = std::make_unique<Form1Harness>();
    const auto close = [&harness] {
        const FailIfLonger closing(goneWithinMilliseconds + 1000, "closing the window while the name is looked up");
        harness.reset();
    };
    // Whatever check failed, the window closes within its promise.
    const auto closeAtEnd = qScopeGuard(close);
    harness->Calculate(0, "1000", "100");
    QElapsedTimer clock;
    clock.start();
    harness->Click("Command2");
    if (closed) {
        QTest::qWait(3000);
        close();
        qInfo("slow name: closed at 3 s, gone %lld ms later", clock.elapsed() - 3000);
        QVERIFY(clock.elapsed() - 3000 < goneWithinMilliseconds);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!harness->messages.empty(), answerMilliseconds);
    qInfo("slow name: answered after %lld ms", clock.elapsed());
    QVERIFY(clock.elapsed() < messageByMilliseconds);
    // No connection came: the server is out of reach, though its name may answer one day.
    QCOMPARE(harness->messages[0].text, gone);
}

// Where the server is busy at each look-up, it is asked again after a quarter of a second, no sooner
// and no later: counted by the proxy over 2.6 s.
void CupsPrintTest::busyServerAskedEveryQuarterSecond()
{
    ProxiedForm print(IPP_OP_CUPS_GET_DEFAULT, IppFaultProxy::Treat::AnswerBusy);
    print.harness->Click("Command2");
    QTRY_VERIFY_WITH_TIMEOUT(print.proxy.Reached(), answerMilliseconds);
    const qint64 first = print.proxy.Times(IPP_OP_CUPS_GET_DEFAULT).front();
    QTest::qWait(2600);
    print.patience->Expire();
    QTRY_COMPARE_WITH_TIMEOUT(print.harness->messages.size(), 1u, atOnceMilliseconds);
    QList<qint64> times;
    for (const qint64 at : print.proxy.Times(IPP_OP_CUPS_GET_DEFAULT))
        if (at - first <= 2600)
            times << at - first;
    QString said;
    for (const qint64 at : times)
        said += QString::number(at) + ' ';
    qInfo("busy look-ups at %s ms", qPrintable(said));
    // At 0, 250, 500 ... 2500 ms, each a little late by its round trip.
    QVERIFY2(times.size() >= 10 && times.size() <= 11, qPrintable(said));
    for (qsizetype i = 1; i < times.size(); ++i)
        QVERIFY2(times[i] - times[i - 1] >= 240 && times[i] - times[i - 1] <= 400, qPrintable(said));
}

// A job the server numbers only after the give-up, its Create-Job on its way all through the cancel, is
// cancelled once the server has it, while the program runs.
void CupsPrintTest::jobNumberedAfterTheGiveUpIsCancelled()
{
    ClearPrinted();
    const qsizetype activeBefore = Jobs("not-completed");
    const qsizetype completedBefore = Jobs("completed");
    ProxiedForm print(IPP_OP_CREATE_JOB, IppFaultProxy::Treat::HoldRequest);
    Form1Harness& harness = *print.harness;
    harness.Click("Command2");
    QTRY_VERIFY_WITH_TIMEOUT(print.proxy.Reached(), answerMilliseconds);
    print.patience->Expire();
    QTRY_COMPARE_WITH_TIMEOUT(harness.messages.size(), 1u, answerMilliseconds);
    QCOMPARE(harness.messages[0].text, notPrinted + "сервер печати не отвечает.");
    QTest::qWait(3000); // the job is looked for meanwhile, and is not there yet
    print.proxy.Release();
    // The server makes the job it was asked for, and the program, still running, cancels it.
    QVERIFY(WaitUntil([&] { return Jobs("completed") == completedBefore + 1; }, answerMilliseconds));
    QCOMPARE(Jobs("not-completed"), activeBefore);
    QVERIFY(!print.proxy.Saw(IPP_OP_SEND_DOCUMENT));
    QVERIFY(!Printed());
}

// A server busy whenever the cancel of a job given up comes: the cancel is asked again within its
// limit, no longer, and once the server takes it the job is cancelled, while the program runs.
void CupsPrintTest::cancelAnsweredBusyKeepsToItsLimit()
{
    ClearPrinted();
    const qsizetype activeBefore = Jobs("not-completed");
    ProxiedForm print(IPP_OP_SEND_DOCUMENT, IppFaultProxy::Treat::HoldRequest);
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
    QVERIFY(answered < messageByMilliseconds - 10000); // within 5.5 s of the give-up at 10 s
    QCOMPARE(harness.messages[0].text, notPrinted + "сервер печати не отвечает.");
    QVERIFY(print.proxy.Saw(IPP_OP_CANCEL_JOB));
    print.proxy.Release();
    WaitUntil([&] { return Jobs("not-completed") == activeBefore; }, answerMilliseconds);
    QCOMPARE(Jobs("not-completed"), activeBefore);
    QVERIFY(!Printed());
}

// The job whose number never came back is found by its own mark, not by its name: another program's
// newer job of the same name stays.
void CupsPrintTest::onlyItsOwnJobIsCancelled()
{
    const qsizetype activeBefore = Jobs("not-completed");
    const auto othersAtEnd = qScopeGuard([this] { Run("cancel", {"-a", queue}); });
    ProxiedForm print(IPP_OP_CREATE_JOB, IppFaultProxy::Treat::HoldAnswer);
    Form1Harness& harness = *print.harness;
    harness.Click("Command2");
    QTRY_VERIFY_WITH_TIMEOUT(print.proxy.Reached(), answerMilliseconds);
    WaitUntil([&] { return Jobs("not-completed") == activeBefore + 1; }, answerMilliseconds);
    QCOMPARE(Jobs("not-completed"), activeBefore + 1);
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
    QVERIFY(!Printed());
}

QTEST_MAIN(CupsPrintTest)
#include "cups_print_test.moc"

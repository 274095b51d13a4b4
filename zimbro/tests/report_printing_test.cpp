// The report on its way to a print server that takes its time: the window
// keeps answering, a second «Печать» starts nothing, a server that does not
// answer within the patience is given up for good, and closing the window
// mid-way leaves nothing behind. The server is a job that answers only when
// the test lets it, or when it is given up, on the form's own threads; the
// patience is over when the test says so.
#include "form1_harness.h"
#include "recording_page.h"
#include "test_countdown.h"

#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLocale>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// What the jobs were asked, counted from whichever thread asks.
struct JobLog {
    std::atomic<int> opened = 0, prepared = 0, pages = 0, sent = 0, abandoned = 0, gone = 0;
    std::atomic<bool> ignoresAbandon = false; // a server stuck for good, which no give-up ends
};

// Holds a job's server back until the test, or the job's own abandoning, opens it; a server stuck for
// good answers after five seconds all the same, so that a test whose check failed ends rather than hangs.
class Gate {
public:
    void Open()
    {
        const std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(mutex);
        opened.wait_for(lock, 5s, [this] { return open; });
    }

private:
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

// Where the server holds its answer back: before the page is painted (finding the printer), after it
// (taking the page), or after it has taken the job, whose answer is then late.
enum class Hold { Finding, Sending, SendingTaken };

// A job whose server takes a good job, but answers only at the gate. Given up, it answers as the
// CUPS job does: silent, unless the queue took the job, which then prints.
class HeldJob final : public zimbro::PrintJob {
public:
    HeldJob(JobLog& log, Gate& gate, Hold hold, PageRecord& record)
        : log(log)
        , gate(gate)
        , hold(hold)
        , record(record)
    {
        ++log.opened;
    }
    ~HeldJob() override { ++log.gone; }
    zimbro::PrintAnswer Run(const zimbro::PaintReport& paintReport) override
    {
        ++log.prepared;
        if (hold == Hold::Finding)
            gate.Wait();
        if (abandoned)
            return {zimbro::PrintFault::ServerSilent, {}};
        ++log.pages;
        RecordingPage page(record, true);
        paintReport(page);
        taken = hold == Hold::SendingTaken;
        ++log.sent;
        gate.Wait();
        return abandoned && !taken ? zimbro::PrintAnswer{zimbro::PrintFault::ServerSilent, {}} : zimbro::PrintAnswer{};
    }
    bool Abandon() override
    {
        ++log.abandoned;
        abandoned = true;
        if (!log.ignoresAbandon)
            gate.Open();
        return !taken;
    }

private:
    JobLog& log;
    Gate& gate;
    Hold hold;
    PageRecord& record;
    std::atomic<bool> taken = false, abandoned = false;
};

// A calculated form whose printer hands out held jobs, all on the one gate, with a patience the test ends.
// The jobs' log, gate and page outlive the window, as a job may still be on its way when it closes.
struct HeldPrinting {
    explicit HeldPrinting(Hold hold, bool ownPatience = false)
        : window(std::make_unique<Form1Harness>(Services(hold, ownPatience)))
        , harness(*window)
    {
        harness.Calculate(0, "1000", "100");
    }
    // A job still held when a check failed is let go, so that the window does not wait for it.
    ~HeldPrinting()
    {
        gate.Open();
        window.reset();
        const QDeadlineTimer deadline(30s);
        while (log.gone < log.opened && !deadline.hasExpired())
            QTest::qWait(10);
    }
    zimbro::Form1Services Services(Hold hold, bool ownPatience)
    {
        zimbro::Form1Services services;
        services.openPrinter = [this, hold](const QString& documentName) {
            record = {documentName, {}, false};
            return std::make_shared<HeldJob>(log, gate, hold, record);
        };
        if (!ownPatience)
            services.printPatience = patience;
        return services;
    }
    bool Busy() { return harness.form.cursor().shape() == Qt::BusyCursor; }

    JobLog log;
    Gate gate;
    PageRecord record;
    std::shared_ptr<TestCountdown> patience = std::make_shared<TestCountdown>();
    std::unique_ptr<Form1Harness> window;
    Form1Harness& harness;
};

const QString silentText = QStringLiteral("Отчет не напечатан: сервер печати не отвечает.");

} // namespace

class ReportPrintingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void windowAnswersWhileTheServerIsAsked_data();
    void windowAnswersWhileTheServerIsAsked();
    void silentServerIsGivenUp_data();
    void silentServerIsGivenUp();
    void takenJobAnsweringLateStillCounts();
    void windowClosedWhileTheJobIsOnItsWay();
    void patienceOnAPreciseTimer();
    void secondStartWhileOnItsWayStartsNothing();
    void cancelWaitedForAsLongAsItsLimit();
};

void ReportPrintingTest::windowAnswersWhileTheServerIsAsked_data()
{
    QTest::addColumn<Hold>("hold");
    QTest::newRow("server slow to find the printer") << Hold::Finding;
    QTest::newRow("server slow to take the page") << Hold::Sending;
}

void ReportPrintingTest::windowAnswersWhileTheServerIsAsked()
{
    QFETCH(Hold, hold);
    HeldPrinting printing(hold);
    Form1Harness& harness = printing.harness;
    harness.Click("Command2");
    QVERIFY(printing.Busy());
    QTRY_COMPARE(hold == Hold::Finding ? printing.log.prepared.load() : printing.log.sent.load(), 1);
    // The patience the window promises, on a timer that keeps to it.
    QCOMPARE(printing.patience->started, 10s);

    // Keys posted to the window reach it only through its event loop, so the loop is running.
    QLineEdit* text1 = harness.Box("Text1");
    QCoreApplication::postEvent(text1, new QKeyEvent(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7"));
    QTRY_COMPARE(text1->text(), QStringLiteral("10007"));
    harness.Click("Command2"); // a second press while the first report is on its way
    harness.Click("Command2");
    QCOMPARE(printing.log.opened.load(), 1);
    QVERIFY(printing.Busy());

    printing.gate.Open();
    QTRY_VERIFY(!printing.Busy());
    QVERIFY(harness.messages.empty());
    QCOMPARE(printing.log.sent.load(), 1);
    QVERIFY(printing.record.ended);
    // The page holds the results as they were at the click.
    QCOMPARE(printing.record.texts.at(5).text, QStringLiteral("Длина хорды дуги: 1000 мм."));
}

void ReportPrintingTest::silentServerIsGivenUp_data()
{
    QTest::addColumn<Hold>("hold");
    QTest::addColumn<int>("pages"); // painted before the server fell silent
    QTest::newRow("silent when asked for the printer") << Hold::Finding << 0;
    QTest::newRow("silent when sent the page") << Hold::Sending << 1;
}

void ReportPrintingTest::silentServerIsGivenUp()
{
    QFETCH(Hold, hold);
    QFETCH(int, pages);
    HeldPrinting printing(hold);
    Form1Harness& harness = printing.harness;
    harness.Click("Command2");
    QTRY_COMPARE(printing.log.prepared.load() + printing.log.sent.load(), 1 + pages);
    QVERIFY(harness.messages.empty());
    printing.patience->Expire();
    QCOMPARE(printing.log.abandoned.load(), 1);
    // The job's own answer tells what came of it: given up, nothing it sent prints.
    QTRY_COMPARE(harness.messages.size(), 1u);
    QCOMPARE(harness.messages[0].title, QStringLiteral("Ошибка!"));
    QCOMPARE(harness.messages[0].text, silentText);
    QVERIFY(!printing.Busy());
    QTRY_COMPARE(printing.log.gone.load(), 1);
    QCOMPARE(printing.log.pages.load(), pages);
    QCOMPARE(printing.log.sent.load(), pages);

    // The next press is a job of its own, and the server, open now, takes it.
    harness.Click("Command2");
    QTRY_VERIFY(!printing.Busy());
    QCOMPARE(printing.log.opened.load(), 2);
    QCOMPARE(harness.messages.size(), 1u);
    QVERIFY(printing.record.ended);
    QVERIFY(!printing.patience->IsRunning());
}

void ReportPrintingTest::takenJobAnsweringLateStillCounts()
{
    HeldPrinting printing(Hold::SendingTaken);
    Form1Harness& harness = printing.harness;
    harness.Click("Command2");
    QTRY_COMPARE(printing.log.sent.load(), 1);
    printing.patience->Expire();
    QCOMPARE(printing.log.abandoned.load(), 1);
    // The page prints, so the form tells of no failure and waits for the server's answer.
    QTRY_VERIFY(!printing.Busy());
    QVERIFY(harness.messages.empty());
    QVERIFY(printing.record.ended);
}

void ReportPrintingTest::windowClosedWhileTheJobIsOnItsWay()
{
    HeldPrinting printing(Hold::Finding);
    printing.harness.Click("Command2");
    QTRY_COMPARE(printing.log.prepared.load(), 1);
    printing.window.reset();
    QCOMPARE(printing.log.abandoned.load(), 1);
    // The window waited for the job on its way, so the job is gone with it.
    QCOMPARE(printing.log.gone.load(), 1);
    QCOMPARE(printing.log.pages.load(), 0);
}

// A coarse timer may end a patience of 10 s half a second early.
void ReportPrintingTest::patienceOnAPreciseTimer()
{
    HeldPrinting printing(Hold::Finding, true);
    printing.harness.Click("Command2");
    const QList<QTimer*> running = printing.harness.form.findChildren<QTimer*>();
    const auto patience = std::find_if(running.begin(), running.end(),
        [](const QTimer* timer) { return timer->isActive() && timer->interval() == 10000; });
    QVERIFY(patience != running.end());
    QCOMPARE((*patience)->timerType(), Qt::PreciseTimer);
    QVERIFY((*patience)->isSingleShot());
    printing.gate.Open();
    QTRY_VERIFY(!printing.Busy());
    QVERIFY(!(*patience)->isActive());
}

// The guard is the runner's own, not only the form's: a second Start while a job is on its way says so,
// opens no job and runs nothing, and the one job's answer comes once.
void ReportPrintingTest::secondStartWhileOnItsWayStartsNothing()
{
    int opened = 0, answers = 0;
    PageRecord record;
    std::vector<std::function<void()>> held; // the works handed to the background, not run yet
    const auto patience = std::make_shared<TestCountdown>();
    zimbro::ReportPrinting printing(
        [&opened, &record](const QString&) {
            ++opened;
            return std::make_shared<RecordingJob>(record, true);
        },
        [&held](QObject&, std::function<zimbro::PrintAnswer()> work,
            std::function<void(const zimbro::PrintAnswer&)> done) {
            held.push_back([work = std::move(work), done = std::move(done)] { done(work()); });
        },
        patience, [&answers](const zimbro::PrintAnswer&) { ++answers; });
    const zimbro::ModuleValues results{.a = 1000, .b = 510, .h = 100, .R = 1300, .L = 1026};
    QVERIFY(printing.Start(QStringLiteral("56"), results));
    QVERIFY(!printing.Start(QStringLiteral("56"), results));
    QCOMPARE(opened, 1);
    QCOMPARE(held.size(), 1u);
    QVERIFY(printing.IsBusy());
    const std::function<void()> first = held.front(); // the answer hands the background more work
    first();
    QCOMPARE(answers, 1);
    QVERIFY(!printing.IsBusy());
}

// A job given up that never hears from its server: its cancel is waited for as long as the cancel
// limit, and then the answer comes at once, with nothing of the job's own to follow.
void ReportPrintingTest::cancelWaitedForAsLongAsItsLimit()
{
    HeldPrinting printing(Hold::Finding);
    printing.log.ignoresAbandon = true;
    Form1Harness& harness = printing.harness;
    harness.Click("Command2");
    QTRY_COMPARE(printing.log.prepared.load(), 1);
    printing.patience->Expire();
    QCOMPARE(printing.log.abandoned.load(), 1);
    // The README's promise: the message comes no later than 5 s after the give-up.
    QCOMPARE(printing.patience->started, 5s);
    QTest::qWait(100);
    QVERIFY(harness.messages.empty());
    QVERIFY(printing.Busy());
    printing.patience->Expire();
    QCOMPARE(harness.messages.size(), 1u);
    QCOMPARE(harness.messages[0].text, silentText);
    QVERIFY(!printing.Busy());
    // The job answers at last; the user has heard already.
    printing.gate.Open();
    QTRY_COMPARE(printing.log.gone.load(), 1);
    QCOMPARE(harness.messages.size(), 1u);
    QCOMPARE(printing.log.pages.load(), 0);
}

QTEST_MAIN(ReportPrintingTest)
#include "report_printing_test.moc"

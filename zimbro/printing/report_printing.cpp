#include "report_printing.h"

#include "print_timings.h"
#include "printer_layer.h"
#include "report.h"
#include "texts.h"

#include <QThread>

namespace zimbro {

void RunOnOwnThread(QObject& receiver, std::function<PrintAnswer()> work, std::function<void(const PrintAnswer&)> done)
{
    auto answer = std::make_shared<PrintAnswer>();
    QThread* thread = QThread::create([work = std::move(work), answer] { *answer = work(); });
    thread->setParent(&receiver);
    // Both are queued to the window's thread; the first goes with the receiver if it is gone.
    QObject::connect(thread, &QThread::finished, &receiver, [done = std::move(done), answer] { done(*answer); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

namespace {

class TimerCountdown final : public Countdown {
public:
    explicit TimerCountdown(QObject& owner)
    {
        timer.setParent(&owner);
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
    }
    void Start(std::chrono::milliseconds time, std::function<void()> over) override
    {
        timer.disconnect();
        QObject::connect(&timer, &QTimer::timeout, std::move(over));
        timer.start(time);
    }
    void Stop() override { timer.stop(); }

private:
    QTimer timer;
};

} // namespace

std::shared_ptr<Countdown> PreciseCountdown(QObject& owner)
{
    return std::make_shared<TimerCountdown>(owner);
}

QString NotPrintedText(const PrintAnswer& answer)
{
    const auto notPrinted = [](const char* cause) {
        return QString::fromUtf8(texts::NotPrinted).arg(QString::fromUtf8(cause));
    };
    switch (answer.fault) {
    case PrintFault::None: break;
    case PrintFault::ServerUnreachable: return notPrinted(texts::ServerUnreachable);
    case PrintFault::NoDefaultPrinter: return notPrinted(texts::NoDefaultPrinter);
    case PrintFault::PrinterRejecting: return notPrinted(texts::PrinterRejecting);
    case PrintFault::PrinterStopped: return notPrinted(texts::PrinterStopped);
    case PrintFault::JobRefused:
        return answer.reason.isEmpty() ? notPrinted(texts::JobRefused)
                                       : QString::fromUtf8(texts::NotPrinted)
                                             .arg(QString::fromUtf8(texts::JobRefusedBecause).arg(answer.reason));
    case PrintFault::ServerSilent: return notPrinted(texts::ServerSilent);
    case PrintFault::PageFailed: return notPrinted(texts::PageFailed);
    case PrintFault::FateUnknown: return QString::fromUtf8(texts::FateUnknown);
    case PrintFault::NoPrintSupport: return notPrinted(texts::NoPrintSupport);
    case PrintFault::PrinterOffline: return notPrinted(texts::PrinterOffline);
    case PrintFault::PrinterInError: return notPrinted(texts::PrinterInError);
    case PrintFault::LoginRequired: return notPrinted(texts::LoginRequired);
    }
    return {};
}

ReportPrinting::ReportPrinting(PrinterFactory openPrinter, Background background, std::shared_ptr<Countdown> countdown,
    Finished finished)
    : openPrinter(std::move(openPrinter))
    , background(std::move(background))
    , countdown(std::move(countdown))
    , finished(std::move(finished))
{
}

// A job on its way may be cancelling what the user is told did not print: the program waits for it
// rather than end it halfway, and the job's own limits keep that wait short. What jobs given up left
// behind is waited for no longer.
ReportPrinting::~ReportPrinting()
{
    *closing = true;
    countdown->Stop();
    if (job)
        job->Abandon();
    for (QThread* step : findChildren<QThread*>(Qt::FindDirectChildrenOnly))
        step->wait();
}

bool ReportPrinting::Start(const QString& angleText, const zimbro::ModuleValues& results)
{
    if (job)
        return false;
    job = openPrinter(QString::fromUtf8(texts::ReportTitle));
    // The results as they were at the click, painted on the job's thread.
    const PaintReport paintReport = [angleText, results](QPaintDevice& page) {
        PrinterLayer Printer(page);
        if (!Printer.IsActive())
            return false;
        WriteReport(Printer, angleText, results);
        return Printer.EndDoc();
    };
    countdown->Start(print_timings::Patience, [this] { GiveUp(); });
    background(
        *this, [printed = job, paintReport] { return printed->Run(paintReport); },
        [this, printed = job](const PrintAnswer& answer) { Settle(printed, answer); });
    return true;
}

bool ReportPrinting::IsBusy() const
{
    return job != nullptr;
}

// A job the queue has taken already prints, and its answer is on its way; any other is told to stop and
// cancel what it sent, and is waited for no longer than that cancel may take.
void ReportPrinting::GiveUp()
{
    if (job && job->Abandon())
        countdown->Start(print_timings::CancelLimit, [this] { Finish(job->Overdue()); });
}

// The job's own answer, unless the wait for it was over first; then what it may have left at the
// server is cancelled once the server answers.
void ReportPrinting::Settle(const std::shared_ptr<PrintJob>& printed, const PrintAnswer& answer)
{
    if (printed == job)
        Finish(answer);
    background(
        *this,
        [printed, closing = closing] {
            printed->CancelLeftBehind([&closing] { return !*closing; });
            return PrintAnswer{};
        },
        [](const PrintAnswer&) {});
}

void ReportPrinting::Finish(const PrintAnswer& answer)
{
    countdown->Stop();
    job.reset();
    finished(answer);
}

} // namespace zimbro

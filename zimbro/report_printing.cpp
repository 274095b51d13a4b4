#include "report_printing.h"

#include "print_timings.h"
#include "printer_layer.h"
#include "report.h"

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
    const QString notPrinted = QStringLiteral("Отчет не напечатан: %1");
    switch (answer.fault) {
    case PrintFault::None: break;
    case PrintFault::ServerUnreachable: return notPrinted.arg(QStringLiteral("нет связи с сервером печати."));
    case PrintFault::NoDefaultPrinter:
        return notPrinted.arg(QStringLiteral("в системе не выбран принтер по умолчанию."));
    case PrintFault::PrinterRejecting:
        return notPrinted.arg(QStringLiteral("принтер по умолчанию не принимает задания."));
    case PrintFault::PrinterStopped: return notPrinted.arg(QStringLiteral("принтер по умолчанию остановлен."));
    case PrintFault::JobRefused:
        return answer.reason.isEmpty()
                   ? notPrinted.arg(QStringLiteral("сервер печати отклонил задание."))
                   : notPrinted.arg(QStringLiteral("сервер печати отклонил задание: %1").arg(answer.reason));
    case PrintFault::ServerSilent: return notPrinted.arg(QStringLiteral("сервер печати не отвечает."));
    case PrintFault::PageFailed:
        return notPrinted.arg(QStringLiteral("страницу отчета не удалось подготовить к печати."));
    case PrintFault::FateUnknown:
        return QStringLiteral("Отчет, возможно, напечатан: сервер печати не ответил вовремя, и задание не удалось "
                              "отменить.");
    case PrintFault::NoPrintSupport: return notPrinted.arg(QStringLiteral("не удалось загрузить модуль печати."));
    case PrintFault::PrinterOffline: return notPrinted.arg(QStringLiteral("принтер по умолчанию не в сети."));
    case PrintFault::PrinterInError: return notPrinted.arg(QStringLiteral("принтер по умолчанию сообщает об ошибке."));
    }
    return {};
}

ReportPrinting::ReportPrinting(PrinterFactory openPrinter, Background background, std::shared_ptr<Countdown> patience,
    Finished finished)
    : openPrinter(std::move(openPrinter))
    , background(std::move(background))
    , patience(std::move(patience))
    , finished(std::move(finished))
{
}

// A job on its way may be cancelling what the user is told did not print: the program waits for it
// rather than end it halfway, and the job's own limits keep that wait short.
ReportPrinting::~ReportPrinting()
{
    if (job)
        job->Abandon();
    for (QThread* step : findChildren<QThread*>(Qt::FindDirectChildrenOnly))
        step->wait();
}

void ReportPrinting::Start(const QString& angleText, const zimbro::ModuleValues& results)
{
    if (job)
        return;
    job = openPrinter(QStringLiteral("Параметры арки"));
    // The results as they were at the click, painted on the job's thread.
    const PaintReport paintReport = [angleText, results](QPaintDevice& page) {
        PrinterLayer Printer(page);
        if (!Printer.IsActive())
            return false;
        WriteReport(Printer, angleText, results);
        return Printer.EndDoc();
    };
    // Whether or not the queue took the job by then, its answer follows and tells what came of it.
    patience->Start(print_timings::Patience, [given = std::weak_ptr(job)] {
        if (const auto onItsWay = given.lock())
            onItsWay->Abandon();
    });
    background(
        *this, [job = job, paintReport] { return job->Print(paintReport); },
        [this](const PrintAnswer& answer) { Finish(answer); });
}

bool ReportPrinting::IsBusy() const
{
    return job != nullptr;
}

void ReportPrinting::Finish(const PrintAnswer& answer)
{
    patience->Stop();
    job.reset();
    finished(answer);
}

} // namespace zimbro

/*
 * Carries one print job through Prepare, painting and Send. RunAside hands the two server steps to
 * the background and passes each answer to the next method; Prepared paints the page between them.
 * Success, fault and lost patience all end in Finish, which frees the object for the next Start.
 */
#include "report_printing.h"

#include "cups_print_job.h"
#include "printer_layer.h"
#include "report.h"

#include <QThread>

namespace zimbro {

ReportPrinting::ReportPrinting(PrinterFactory openPrinter, Background background, std::chrono::milliseconds patience,
    Finished finished)
    : openPrinter(openPrinter ? std::move(openPrinter) : OpenDefaultPrinter)
    , background(background ? std::move(background) : RunOnOwnThread)
    , finished(std::move(finished))
{
    this->patience.setSingleShot(true);
    this->patience.setInterval(patience);
    connect(&this->patience, &QTimer::timeout, this, &ReportPrinting::GiveUp);
}

// A step still on its way may be cancelling a job the user was told did not print: the program
// waits for it rather than end it halfway.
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
    angle = angleText;
    values = results;
    job = openPrinter(QStringLiteral("Параметры арки"));
    // One patience covers both server steps; nothing restarts it before Send.
    patience.start();
    RunAside(&PrintJob::Prepare, &ReportPrinting::Prepared);
}

bool ReportPrinting::IsBusy() const
{
    return job != nullptr;
}

void ReportPrinting::RunAside(PrintAnswer (PrintJob::*work)(), Step next)
{
    // The captured copies keep the job alive after Finish resets the member, so no later job can
    // have the address compared below.
    const auto ask = [job = job, work] { return (*job.*work)(); };
    background(*this, ask, [this, asked = job, next](const PrintAnswer& answer) {
        // The answer for a job given up comes too late to count.
        if (job == asked)
            (this->*next)(answer);
    });
}

void ReportPrinting::Prepared(const PrintAnswer& answer)
{
    if (answer.fault != PrintFault::None)
        Finish(answer);
    else if (!PaintPage())
        Finish({PrintFault::PageFailed, {}});
    else
        RunAside(&PrintJob::Send, &ReportPrinting::Finish);
}

bool ReportPrinting::PaintPage()
{
    // Declared before the layer, so that the painter is destroyed first and its device after it.
    const std::unique_ptr<QPaintDevice> page = job->OpenPage();
    PrinterLayer Printer(*page);
    if (!Printer.IsActive())
        return false;
    WriteReport(Printer, angle, values);
    return Printer.EndDoc();
}

void ReportPrinting::GiveUp()
{
    if (job->Abandon())
        Finish({PrintFault::ServerSilent, {}});
}

void ReportPrinting::Finish(const PrintAnswer& answer)
{
    // GiveUp uses job unchecked, so the timer stops before the reset. Clearing job before the
    // callback lets the callback call Start again.
    patience.stop();
    job.reset();
    finished(answer);
}

} // namespace zimbro

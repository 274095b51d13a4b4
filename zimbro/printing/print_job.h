#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPaintDevice;

namespace zimbro {

// Why a report was not printed; None when the printer's queue took the job.
enum class PrintFault {
    None,
    ServerUnreachable, // no print server answers at its address, or it went away
    NoDefaultPrinter,  // the server knows no default destination
    PrinterRejecting,  // the default printer refuses new jobs
    PrinterStopped,    // the default printer is stopped
    JobRefused,        // the server refused the job itself
    ServerSilent,      // the server gave no answer in time, and nothing it was sent will print
    PageFailed,        // the page could not be started or ended
    FateUnknown,       // the server gave no answer in time, and a job it may have made could not be cancelled
    NoPrintSupport,    // the printing back end could not be loaded
    PrinterOffline,    // the default printer is offline, or set to be used offline
    PrinterInError,    // the default printer reports an error: no paper, a jam, an open door, no toner
    LoginRequired,     // the server lets only a user who logs in with a password print
};

struct PrintAnswer {
    PrintFault fault = PrintFault::None;
    QString reason; // the server's own words when it refused the job
};

// Paints the report on the page of the printer's paper; false when the page could not be painted.
using PaintReport = std::function<bool(QPaintDevice& page)>;

// Whether a wait goes on; asked every look.
using KeepGoing = std::function<bool()>;

// One report on its way to a printer's queue. What every back end keeps is written once, in job_fate.h.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    // Blocks, off the window's thread: finds the default printer, has paintReport paint the page (on
    // this thread, or on one of the back end's own while this call waits), and hands the page to the
    // printer's queue until the queue has taken it.
    virtual PrintAnswer Run(const PaintReport& paintReport) = 0;
    // From any thread: stop waiting, and let nothing sent so far print later. False when the
    // queue has already taken the job, which then prints: Print's answer is on its way.
    virtual bool Abandon() = 0;
    // The answer of a job given up whose cancel was not answered within the cancel limit.
    virtual PrintAnswer Overdue() const { return {PrintFault::ServerSilent, {}}; }
    // After Print: cancels what the server numbered of a job given up once the server answers again,
    // while programRuns says so.
    virtual void CancelLeftBehind(const KeepGoing& programRuns) { static_cast<void>(programRuns); }
};

// Opens a job, never null, for a document listed under this name.
using PrinterFactory = std::function<std::shared_ptr<PrintJob>(const QString& documentName)>;

} // namespace zimbro

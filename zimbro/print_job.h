#pragma once

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QPaintDevice;

namespace zimbro {

// Why a report was not printed; None when the print server took the job.
enum class PrintFault {
    None,
    ServerUnreachable, // no print server answers at its address, or it went away
    NoDefaultPrinter,  // the server knows no default destination
    PrinterRejecting,  // the default printer refuses new jobs
    PrinterStopped,    // the default printer is stopped
    JobRefused,        // the server refused the job itself
    ServerSilent,      // the server gave no answer in time
    PageFailed,        // the page could not be started or ended
};

struct PrintAnswer {
    PrintFault fault = PrintFault::None;
    QString reason; // the server's own words when it refused the job
};

// The message that tells the user that nothing was printed, and why.
QString NotPrintedText(const PrintAnswer& answer);

// One report on its way to the default printer. Prepare and Send talk to the
// print server and block for as long as it takes to answer, so they run off
// the window's thread; the page is opened, painted and closed on the window's
// thread between them.
class PrintJob {
public:
    virtual ~PrintJob() = default;

    // Finds the default destination and whether it takes a job now.
    virtual PrintAnswer Prepare() = 0;
    // After a good Prepare: the page the report is painted on, as the printer prints it.
    virtual std::unique_ptr<QPaintDevice> OpenPage() = 0;
    // After the page has been ended and closed: hands it to the server, which must number the job.
    virtual PrintAnswer Send() = 0;
    // From any thread: stop waiting for the server, and let nothing sent so far print later.
    // False when the server has already taken the job, which then prints: its answer is on its way.
    virtual bool Abandon() = 0;
};

// Opens a job, never null, for a document listed under this name.
using PrinterFactory = std::function<std::shared_ptr<PrintJob>(const QString& documentName)>;

// Runs work where it may block, then hands its answer to done on receiver's
// thread; done is dropped if receiver is gone by then.
using Background = std::function<void(QObject& receiver, std::function<PrintAnswer()> work,
    std::function<void(const PrintAnswer&)> done)>;

// A thread of its own for each work, a child of receiver, which must wait for it before it goes.
void RunOnOwnThread(QObject& receiver, std::function<PrintAnswer()> work, std::function<void(const PrintAnswer&)> done);

} // namespace zimbro

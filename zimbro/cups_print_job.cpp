// The CUPS back end: a module of its own, opened at the first print, so that libcups and the
// libraries it brings are loaded only by a program that prints.
#include "print_job.h"
#include "print_timings.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>

#include <cups/cups.h>

#include <atomic>
#include <ctime>
#include <string>
#include <string_view>

namespace zimbro {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int pageDotsPerInch = 1200;
constexpr double millimetresPerUnit = 0.01; // CUPS gives paper sizes in hundredths of a millimetre
// The server's clock and ours may differ by a little when a job is looked for by when it was made.
constexpr std::time_t clockSlackSeconds = 2;

int Milliseconds(Clock::duration time)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
}

double Seconds(std::chrono::milliseconds time)
{
    return std::chrono::duration<double>(time).count();
}

http_t* ConnectToServer(Clock::duration limit)
{
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, Milliseconds(limit), nullptr);
}

// How far a job has come at the server, so that a job given up undoes no less than was done.
enum class Stage {
    Nothing,   // nothing that makes a job was sent
    Requested, // the job was asked for; the server may have numbered it
    Numbered,  // the server numbered the job; its page is not complete there
    Delivered, // the page went whole to the server, which may print it
};

// What a cancel came to.
enum class Cancel { Done, TooLate, Unknown };

class CupsPrintJob final : public PrintJob {
public:
    explicit CupsPrintJob(const QString& documentName)
        : title(documentName.toUtf8())
    {
    }
    ~CupsPrintJob() override
    {
        cupsFreeDestInfo(info);
        cupsFreeDests(dest ? 1 : 0, dest);
        httpClose(http);
    }
    CupsPrintJob(const CupsPrintJob&) = delete;
    CupsPrintJob& operator=(const CupsPrintJob&) = delete;

    PrintAnswer Print(const PaintReport& paintReport) override;
    bool Abandon() override;

private:
    // libcups waits for each answer in short steps and asks after each whether to go on.
    static int KeepWaiting(http_t* /*connection*/, void* job)
    {
        return static_cast<CupsPrintJob*>(job)->IsAbandoned() ? 0 : 1;
    }
    static int BeforeDeadline(http_t* /*connection*/, void* deadline)
    {
        return Clock::now() < *static_cast<Clock::time_point*>(deadline) ? 1 : 0;
    }
    bool IsAbandoned() const { return fate == Fate::Abandoned; }
    PrintAnswer FindPrinter();
    PrintAnswer NoDestination() const;
    std::string_view Option(const char* name) const;
    void ReadPaper();
    PrintAnswer PaintPage(const PaintReport& paintReport);
    PrintAnswer Deliver();
    PrintAnswer Refusal() const;
    PrintAnswer Undo(const PrintAnswer& failure);
    Cancel CancelWhatWasSent();
    int FindRequestedJob(http_t* connection) const;

    const QByteArray title;
    // Decided once, by whichever comes first: the server taking the job, or the window giving it up.
    enum class Fate { Open, Taken, Abandoned };
    std::atomic<Fate> fate = Fate::Open;
    http_t* http = nullptr;
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    QPageLayout paper{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
    QByteArray pdf;
    Stage stage = Stage::Nothing;
    std::time_t requestedAt = 0;
    int jobId = 0;
};

const PrintAnswer silent{PrintFault::ServerSilent, {}};

// Every step looks at the fate first: once the job is given up, nothing more goes to the server.
PrintAnswer CupsPrintJob::Print(const PaintReport& paintReport)
{
    PrintAnswer answer = FindPrinter();
    if (answer.fault == PrintFault::None)
        answer = PaintPage(paintReport);
    if (answer.fault == PrintFault::None)
        answer = Deliver();
    Fate open = Fate::Open;
    if (answer.fault == PrintFault::None && fate.compare_exchange_strong(open, Fate::Taken))
        return {};
    return Undo(answer);
}

bool CupsPrintJob::Abandon()
{
    Fate open = Fate::Open;
    return fate.compare_exchange_strong(open, Fate::Abandoned) || open == Fate::Abandoned;
}

// The default destination as lp finds it, and whether it takes a job now. Every later request names
// that destination, so that libcups never looks it up again on a connection of its own.
PrintAnswer CupsPrintJob::FindPrinter()
{
    http = ConnectToServer(print_timings::ConnectLimit);
    if (!http)
        return {PrintFault::ServerUnreachable, {}};
    httpSetTimeout(http, Seconds(print_timings::LookInterval), KeepWaiting, this);
    if (IsAbandoned())
        return silent;
    dest = cupsGetNamedDest(http, nullptr, nullptr);
    if (!dest)
        return NoDestination();
    if (Option("printer-is-accepting-jobs") == "false")
        return {PrintFault::PrinterRejecting, {}};
    if (Option("printer-state") == std::to_string(IPP_PSTATE_STOPPED))
        return {PrintFault::PrinterStopped, {}};
    if (IsAbandoned())
        return silent;
    info = cupsCopyDestInfo(http, dest);
    if (!info)
        return IsAbandoned() ? silent : PrintAnswer{PrintFault::ServerUnreachable, {}};
    ReadPaper();
    return {};
}

// libcups says "not found" for a connection broken during the look-up too: only a server that
// answers can say that it has no default.
PrintAnswer CupsPrintJob::NoDestination() const
{
    if (IsAbandoned())
        return silent;
    ipp_t* answer = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const bool serverAnswered = answer != nullptr;
    ippDelete(answer);
    return {serverAnswered ? PrintFault::NoDefaultPrinter : PrintFault::ServerUnreachable, {}};
}

// What the server says of the destination; empty when it says nothing.
std::string_view CupsPrintJob::Option(const char* name) const
{
    const char* value = cupsGetOption(name, dest->num_options, dest->options);
    return value ? value : "";
}

// The destination's default paper and its unprintable edges; A4 to the edges when it names none.
void CupsPrintJob::ReadPaper()
{
    cups_size_t size;
    if (!IsAbandoned() && cupsGetDestMediaDefault(http, dest, info, 0, &size) != 0) {
        const QSizeF sheet = QSizeF(size.width, size.length) * millimetresPerUnit;
        const QMarginsF edges = QMarginsF(size.left, size.top, size.right, size.bottom) * millimetresPerUnit;
        paper =
            QPageLayout(QPageSize(sheet, QPageSize::Millimeter), QPageLayout::Portrait, edges, QPageLayout::Millimeter);
    }
}

// A PDF document in memory, in the destination's paper at 1200 dots to the inch.
PrintAnswer CupsPrintJob::PaintPage(const PaintReport& paintReport)
{
    if (IsAbandoned())
        return silent;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter page(&buffer);
    page.setPageLayout(paper);
    page.setResolution(pageDotsPerInch);
    page.setTitle(QString::fromUtf8(title));
    return paintReport(page) ? PrintAnswer{} : PrintAnswer{PrintFault::PageFailed, {}};
}

// One document of one job; the last chunk of the page goes only to a job not given up.
PrintAnswer CupsPrintJob::Deliver()
{
    if (IsAbandoned())
        return silent;
    stage = Stage::Requested;
    requestedAt = std::time(nullptr);
    cupsCreateDestJob(http, dest, info, &jobId, title.constData(), 0, nullptr);
    if (jobId == 0)
        return Refusal();
    stage = Stage::Numbered;
    if (IsAbandoned())
        return silent;
    if (cupsStartDestDocument(http, dest, info, jobId, title.constData(), CUPS_FORMAT_PDF, 0, nullptr, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(http, pdf.constData(), static_cast<std::size_t>(pdf.size())) != HTTP_STATUS_CONTINUE)
        return Refusal();
    if (IsAbandoned())
        return silent;
    stage = Stage::Delivered;
    if (cupsFinishDestDocument(http, dest, info) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return Refusal();
    return {};
}

// A broken connection is no refusal: the server went away.
PrintAnswer CupsPrintJob::Refusal() const
{
    if (httpError(http) != 0)
        return {PrintFault::ServerUnreachable, {}};
    return {PrintFault::JobRefused, QString::fromUtf8(cupsLastErrorString())};
}

// A job that failed or was given up takes back what the server may have made of it. Only a page
// that went whole to the server may print; when it cannot be cancelled the answer says so.
PrintAnswer CupsPrintJob::Undo(const PrintAnswer& failure)
{
    PrintAnswer answer = IsAbandoned() ? silent : failure;
    if (stage == Stage::Nothing)
        return answer;
    switch (CancelWhatWasSent()) {
    case Cancel::Done: break;
    case Cancel::TooLate: return {}; // the queue is printing it already
    case Cancel::Unknown:
        if (stage == Stage::Delivered)
            return {PrintFault::FateUnknown, {}};
        break;
    }
    return answer;
}

// On a connection of its own, since the job's one may be stuck halfway through a request; the whole
// cancel, connecting included, keeps within its limit.
Cancel CupsPrintJob::CancelWhatWasSent()
{
    Clock::time_point deadline = Clock::now() + print_timings::CancelLimit;
    http_t* connection = ConnectToServer(print_timings::CancelLimit);
    if (!connection)
        return Cancel::Unknown;
    httpSetTimeout(connection, Seconds(print_timings::LookInterval), BeforeDeadline, &deadline);
    Cancel cancel = Cancel::Unknown;
    const int id = jobId != 0 ? jobId : FindRequestedJob(connection);
    if (id == 0)
        cancel = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE ? Cancel::Done : Cancel::Unknown;
    else if (const ipp_status_t status = cupsCancelDestJob(connection, dest, id); status == IPP_STATUS_OK)
        cancel = Cancel::Done;
    else if (status == IPP_STATUS_ERROR_NOT_POSSIBLE)
        cancel = Cancel::TooLate;
    httpClose(connection);
    return cancel;
}

// A job whose number never came back: the newest of the user's unfinished jobs on the destination
// under this title, made since it was asked for; 0 when there is none.
int CupsPrintJob::FindRequestedJob(http_t* connection) const
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(connection, &jobs, dest->name, 1, CUPS_WHICHJOBS_ACTIVE);
    int found = 0;
    for (int i = 0; i < count; ++i)
        if (title == jobs[i].title && jobs[i].creation_time + clockSlackSeconds >= requestedAt && jobs[i].id > found)
            found = jobs[i].id;
    cupsFreeJobs(count, jobs);
    return found;
}

} // namespace
} // namespace zimbro

// The one entry point the window looks for; the job it opens is the caller's to delete.
extern "C" Q_DECL_EXPORT zimbro::PrintJob* ZimbroOpenCupsJob(const QString& documentName)
{
    return new zimbro::CupsPrintJob(documentName);
}

#include "cups_print_job.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>

#include <cups/cups.h>

#include <atomic>
#include <string>
#include <string_view>

namespace zimbro {

namespace {

// Well within the form's patience, so that a server nobody answers for is told apart from a silent one.
constexpr int connectMilliseconds = 5000;
// How often a wait for the server looks whether the form has given it up.
constexpr double lookSeconds = 0.25;
// How long the cancelling of a job the user was told did not print waits for a server that has stopped
// answering; the request itself waits in the server's socket until the server reads it.
constexpr double cancelSeconds = 60;
constexpr int pageDotsPerInch = 1200;
constexpr double millimetresPerUnit = 0.01; // CUPS gives paper sizes in hundredths of a millimetre

http_t* ConnectToServer()
{
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, connectMilliseconds, nullptr);
}

class CupsPrintJob final : public PrintJob {
public:
    explicit CupsPrintJob(const QString& documentName)
        : title(documentName.toUtf8())
    {
    }
    ~CupsPrintJob() override
    {
        cupsFreeDests(dest ? 1 : 0, dest);
        httpClose(http);
    }
    CupsPrintJob(const CupsPrintJob&) = delete;
    CupsPrintJob& operator=(const CupsPrintJob&) = delete;

    PrintAnswer Prepare() override;
    std::unique_ptr<QPaintDevice> OpenPage() override;
    PrintAnswer Send() override;
    bool Abandon() override;

private:
    static int KeepWaiting(http_t* /*connection*/, void* job)
    {
        return static_cast<CupsPrintJob*>(job)->IsAbandoned() ? 0 : 1;
    }
    bool IsAbandoned() const { return fate == Fate::Abandoned; }
    std::string_view Option(const char* name) const;
    void ReadPaper();
    PrintAnswer Answer(PrintFault fault) const;
    PrintAnswer Refusal() const;
    void CancelJob();

    const QByteArray title;
    // Decided once, by whichever comes first: the server taking the job, or the form giving it up.
    enum class Fate { Open, Taken, Abandoned };
    std::atomic<Fate> fate = Fate::Open;
    http_t* http = nullptr;
    cups_dest_t* dest = nullptr;
    QPageLayout paper{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
    QByteArray pdf;
    int jobId = 0;
};

PrintAnswer CupsPrintJob::Prepare()
{
    http = ConnectToServer();
    if (!http)
        return Answer(PrintFault::ServerUnreachable);
    // libcups waits for each answer in short steps and asks after each whether to go on.
    httpSetTimeout(http, lookSeconds, KeepWaiting, this);
    dest = cupsGetNamedDest(http, nullptr, nullptr);
    if (!dest)
        return Answer(cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? PrintFault::NoDefaultPrinter
                                                                    : PrintFault::ServerUnreachable);
    if (Option("printer-is-accepting-jobs") == "false")
        return Answer(PrintFault::PrinterRejecting);
    if (Option("printer-state") == std::to_string(IPP_PSTATE_STOPPED))
        return Answer(PrintFault::PrinterStopped);
    ReadPaper();
    return Answer(PrintFault::None);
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
    cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
    cups_size_t size;
    if (info != nullptr && cupsGetDestMediaDefault(http, dest, info, 0, &size) != 0) {
        const QSizeF sheet = QSizeF(size.width, size.length) * millimetresPerUnit;
        const QMarginsF edges = QMarginsF(size.left, size.top, size.right, size.bottom) * millimetresPerUnit;
        paper =
            QPageLayout(QPageSize(sheet, QPageSize::Millimeter), QPageLayout::Portrait, edges, QPageLayout::Millimeter);
    }
    cupsFreeDestInfo(info);
}

std::unique_ptr<QPaintDevice> CupsPrintJob::OpenPage()
{
    auto* buffer = new QBuffer(&pdf);
    buffer->open(QIODevice::WriteOnly);
    auto page = std::make_unique<QPdfWriter>(buffer);
    buffer->setParent(page.get());
    page->setPageLayout(paper);
    page->setResolution(pageDotsPerInch);
    page->setTitle(QString::fromUtf8(title));
    return page;
}

PrintAnswer CupsPrintJob::Send()
{
    jobId = cupsCreateJob(http, dest->name, title.constData(), 0, nullptr);
    if (jobId == 0)
        return Refusal();
    const bool sent =
        cupsStartDocument(http, dest->name, jobId, title.constData(), CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE &&
        cupsWriteRequestData(http, pdf.constData(), static_cast<std::size_t>(pdf.size())) == HTTP_STATUS_CONTINUE &&
        cupsFinishDocument(http, dest->name) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    Fate open = Fate::Open;
    if (sent && fate.compare_exchange_strong(open, Fate::Taken))
        return {};
    CancelJob();
    return sent ? Answer(PrintFault::None) : Refusal();
}

bool CupsPrintJob::Abandon()
{
    Fate open = Fate::Open;
    return fate.compare_exchange_strong(open, Fate::Abandoned) || open == Fate::Abandoned;
}

// Whatever came of it, a server that the form gave up on is reported as silent.
PrintAnswer CupsPrintJob::Answer(PrintFault fault) const
{
    return {IsAbandoned() ? PrintFault::ServerSilent : fault, {}};
}

// A broken connection is no refusal: the server went away.
PrintAnswer CupsPrintJob::Refusal() const
{
    if (IsAbandoned() || httpError(http) != 0)
        return Answer(PrintFault::ServerUnreachable);
    return {PrintFault::JobRefused, QString::fromUtf8(cupsLastErrorString())};
}

// On a connection of its own, since the job's one may be stuck halfway through a request.
void CupsPrintJob::CancelJob()
{
    http_t* connection = ConnectToServer();
    if (!connection)
        return;
    httpSetTimeout(connection, cancelSeconds, nullptr, nullptr);
    cupsCancelJob2(connection, dest->name, jobId, 0);
    httpClose(connection);
}

} // namespace

std::shared_ptr<PrintJob> OpenDefaultPrinter(const QString& documentName)
{
    return std::make_shared<CupsPrintJob>(documentName);
}

} // namespace zimbro

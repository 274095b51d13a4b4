// The CUPS back end: a module of its own, opened at the first print, so that libcups and the
// libraries it brings are loaded only by a program that prints. Every request is our own, on a
// connection of ours that asks at each look whether to go on: libcups's own helpers may sleep
// between tries where no look can stop them.
#include "job_fate.h"
#include "print_timings.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QUuid>

#include <cups/cups.h>

#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace zimbro {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int pageDotsPerInch = 1200;
constexpr double millimetresPerUnit = 0.01; // CUPS gives paper sizes in hundredths of a millimetre

int Milliseconds(Clock::duration time)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
}

double Seconds(std::chrono::milliseconds time)
{
    return std::chrono::duration<double>(time).count();
}

// libcups waits for each answer in short steps and asks after each whether to go on.
int AskKeepGoing(http_t* /*connection*/, void* keepGoing)
{
    return (*static_cast<const KeepGoing*>(keepGoing))() ? 1 : 0;
}

// A connection that waits no longer than keepGoing says; keepGoing must outlive it.
http_t* ConnectToServer(Clock::duration limit, const KeepGoing& keepGoing)
{
    http_t* connection =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, Milliseconds(limit), nullptr);
    if (connection)
        httpSetTimeout(connection, Seconds(print_timings::LookInterval), AskKeepGoing,
            const_cast<KeepGoing*>(&keepGoing));
    return connection;
}

// Builds one request anew for every try.
using Request = std::function<ipp_t*()>;

// The answer to a request; a busy server is asked again after a look, while keepGoing says so.
// Null when no answer came; cupsLastError() tells the status of the last one.
ipp_t* Ask(http_t* connection, const Request& request, const char* resource, const KeepGoing& keepGoing)
{
    for (;;) {
        ipp_t* answer = cupsDoRequest(connection, request(), resource);
        if (cupsLastError() != IPP_STATUS_ERROR_BUSY || !keepGoing())
            return answer;
        ippDelete(answer);
        std::this_thread::sleep_for(print_timings::LookInterval);
    }
}

class CupsPrintJob final : public SteppedJob {
public:
    explicit CupsPrintJob(const QString& documentName)
        : title(documentName.toUtf8())
        , uuid("urn:uuid:" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
    {
    }
    ~CupsPrintJob() override
    {
        cupsFreeDests(dest ? 1 : 0, dest);
        httpClose(http);
    }
    CupsPrintJob(const CupsPrintJob&) = delete;
    CupsPrintJob& operator=(const CupsPrintJob&) = delete;

private:
    std::vector<Step> Steps(const PaintReport& paintReport) override
    {
        return {{Stage::Nothing, [this] { return FindPrinter(); }},
            {Stage::Nothing, [this, &paintReport] { return PaintPage(paintReport); }},
            {Stage::Requested, [this] { return CreateJob(); }}, {Stage::Numbered, [this] { return SendPage(); }},
            {Stage::Delivered, [this] { return FinishPage(); }}};
    }
    Cancel CancelWhatWasSent(Stage reached, const KeepGoing& keepGoing) override;

    PrintAnswer FindPrinter();
    PrintAnswer NoDestination();
    bool FindAddress();
    std::string_view Option(const char* name) const;
    ipp_t* NewRequest(ipp_op_t operation) const;
    void ReadPaper(ipp_t* attributes);
    PrintAnswer PaintPage(const PaintReport& paintReport);
    PrintAnswer CreateJob();
    PrintAnswer SendPage();
    PrintAnswer FinishPage();
    PrintAnswer Refusal() const;
    std::optional<int> FindOurJob(http_t* connection, const KeepGoing& keepGoing) const;

    const QByteArray title;
    // The job's own mark at the server, where no other job has it: a job whose number never came back
    // is known by it.
    const QByteArray uuid;
    const KeepGoing notGivenUp = [this] { return !IsAbandoned(); };
    http_t* http = nullptr;
    cups_dest_t* dest = nullptr;
    std::string printerUri, resource;
    QPageLayout paper{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
    QByteArray pdf;
    int jobId = 0;
};

// The default destination as lp finds it, and whether it takes a job now.
PrintAnswer CupsPrintJob::FindPrinter()
{
    http = ConnectToServer(print_timings::ConnectLimit, notGivenUp);
    if (!http)
        return {PrintFault::ServerUnreachable, {}};
    dest = cupsGetNamedDest(http, nullptr, nullptr);
    if (!dest)
        if (PrintAnswer none = NoDestination(); none.fault != PrintFault::None)
            return none;
    if (Option("printer-is-accepting-jobs") == "false")
        return {PrintFault::PrinterRejecting, {}};
    if (Option("printer-state") == std::to_string(IPP_PSTATE_STOPPED))
        return {PrintFault::PrinterStopped, {}};
    if (!FindAddress())
        return {PrintFault::ServerUnreachable, {}};
    ipp_t* attributes = Ask(
        http,
        [this] {
            ipp_t* request = NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                "media-col-default");
            return request;
        },
        resource.c_str(), notGivenUp);
    if (!attributes)
        return {PrintFault::ServerUnreachable, {}};
    ReadPaper(attributes);
    ippDelete(attributes);
    return {};
}

// libcups says "not found" for a look-up cut short too: only a server that answers that it has no
// default has none. A look-up cut short by a dropped connection is named as such; one that a busy server
// did not answer is tried again after a look, until the job is given up. Each time on a new connection,
// which libcups would otherwise open without our limit.
PrintAnswer CupsPrintJob::NoDestination()
{
    for (;;) {
        if (IsAbandoned())
            return {PrintFault::ServerSilent, {}};
        const bool dropped = httpError(http) != 0;
        httpClose(http);
        http = ConnectToServer(print_timings::ConnectLimit, notGivenUp);
        if (!http)
            return {PrintFault::ServerUnreachable, {}};
        ipp_t* answer = Ask(
            http, [] { return ippNewRequest(IPP_OP_CUPS_GET_DEFAULT); }, "/", notGivenUp);
        const ipp_status_t status = cupsLastError();
        ippDelete(answer);
        if (!answer || dropped)
            return {PrintFault::ServerUnreachable, {}};
        if (status == IPP_STATUS_ERROR_NOT_FOUND)
            return {PrintFault::NoDefaultPrinter, {}};
        std::this_thread::sleep_for(print_timings::LookInterval);
        if ((dest = cupsGetNamedDest(http, nullptr, nullptr)))
            return {};
    }
}

// The destination's address at the server, and the resource its requests go to.
bool CupsPrintJob::FindAddress()
{
    printerUri = Option("printer-uri-supported");
    char scheme[32];
    char user[256];
    char host[256];
    char path[1024];
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, printerUri.c_str(), scheme, sizeof scheme, user, sizeof user, host,
            sizeof host, &port, path, sizeof path) < HTTP_URI_STATUS_OK)
        return false;
    resource = path;
    return true;
}

// What the server says of the destination; empty when it says nothing.
std::string_view CupsPrintJob::Option(const char* name) const
{
    const char* value = cupsGetOption(name, dest->num_options, dest->options);
    return value ? value : "";
}

// A request about the destination, from this user.
ipp_t* CupsPrintJob::NewRequest(ipp_op_t operation) const
{
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

// The destination's default paper and its unprintable edges; A4 to the edges when it names none.
void CupsPrintJob::ReadPaper(ipp_t* attributes)
{
    const auto collection = [](ipp_t* in, const char* name) {
        return ippGetCollection(ippFindAttribute(in, name, IPP_TAG_BEGIN_COLLECTION), 0);
    };
    const auto number = [](ipp_t* in, const char* name) {
        return ippGetInteger(ippFindAttribute(in, name, IPP_TAG_INTEGER), 0);
    };
    ipp_t* media = collection(attributes, "media-col-default");
    ipp_t* size = collection(media, "media-size");
    if (number(size, "x-dimension") <= 0 || number(size, "y-dimension") <= 0)
        return;
    const QSizeF sheet = QSizeF(number(size, "x-dimension"), number(size, "y-dimension")) * millimetresPerUnit;
    const QMarginsF edges = QMarginsF(number(media, "media-left-margin"), number(media, "media-top-margin"),
                                number(media, "media-right-margin"), number(media, "media-bottom-margin")) *
                            millimetresPerUnit;
    paper = QPageLayout(QPageSize(sheet, QPageSize::Millimeter), QPageLayout::Portrait, edges, QPageLayout::Millimeter);
}

// A PDF document in memory, in the destination's paper at 1200 dots to the inch.
PrintAnswer CupsPrintJob::PaintPage(const PaintReport& paintReport)
{
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter page(&buffer);
    page.setPageLayout(paper);
    page.setResolution(pageDotsPerInch);
    page.setTitle(QString::fromUtf8(title));
    return paintReport(page) ? PrintAnswer{} : PrintAnswer{PrintFault::PageFailed, {}};
}

PrintAnswer CupsPrintJob::CreateJob()
{
    ipp_t* answer = Ask(
        http,
        [this] {
            ipp_t* request = NewRequest(IPP_OP_CREATE_JOB);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
            ippAddString(request, IPP_TAG_JOB, IPP_TAG_URI, "job-uuid", nullptr, uuid.constData());
            return request;
        },
        resource.c_str(), notGivenUp);
    jobId = ippGetInteger(ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER), 0);
    ippDelete(answer);
    return jobId > 0 ? PrintAnswer{} : Refusal();
}

// The page as the job's one document, all but its last chunk.
PrintAnswer CupsPrintJob::SendPage()
{
    ipp_t* request = NewRequest(IPP_OP_SEND_DOCUMENT);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, title.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
    const bool sent =
        cupsSendRequest(http, request, resource.c_str(), CUPS_LENGTH_VARIABLE) == HTTP_STATUS_CONTINUE &&
        cupsWriteRequestData(http, pdf.constData(), static_cast<std::size_t>(pdf.size())) == HTTP_STATUS_CONTINUE;
    ippDelete(request);
    return sent ? PrintAnswer{} : Refusal();
}

// The last chunk, which completes the page at the server, and the server's answer.
PrintAnswer CupsPrintJob::FinishPage()
{
    ippDelete(cupsGetResponse(http, resource.c_str()));
    return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE ? PrintAnswer{} : Refusal();
}

// A broken connection is no refusal: the server went away.
PrintAnswer CupsPrintJob::Refusal() const
{
    if (httpError(http) != 0)
        return {PrintFault::ServerUnreachable, {}};
    return {PrintFault::JobRefused, QString::fromUtf8(cupsLastErrorString())};
}

// On a connection of its own. The job's one may be stuck halfway through a request: it is closed first,
// so that the server, reading what it was sent, makes of it no job that it hears of only after the cancel.
Cancel CupsPrintJob::CancelWhatWasSent(Stage /*reached*/, const KeepGoing& keepGoing)
{
    httpClose(std::exchange(http, nullptr));
    http_t* connection = ConnectToServer(print_timings::CancelLimit, keepGoing);
    if (!connection)
        return Cancel::Unknown;
    Cancel cancel = Cancel::Unknown;
    const std::optional<int> id = jobId != 0 ? jobId : FindOurJob(connection, keepGoing);
    // A request for the job may still be on its way to the server, which may number it later: no job
    // found is no last word, and the job is looked for again while the program runs.
    if (id && *id != 0) {
        ipp_t* answer = Ask(
            connection,
            [this, id] {
                ipp_t* request = NewRequest(IPP_OP_CANCEL_JOB);
                ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", *id);
                return request;
            },
            resource.c_str(), keepGoing);
        const ipp_status_t status = cupsLastError();
        if (answer && (status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND))
            cancel = Cancel::Done;
        else if (answer && status == IPP_STATUS_ERROR_NOT_POSSIBLE)
            cancel = Cancel::TooLate;
        ippDelete(answer);
    }
    httpClose(connection);
    return cancel;
}

// The number of the job that bears this job's mark among the destination's unfinished ones; 0 when there
// is none, nothing when the server did not say.
std::optional<int> CupsPrintJob::FindOurJob(http_t* connection, const KeepGoing& keepGoing) const
{
    ipp_t* answer = Ask(
        connection,
        [this] {
            ipp_t* request = NewRequest(IPP_OP_GET_JOBS);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
            const char* const wanted[] = {"job-id", "job-uuid"};
            ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
            return request;
        },
        resource.c_str(), keepGoing);
    if (!answer || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        ippDelete(answer);
        return std::nullopt;
    }
    // Each job's attributes form a group of their own.
    int found = 0;
    int id = 0;
    bool ours = false;
    for (ipp_attribute_t* attribute = ippFirstAttribute(answer); attribute; attribute = ippNextAttribute(answer)) {
        const char* name = ippGetName(attribute);
        if (!name || ippGetGroupTag(attribute) != IPP_TAG_JOB) {
            id = 0;
            ours = false;
            continue;
        }
        if (std::string_view(name) == "job-id")
            id = ippGetInteger(attribute, 0);
        else if (std::string_view(name) == "job-uuid")
            ours = uuid == ippGetString(attribute, 0, nullptr);
        if (ours && id != 0)
            found = id;
    }
    ippDelete(answer);
    return found;
}

} // namespace
} // namespace zimbro

// The one entry point the window looks for; the job it opens is the caller's to delete.
extern "C" Q_DECL_EXPORT zimbro::PrintJob* ZimbroOpenCupsJob(const QString& documentName)
{
    return new zimbro::CupsPrintJob(documentName);
}

// The CUPS back end: a module of its own, opened at the first print, so that libcups and the
// libraries it brings are loaded only by a program that prints. Every request is our own, written and
// read here on a connection of ours: libcups's request helpers follow a redirect without end, ask for a
// password on the terminal and connect again without a limit, and none of that reaches a look. What
// libcups still does for us (the name look-up, the connection, a login that needs no password, the
// upgrade to encryption) happens under a watch that ends it at the next look.
#include "job_fate.h"
#include "paper.h"
#include "print_timings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QUuid>

#include <cups/cups.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace zimbro {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int pageDotsPerInch = 1200;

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

// Nobody is asked for a password: a server that wants one is told so in the message.
const char* NoPassword(const char* /*prompt*/, http_t* /*connection*/, const char* /*method*/, const char* /*resource*/,
    void* /*data*/)
{
    return nullptr;
}

// While it lives, looks every look whether to go on; once not, it cuts the connection, so that whatever
// libcups waits for on it ends at once however its answer trickles, and cancels a connect under way.
class Watch {
public:
    Watch(http_t* connection, const KeepGoing& keepGoing)
        : thread([this, connection, &keepGoing] { Look(connection, keepGoing); })
    {
    }
    ~Watch()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            over = true;
        }
        woken.notify_one();
        thread.join();
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // The cancel flag a connect looks at.
    int* Cancel() { return &cancelled; }
    bool Cut() const { return cut; }

private:
    void Look(http_t* connection, const KeepGoing& keepGoing)
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!woken.wait_for(lock, print_timings::LookInterval, [this] { return over; })) {
            if (keepGoing())
                continue;
            cut = true;
            std::atomic_ref<int>{cancelled}.store(1);
            if (const int socket = httpGetFd(connection); socket >= 0)
                ::shutdown(socket, SHUT_RDWR);
            return;
        }
    }

    std::mutex mutex;
    std::condition_variable woken;
    bool over = false;
    std::atomic<bool> cut = false;
    alignas(std::atomic_ref<int>::required_alignment) int cancelled = 0;
    std::thread thread;
};

// The server's addresses. The look-up runs on a thread of its own, which a give-up leaves to finish
// alone: a resolver may take its time, and no look reaches into it. Null when none came in time.
std::shared_ptr<http_addrlist_t> LookUp(const std::string& host, int port, const KeepGoing& keepGoing)
{
    struct Answer {
        std::mutex mutex;
        std::condition_variable came;
        bool done = false;
        std::shared_ptr<http_addrlist_t> addresses;
    };
    auto answer = std::make_shared<Answer>();
    std::thread([answer, host, port] {
        std::shared_ptr<http_addrlist_t> addresses(
            httpAddrGetList(host.c_str(), AF_UNSPEC, std::to_string(port).c_str()), httpAddrFreeList);
        const std::lock_guard<std::mutex> lock(answer->mutex);
        answer->addresses = std::move(addresses);
        answer->done = true;
        answer->came.notify_one();
    }).detach();
    std::unique_lock<std::mutex> lock(answer->mutex);
    while (!answer->came.wait_for(lock, print_timings::LookInterval, [&] { return answer->done; }))
        if (!keepGoing())
            return nullptr;
    return answer->addresses;
}

// What came of one request.
struct Reply {
    enum class Kind {
        Answered,    // an IPP answer, whatever its status
        Refused,     // an HTTP answer that is no IPP answer: a redirect, forbidden, a server error
        LoginWanted, // the server asks for a login that needs a password
        Cut,         // the wait for the answer was over first
        Broken,      // no connection, or it broke
    };
    Kind kind = Kind::Broken;
    std::shared_ptr<ipp_t> ipp; // with Answered
    ipp_status_t status = IPP_STATUS_ERROR_INTERNAL;
    QString reason; // the server's words when it said no
};

// The first value of an attribute of the answer, null or 0 when it has none.
const char* Text(ipp_t* ipp, const char* name)
{
    return ippGetString(ippFindAttribute(ipp, name, IPP_TAG_ZERO), 0, nullptr);
}

QString StatusWords(ipp_t* ipp, ipp_status_t status)
{
    const char* message = ippGetString(ippFindAttribute(ipp, "status-message", IPP_TAG_TEXT), 0, nullptr);
    return QString::fromUtf8(message != nullptr && *message != '\0' ? message : ippErrorString(status));
}

// The print server as libcups names it, with its addresses once looked up.
class Server {
public:
    Server()
        : host(cupsServer())
        , port(ippPort())
        , encryption(cupsEncryption())
    {
    }

    // A connection made within limit, while keepGoing says so; null when none.
    std::shared_ptr<http_t> Connect(Clock::duration limit, const KeepGoing& keepGoing, http_encryption_t withEncryption)
    {
        const Clock::time_point deadline = Clock::now() + limit;
        const KeepGoing inTime = [&] { return keepGoing() && Clock::now() < deadline; };
        if (!addresses)
            addresses = LookUp(host, port, inTime);
        if (!addresses)
            return nullptr;
        // Made without connecting, so that the connect, and with it any encryption, is watched.
        std::shared_ptr<http_t> connection(
            httpConnect2(host.c_str(), port, addresses.get(), AF_UNSPEC, withEncryption, 1, 0, nullptr), httpClose);
        if (!connection)
            return nullptr;
        const int left = Milliseconds(deadline - Clock::now());
        if (left <= 0)
            return nullptr;
        Watch watch(connection.get(), inTime);
        if (httpReconnect2(connection.get(), left, watch.Cancel()) != 0 || watch.Cut())
            return nullptr;
        return connection;
    }

    http_encryption_t Encryption() const { return encryption; }

    // A login that needed no password, once the server asked for one: every request of the job sends
    // it from then on, on the thread of the job or of its cancel alike.
    std::string Authorization() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return authorization;
    }
    void SetAuthorization(std::string login)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        authorization = std::move(login);
    }

private:
    const std::string host;
    const int port;
    const http_encryption_t encryption;
    std::shared_ptr<http_addrlist_t> addresses;
    mutable std::mutex mutex;
    std::string authorization;
};

// A request and what goes after it: the document of a job, if any.
struct Request {
    std::function<ipp_t*()> make; // built anew for every try
    std::string resource;
    QByteArray document;
};

// One exchange on a connection of its own, which ends with it. The request is written whole but for the
// document's last byte, which Finish sends before it reads the answer, so that the server has nothing
// whole to act on before then. A document waits, as libcups's does, up to a second for the server to say
// it will take it, so that a server that says nothing within the job's patience is sent no page.
class Exchange {
public:
    Exchange(Server& server, const KeepGoing& keepGoing)
        : server(server)
        , keepGoing(keepGoing)
        , authorization(server.Authorization())
    {
    }

    // False when the request did not go: Result() then says why.
    bool Send(const Request& sent);
    Reply Finish();

private:
    bool Write(ipp_t* ipp, std::string_view data);
    std::optional<Reply> Hear(http_status_t& status);
    bool MayTryAgain(http_status_t status);

    Server& server;
    const KeepGoing& keepGoing;
    const Request* request = nullptr;
    std::shared_ptr<http_t> connection;
    std::string authorization; // a login that needed no password, for a try again
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
    // What the server answered before it was sent the document, if it did.
    http_status_t early = HTTP_STATUS_CONTINUE;
    Reply failed;
};

bool Exchange::Send(const Request& sent)
{
    request = &sent;
    if (!connection) {
        encryption = server.Encryption();
        connection = server.Connect(print_timings::ConnectLimit, keepGoing, encryption);
    }
    if (!connection) {
        failed.kind = keepGoing() ? Reply::Kind::Broken : Reply::Kind::Cut;
        return false;
    }
    httpSetTimeout(connection.get(), Seconds(print_timings::LookInterval), AskKeepGoing,
        const_cast<KeepGoing*>(&keepGoing));
    const std::unique_ptr<ipp_t, decltype(&ippDelete)> ipp(sent.make(), ippDelete);
    const std::string_view document(sent.document.constData(), static_cast<std::size_t>(sent.document.size()));
    if (Write(ipp.get(), document.empty() ? document : document.substr(0, document.size() - 1)))
        return true;
    failed.kind = keepGoing() ? Reply::Kind::Broken : Reply::Kind::Cut;
    return false;
}

bool Exchange::Write(ipp_t* ipp, std::string_view data)
{
    http_t* http = connection.get();
    Watch watch(http, keepGoing);
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    if (!authorization.empty())
        httpSetField(http, HTTP_FIELD_AUTHORIZATION, authorization.c_str());
    httpSetLength(http, ippLength(ipp) + static_cast<std::size_t>(request->document.size()));
    const bool document = !request->document.isEmpty();
    httpSetExpect(http, document ? HTTP_STATUS_CONTINUE : HTTP_STATUS_NONE);
    early = HTTP_STATUS_CONTINUE;
    if (httpPost(http, request->resource.c_str()) != 0)
        return false;
    ippSetState(ipp, IPP_STATE_IDLE);
    for (ipp_state_t state = IPP_STATE_IDLE; state != IPP_STATE_DATA;) {
        state = ippWrite(http, ipp);
        if (state == IPP_STATE_ERROR)
            return false;
    }
    if (document && httpFlushWrite(http) >= 0 && httpWait(http, 1000) != 0) {
        early = httpUpdate(http);
        if (early == HTTP_STATUS_ERROR || watch.Cut())
            return false;
        if (early != HTTP_STATUS_CONTINUE)
            return true; // an answer already, to be read by Finish: the document is not sent
    }
    if (!data.empty() && httpWrite2(http, data.data(), data.size()) < 0)
        return false;
    return httpFlushWrite(http) >= 0 && !watch.Cut();
}

Reply Exchange::Finish()
{
    if (!connection)
        return failed;
    http_status_t status = HTTP_STATUS_ERROR;
    if (std::optional<Reply> heard = Hear(status))
        return *std::move(heard);
    if (!MayTryAgain(status)) {
        Reply reply;
        reply.kind = status == HTTP_STATUS_UNAUTHORIZED ? Reply::Kind::LoginWanted : Reply::Kind::Refused;
        // A redirect is a refusal too: it is followed nowhere, since no look reaches into another server.
        if (reply.kind == Reply::Kind::Refused)
            reply.reason = QString::fromUtf8(httpStatus(status));
        return reply;
    }
    connection = server.Connect(print_timings::ConnectLimit, keepGoing, encryption);
    if (!connection) {
        failed.kind = keepGoing() ? Reply::Kind::Broken : Reply::Kind::Cut;
        return failed;
    }
    return Send(*request) ? Finish() : failed;
}

// The rest of the document and the server's answer: the reply where it is an IPP answer or none came;
// else nothing, and status says what HTTP answer came instead.
std::optional<Reply> Exchange::Hear(http_status_t& status)
{
    http_t* http = connection.get();
    const std::string_view document(request->document.constData(), static_cast<std::size_t>(request->document.size()));
    const Watch watch(http, keepGoing);
    Reply reply;
    reply.kind = Reply::Kind::Broken;
    status = early;
    if (status == HTTP_STATUS_CONTINUE && !document.empty() &&
        httpWrite2(http, document.data() + document.size() - 1, 1) < 0)
        status = HTTP_STATUS_ERROR;
    // A server may say "continue" before its answer, more than once; each line comes within the watch.
    for (int lines = 0; status == HTTP_STATUS_CONTINUE && lines < 100; ++lines) {
        status = httpUpdate(http);
        if (status == HTTP_STATUS_CONTINUE && httpGetState(http) == HTTP_STATE_WAITING)
            break;
    }
    if (status == HTTP_STATUS_OK) {
        std::shared_ptr<ipp_t> answer(ippNew(), ippDelete);
        ipp_state_t state = IPP_STATE_IDLE;
        while ((state = ippRead(http, answer.get())) != IPP_STATE_DATA && state != IPP_STATE_ERROR) {
        }
        if (state == IPP_STATE_DATA) {
            reply.kind = Reply::Kind::Answered;
            reply.ipp = answer;
            reply.status = ippGetStatusCode(answer.get());
            if (reply.status > IPP_STATUS_OK_EVENTS_COMPLETE)
                reply.reason = StatusWords(answer.get(), reply.status);
            return reply;
        }
        status = HTTP_STATUS_ERROR;
    }
    if (status == HTTP_STATUS_ERROR || watch.Cut()) {
        if (watch.Cut() || !keepGoing())
            reply.kind = Reply::Kind::Cut;
        return reply;
    }
    return std::nullopt;
}

// Whether a request answered with this HTTP status goes once more, on a new connection: with a login
// that needs no password (the local user's own, which libcups finds without asking), or encrypted where
// the server asks for it. At most once either way.
bool Exchange::MayTryAgain(http_status_t status)
{
    const bool triedAgain = !authorization.empty() || encryption == HTTP_ENCRYPTION_REQUIRED;
    if (triedAgain)
        return false;
    if (status == HTTP_STATUS_UPGRADE_REQUIRED) {
        encryption = HTTP_ENCRYPTION_REQUIRED;
        return true;
    }
    if (status != HTTP_STATUS_UNAUTHORIZED)
        return false;
    http_t* http = connection.get();
    cupsSetPasswordCB2(NoPassword, nullptr);
    if (cupsDoAuthentication(http, "POST", request->resource.c_str()) != 0 || httpGetAuthString(http) == nullptr)
        return false;
    authorization = httpGetAuthString(http);
    server.SetAuthorization(authorization);
    return true;
}

// The answer to a request; a busy server is asked again after a look, while keepGoing says so.
Reply Ask(Server& server, const Request& request, const KeepGoing& keepGoing)
{
    for (;;) {
        Exchange exchange(server, keepGoing);
        exchange.Send(request);
        Reply reply = exchange.Finish();
        if (reply.kind != Reply::Kind::Answered || reply.status != IPP_STATUS_ERROR_BUSY || !keepGoing())
            return reply;
        std::this_thread::sleep_for(print_timings::LookInterval);
    }
}

// What a reply that is no good answer says of the job.
PrintAnswer Failure(const Reply& reply)
{
    switch (reply.kind) {
    case Reply::Kind::Answered:
    case Reply::Kind::Refused: return {PrintFault::JobRefused, reply.reason};
    case Reply::Kind::LoginWanted: return {PrintFault::LoginRequired, {}};
    case Reply::Kind::Cut: return {PrintFault::ServerSilent, {}};
    case Reply::Kind::Broken: break;
    }
    return {PrintFault::ServerUnreachable, {}};
}

// The default destination that lp would use where the user or the system names one: LPDEST, PRINTER, then
// the user's and the system's lpoptions; empty where none names one, and the server's default is used.
std::string NamedDefault()
{
    for (const char* variable : {"LPDEST", "PRINTER"}) {
        const char* value = std::getenv(variable);
        // PRINTER=lp is the old shells' way of saying nothing.
        if (value != nullptr && *value != '\0' &&
            !(std::string_view(variable) == "PRINTER" && std::string_view(value) == "lp"))
            return value;
    }
    const char* root = std::getenv("CUPS_SERVERROOT");
    for (const QString& path : {QDir::homePath() + QStringLiteral("/.cups/lpoptions"),
             QString::fromUtf8(root ? root : "/etc/cups") + QStringLiteral("/lpoptions")}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            const QList<QByteArray> words = file.readLine().simplified().split(' ');
            if (words.size() >= 2 && words[0].compare("Default", Qt::CaseInsensitive) == 0)
                return words[1].split('/').first().toStdString(); // a destination's instance prints alike
        }
    }
    return {};
}

class CupsPrintJob final : public SteppedJob {
public:
    explicit CupsPrintJob(const QString& documentName)
        : title(documentName.toUtf8())
        , uuid("urn:uuid:" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
    {
    }
    ~CupsPrintJob() override = default;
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
    ipp_t* NewRequest(ipp_op_t operation) const;
    void ReadPaper(ipp_t* attributes);
    PrintAnswer PaintPage(const PaintReport& paintReport);
    PrintAnswer CreateJob();
    PrintAnswer SendPage();
    PrintAnswer FinishPage();
    // What a search for the job by its mark came to.
    struct Search {
        std::optional<int> id; // 0 when the server has no such job, nothing when it did not say
        bool refused = false;  // the server answered that it will not say
    };
    Search FindOurJob(const KeepGoing& keepGoing);
    Cancel CancelTooLate(int id, const KeepGoing& keepGoing);

    const QByteArray title;
    // The job's own mark at the server, where no other job has it: a job whose number never came back
    // is known by it.
    const QByteArray uuid;
    const KeepGoing notGivenUp = [this] { return !IsAbandoned(); };
    // Named on the job's thread when it begins: libcups keeps what it read of its settings per thread.
    std::optional<Server> server;
    // The server FindPrinter named, which every later step and cancel follows.
    Server& TheServer()
    {
        if (!server)
            server.emplace();
        return *server;
    }
    std::string printerUri, resource;
    QPageLayout paper{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
    QByteArray pdf;
    int jobId = 0;
    // The page on its way, from SendPage to FinishPage.
    Request page;
    std::unique_ptr<Exchange> sending;
};

// The default destination as lp finds it, and whether it takes a job now.
PrintAnswer CupsPrintJob::FindPrinter()
{
    server.emplace();
    const std::string named = NamedDefault();
    Request lookUp;
    lookUp.resource = "/";
    lookUp.make = [named] {
        ipp_t* request = ippNewRequest(named.empty() ? IPP_OP_CUPS_GET_DEFAULT : IPP_OP_GET_PRINTER_ATTRIBUTES);
        if (!named.empty()) {
            char uri[1024];
            httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                named.c_str());
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        }
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        const char* const wanted[] = {"printer-uri-supported", "printer-state", "printer-is-accepting-jobs",
            "media-col-default"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(wanted), nullptr,
            wanted);
        return request;
    };
    const Reply reply = Ask(TheServer(), lookUp, notGivenUp);
    // The server knows no default, or not the one named: either way there is none to print on.
    if (reply.kind == Reply::Kind::Answered && reply.status == IPP_STATUS_ERROR_NOT_FOUND)
        return {PrintFault::NoDefaultPrinter, {}};
    if (reply.kind != Reply::Kind::Answered || reply.status > IPP_STATUS_OK_EVENTS_COMPLETE)
        return Failure(reply);
    ipp_t* printer = reply.ipp.get();
    if (ippGetBoolean(ippFindAttribute(printer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN), 0) == 0 &&
        ippFindAttribute(printer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        return {PrintFault::PrinterRejecting, {}};
    if (ippGetInteger(ippFindAttribute(printer, "printer-state", IPP_TAG_ENUM), 0) == IPP_PSTATE_STOPPED)
        return {PrintFault::PrinterStopped, {}};
    const char* uri = Text(printer, "printer-uri-supported");
    char scheme[32];
    char user[256];
    char host[256];
    char path[1024];
    int port = 0;
    if (!uri || httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host, sizeof host,
                    &port, path, sizeof path) < HTTP_URI_STATUS_OK)
        return {PrintFault::JobRefused, {}};
    printerUri = uri;
    resource = path;
    ReadPaper(printer);
    return {};
}

// A request about the destination, from this user.
ipp_t* CupsPrintJob::NewRequest(ipp_op_t operation) const
{
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

// The destination's default paper and its unprintable edges.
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
    paper = PaperLayout(number(size, "x-dimension"), number(size, "y-dimension"), number(media, "media-left-margin"),
        number(media, "media-top-margin"), number(media, "media-right-margin"), number(media, "media-bottom-margin"));
}

// A PDF document in memory, in the destination's paper at 1200 dots to the inch.
PrintAnswer CupsPrintJob::PaintPage(const PaintReport& paintReport)
{
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(paper);
    writer.setResolution(pageDotsPerInch);
    writer.setTitle(QString::fromUtf8(title));
    return paintReport(writer) ? PrintAnswer{} : PrintAnswer{PrintFault::PageFailed, {}};
}

PrintAnswer CupsPrintJob::CreateJob()
{
    Request create;
    create.resource = resource;
    create.make = [this] {
        ipp_t* request = NewRequest(IPP_OP_CREATE_JOB);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
        ippAddString(request, IPP_TAG_JOB, IPP_TAG_URI, "job-uuid", nullptr, uuid.constData());
        return request;
    };
    const Reply reply = Ask(TheServer(), create, notGivenUp);
    if (reply.kind == Reply::Kind::Answered && reply.status <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        jobId = ippGetInteger(ippFindAttribute(reply.ipp.get(), "job-id", IPP_TAG_INTEGER), 0);
        // A server that says it made the job but gives no number still has it under our mark.
        if (jobId <= 0)
            jobId = FindOurJob(notGivenUp).id.value_or(0);
        return jobId > 0 ? PrintAnswer{} : PrintAnswer{PrintFault::JobRefused, {}};
    }
    // A server that answered no made no job: there is nothing of it to look for.
    if (reply.kind == Reply::Kind::Answered || reply.kind == Reply::Kind::Refused ||
        reply.kind == Reply::Kind::LoginWanted)
        NothingMade();
    return Failure(reply);
}

// The page as the job's one document, all but its last byte.
PrintAnswer CupsPrintJob::SendPage()
{
    page.resource = resource;
    page.document = pdf;
    page.make = [this] {
        ipp_t* request = NewRequest(IPP_OP_SEND_DOCUMENT);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, title.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
        ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
        return request;
    };
    sending = std::make_unique<Exchange>(TheServer(), notGivenUp);
    return sending->Send(page) ? PrintAnswer{} : Failure(sending->Finish());
}

// The last byte, which completes the page at the server, and the server's answer.
PrintAnswer CupsPrintJob::FinishPage()
{
    const Reply reply = std::exchange(sending, nullptr)->Finish();
    return reply.kind == Reply::Kind::Answered && reply.status <= IPP_STATUS_OK_EVENTS_COMPLETE ? PrintAnswer{}
                                                                                                : Failure(reply);
}

// On a connection of its own; the job's one may be stuck halfway through a request, and is closed
// first, so that the server, reading what it was sent, makes of it no job that it hears of only after
// the cancel. A job that came no further than its request may have no number yet, and is found by its mark.
Cancel CupsPrintJob::CancelWhatWasSent(Stage reached, const KeepGoing& keepGoing)
{
    sending.reset();
    Search search{jobId, false};
    if (reached == Stage::Requested && jobId == 0)
        search = FindOurJob(keepGoing);
    if (search.refused)
        return Cancel::Refused;
    // A request for the job may still be on its way to the server, which may number it later: no job
    // found is no last word, and the job is looked for again while the program runs.
    if (!search.id || *search.id == 0)
        return Cancel::Unknown;
    const int id = *search.id;
    Request cancel;
    cancel.resource = resource;
    cancel.make = [this, id] {
        ipp_t* request = NewRequest(IPP_OP_CANCEL_JOB);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
        return request;
    };
    const Reply reply = Ask(TheServer(), cancel, keepGoing);
    if (reply.kind == Reply::Kind::Answered &&
        (reply.status <= IPP_STATUS_OK_EVENTS_COMPLETE || reply.status == IPP_STATUS_ERROR_NOT_FOUND))
        return Cancel::Done;
    if (reply.kind == Reply::Kind::Answered && reply.status == IPP_STATUS_ERROR_NOT_POSSIBLE)
        return CancelTooLate(id, keepGoing);
    if (reply.kind == Reply::Kind::Refused || reply.kind == Reply::Kind::LoginWanted)
        return Cancel::Refused;
    return Cancel::Unknown;
}

// A job that can no longer be cancelled is printing or printed, unless the server ended it unprinted.
Cancel CupsPrintJob::CancelTooLate(int id, const KeepGoing& keepGoing)
{
    Request ask;
    ask.resource = resource;
    ask.make = [this, id] {
        ipp_t* request = NewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
        return request;
    };
    const Reply reply = Ask(TheServer(), ask, keepGoing);
    if (reply.kind != Reply::Kind::Answered || reply.status > IPP_STATUS_OK_EVENTS_COMPLETE)
        return Cancel::TooLate;
    const int state = ippGetInteger(ippFindAttribute(reply.ipp.get(), "job-state", IPP_TAG_ENUM), 0);
    return state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED ? Cancel::Done : Cancel::TooLate;
}

// The number of the job that bears this job's mark among the destination's unfinished ones.
CupsPrintJob::Search CupsPrintJob::FindOurJob(const KeepGoing& keepGoing)
{
    Request search;
    search.resource = resource;
    search.make = [this] {
        ipp_t* request = NewRequest(IPP_OP_GET_JOBS);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
        const char* const wanted[] = {"job-id", "job-uuid"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
        return request;
    };
    const Reply reply = Ask(TheServer(), search, keepGoing);
    if (reply.kind == Reply::Kind::Refused || reply.kind == Reply::Kind::LoginWanted ||
        (reply.kind == Reply::Kind::Answered && reply.status > IPP_STATUS_OK_EVENTS_COMPLETE &&
            reply.status != IPP_STATUS_ERROR_BUSY))
        return {std::nullopt, true};
    if (reply.kind != Reply::Kind::Answered || reply.status > IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    ipp_t* answer = reply.ipp.get();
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
    return {found, false};
}

} // namespace
} // namespace zimbro

// The one entry point the window looks for; the job it opens is the caller's to delete.
extern "C" Q_DECL_EXPORT zimbro::PrintJob* ZimbroOpenCupsJob(const QString& documentName)
{
    return new zimbro::CupsPrintJob(documentName);
}

// The Windows back end's job, step by step, against a spooler that a script plays: each call answers,
// fails with a chosen error, or blocks until the test lets it go. What the job sends after each call,
// what it answers (and so what the window tells), and when. It runs wherever it builds: on Linux in the
// fast loop, and under wine in the Windows build.
#include "print_timings.h"
#include "spooler_faults.h"
#include "windows_print_job.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using zimbro::PrintAnswer;
using zimbro::PrintFault;
using zimbro::SpoolerError;
namespace codes = zimbro::spooler_codes;

// The README's bounds, in their own figures rather than the timings under test: the answer of a job
// given up comes at the cancel limit, 5 s after the give-up, and no later than one look after it.
constexpr auto cancelLimit = 5000ms;
constexpr auto cancelLimitAndALook = 5250ms;
// What a thread switch may add to a bound on a loaded machine or under wine.
constexpr auto slack = 200ms;

// The spooler's calls that reach the spooler or the printer; the closing of handles is left out.
enum class Call {
    DefaultPrinterName,
    OpenPrinter,
    GetPrinter,
    CreateDC,
    StartDoc,
    StartPage,
    EndPage,
    EndDoc,
    AbortDoc,
    DeleteJob
};

const char* Name(Call call)
{
    switch (call) {
    case Call::DefaultPrinterName: return "GetDefaultPrinter";
    case Call::OpenPrinter: return "OpenPrinter";
    case Call::GetPrinter: return "GetPrinter";
    case Call::CreateDC: return "CreateDC";
    case Call::StartDoc: return "StartDoc";
    case Call::StartPage: return "StartPage";
    case Call::EndPage: return "EndPage";
    case Call::EndDoc: return "EndDoc";
    case Call::AbortDoc: return "AbortDoc";
    case Call::DeleteJob: return "SetJob(delete)";
    }
    return "?";
}

// Read by GoogleTest where a list of calls differs.
void PrintTo(const std::vector<Call>& calls, std::ostream* out)
{
    *out << '{';
    for (std::size_t i = 0; i < calls.size(); ++i)
        *out << (i == 0 ? "" : ", ") << Name(calls[i]);
    *out << '}';
}

} // namespace

namespace zimbro {
void PrintTo(PrintFault fault, std::ostream* out)
{
    *out << "PrintFault(" << static_cast<int>(fault) << ')';
}
} // namespace zimbro

namespace {

// What one call does, the next time it is made: blocks until let go, or not; then fails with the error,
// or answers (error 0). GetPrinter answers with the status.
struct Reply {
    bool blocks = false;
    SpoolerError error = 0;
    std::uint32_t status = 0;
};

constexpr int jobNumber = 17;

class ScriptedSpooler final : public zimbro::Spooler {
public:
    // The next replies of a call, in order; once they are used up the call answers at once.
    void Script(Call call, std::deque<Reply> replies) { script[call] = std::move(replies); }

    // Waits until a call blocks; false when none did within the time.
    bool WaitUntilBlocked(Call call, std::chrono::milliseconds within = 5000ms)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, within, [&] { return blocked == call; });
    }
    void LetGo()
    {
        const std::lock_guard lock(mutex);
        letGo = true;
        changed.notify_all();
    }
    // The calls made so far.
    std::vector<Call> Sent()
    {
        const std::lock_guard lock(mutex);
        return sent;
    }

    std::wstring title;               // what StartDoc was given
    std::wstring openedName;          // what OpenPrinter was given first
    const void* dcSettings = nullptr; // the settings CreateDC was given
    const void* readSettings = nullptr;

    std::wstring DefaultPrinterName() override
    {
        return Make(Call::DefaultPrinterName).error == 0 ? std::wstring(L"Принтер") : std::wstring();
    }
    Handle OpenPrinterByName(const std::wstring& name) override
    {
        if (openedName.empty())
            openedName = name;
        return Make(Call::OpenPrinter).error == 0 ? &printer : nullptr;
    }
    void ClosePrinter(Handle /*printer*/) override {}
    std::optional<zimbro::PrinterInfo> GetPrinterInfo(Handle /*printer*/) override
    {
        const Reply reply = Make(Call::GetPrinter);
        if (reply.error != 0)
            return std::nullopt;
        auto settings = std::make_shared<int>(0);
        readSettings = settings.get();
        return zimbro::PrinterInfo{reply.status, 0, settings};
    }
    Handle CreatePrinterDC(const std::wstring& /*name*/, const zimbro::PrinterInfo& info) override
    {
        dcSettings = info.settings.get();
        return Make(Call::CreateDC).error == 0 ? &dc : nullptr;
    }
    void DeleteDC(Handle /*dc*/) override {}
    int StartDocTitled(Handle /*dc*/, const std::wstring& documentTitle) override
    {
        title = documentTitle;
        return Make(Call::StartDoc).error == 0 ? jobNumber : 0;
    }
    int StartPage(Handle /*dc*/) override { return Make(Call::StartPage).error == 0 ? 1 : 0; }
    int EndPage(Handle /*dc*/) override { return Make(Call::EndPage).error == 0 ? 1 : 0; }
    int EndDoc(Handle /*dc*/) override { return Make(Call::EndDoc).error == 0 ? 1 : 0; }
    int AbortDoc(Handle /*dc*/) override { return Make(Call::AbortDoc).error == 0 ? 1 : 0; }
    bool DeleteJob(Handle /*printer*/, int jobId) override
    {
        EXPECT_EQ(jobId, jobNumber);
        return Make(Call::DeleteJob).error == 0;
    }
    SpoolerError LastError() override { return lastError; }
    std::unique_ptr<QPaintDevice> Page(Handle /*dc*/) override
    {
        return std::make_unique<QImage>(8, 8, QImage::Format_RGB32);
    }
    QString Message(SpoolerError error) override { return QStringLiteral("Windows error %1").arg(error); }

private:
    // A blocked call waits no longer than this, so that a test that goes wrong ends in seconds.
    static constexpr auto blockedAtMost = 10s;

    Reply Make(Call call)
    {
        std::unique_lock lock(mutex);
        sent.push_back(call);
        Reply reply;
        if (auto& replies = script[call]; !replies.empty()) {
            reply = replies.front();
            replies.pop_front();
        }
        if (reply.blocks) {
            blocked = call;
            changed.notify_all();
            changed.wait_for(lock, blockedAtMost, [this] { return letGo; });
            blocked.reset();
        }
        lastError = reply.error;
        return reply;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::map<Call, std::deque<Reply>> script;
    std::vector<Call> sent;
    std::optional<Call> blocked;
    bool letGo = false;
    SpoolerError lastError = 0;
    int printer = 0, dc = 0;
};

const std::vector<Call> wholeJob{Call::DefaultPrinterName, Call::OpenPrinter, Call::GetPrinter, Call::CreateDC,
    Call::StartDoc, Call::StartPage, Call::EndPage, Call::EndDoc};

// The calls of a whole job up to and with the one named.
std::vector<Call> JobUpTo(Call last)
{
    std::vector<Call> calls;
    for (const Call call : wholeJob) {
        calls.push_back(call);
        if (call == last)
            break;
    }
    return calls;
}

std::vector<Call> Joined(std::vector<Call> first, const std::vector<Call>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

const std::vector<Call> lookAgain{Call::DefaultPrinterName, Call::OpenPrinter, Call::GetPrinter};

// A job on a scripted spooler, printed from a thread as the window's runner prints it; every blocked call
// is let go and the job's own thread waited for before the next test.
class SpoolerJobTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        spooler->LetGo();
        if (printing.valid())
            printing.wait_for(10s);
        job.reset();
        // The job's thread holds the spooler while it runs, also after a job that went on alone.
        const Clock::time_point deadline = Clock::now() + 10s;
        while (spooler.use_count() > 1 && Clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        EXPECT_EQ(spooler.use_count(), 1) << "the job's thread never ended";
    }

    void StartPrinting(bool pagePainted = true)
    {
        job = zimbro::OpenSpoolerJob(QStringLiteral("Параметры арки"), spooler);
        printing = std::async(std::launch::async, [this, pagePainted] {
            return job->Run([this, pagePainted](QPaintDevice& /*page*/) {
                paintedOn = std::this_thread::get_id();
                return pagePainted;
            });
        });
    }
    // The answer, once it came; a failed check when it did not come by then.
    PrintAnswer Answer(std::chrono::milliseconds within = 10s)
    {
        if (printing.wait_for(within) != std::future_status::ready) {
            ADD_FAILURE() << "Print did not answer within " << within.count() << " ms";
            return {PrintFault::None, QStringLiteral("no answer")};
        }
        answeredAt = Clock::now();
        return printing.get();
    }
    // Gives the job up, as the window does when its patience is over.
    void GiveUp()
    {
        sentBeforeGiveUp = spooler->Sent().size();
        givenUpAt = Clock::now();
        job->Abandon();
    }
    std::vector<Call> SentAfterGiveUp()
    {
        const std::vector<Call> sent = spooler->Sent();
        return {sent.begin() + static_cast<std::ptrdiff_t>(std::min(sentBeforeGiveUp, sent.size())), sent.end()};
    }
    // Waits until the job's thread has ended, as the window's cancel of what was left behind does.
    void WaitForTheTalk()
    {
        const Clock::time_point deadline = Clock::now() + 5s;
        job->CancelLeftBehind([deadline] { return Clock::now() < deadline; });
    }
    std::chrono::milliseconds SinceGiveUp(Clock::time_point at) const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(at - givenUpAt);
    }

    std::shared_ptr<ScriptedSpooler> spooler = std::make_shared<ScriptedSpooler>();
    std::shared_ptr<zimbro::PrintJob> job;
    std::future<PrintAnswer> printing;
    std::thread::id paintedOn;
    std::size_t sentBeforeGiveUp = 0;
    Clock::time_point givenUpAt, answeredAt;
};

// A job the spooler answers at every step: every call once, in order, the page painted on the job's own
// thread, with the printer's own settings and under the report's name.
TEST_F(SpoolerJobTest, aJobTheSpoolerTakesMakesEveryCallOnce)
{
    StartPrinting();
    const PrintAnswer answer = Answer();
    EXPECT_EQ(answer.fault, PrintFault::None);
    EXPECT_EQ(spooler->Sent(), wholeJob);
    EXPECT_EQ(spooler->title, L"Параметры арки");
    EXPECT_EQ(spooler->openedName, L"Принтер");
    EXPECT_EQ(spooler->dcSettings, spooler->readSettings);
    EXPECT_NE(paintedOn, std::thread::id());
    EXPECT_NE(paintedOn, std::this_thread::get_id());
}

// One call fails, with nothing given up: what the window is told, and what the job sends after the
// failing call (the printer looked at again for an error in general words; the document aborted or the
// job deleted once there is one).
struct FailureCase {
    const char* name;
    Call call;
    Reply reply;
    std::vector<Reply> lookAgainStates; // GetPrinter's replies after the failure
    PrintFault told;
    std::vector<Call> sentAfter;
    bool pagePainted = true;
    SpoolerError deleteAnswers = 0; // what the delete of an ended document answers
};

void PrintTo(const FailureCase& test, std::ostream* out)
{
    *out << test.name;
}

class SpoolerFailureTest : public SpoolerJobTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SpoolerFailureTest, tellsTheCauseAndTakesBackWhatWasStarted)
{
    const FailureCase& test = GetParam();
    std::deque<Reply> replies{test.reply};
    if (test.call == Call::GetPrinter || !test.lookAgainStates.empty()) {
        std::deque<Reply> states(test.lookAgainStates.begin(), test.lookAgainStates.end());
        if (test.call == Call::GetPrinter)
            states.push_front(test.reply);
        else
            states.push_front({}); // the state read before the failure says nothing against printing
        spooler->Script(Call::GetPrinter, states);
    }
    if (test.call != Call::GetPrinter)
        spooler->Script(test.call, replies);
    if (test.deleteAnswers != 0)
        spooler->Script(Call::DeleteJob, {{false, test.deleteAnswers}});
    StartPrinting(test.pagePainted);
    const PrintAnswer answer = Answer();
    EXPECT_EQ(answer.fault, test.told);
    if (test.told == PrintFault::JobRefused) {
        EXPECT_EQ(answer.reason, QStringLiteral("Windows error %1").arg(test.reply.error));
    }
    EXPECT_EQ(spooler->Sent(), Joined(JobUpTo(test.call), test.sentAfter));
}

const Reply general{false, codes::InvalidHandle}; // wine's refusal of a rejecting queue
const Reply paused{false, 0, codes::Paused};

INSTANTIATE_TEST_SUITE_P(EachCall, SpoolerFailureTest,
    ::testing::Values(
        FailureCase{"noDefaultPrinter", Call::DefaultPrinterName, {false, 1}, {}, PrintFault::NoDefaultPrinter, {}},
        FailureCase{"openPrinterSpoolerNotRunning", Call::OpenPrinter, {false, codes::ServerUnavailable}, {},
            PrintFault::ServerUnreachable, {}},
        FailureCase{"openPrinterPrinterDeleted", Call::OpenPrinter, {false, codes::PrinterDeleted}, {},
            PrintFault::NoDefaultPrinter, {}},
        FailureCase{"getPrinterPaused", Call::GetPrinter, paused, {}, PrintFault::PrinterStopped, {}},
        FailureCase{"getPrinterRefusedInGeneralWords", Call::GetPrinter, general, {general}, PrintFault::JobRefused,
            lookAgain},
        FailureCase{"createDcRefused", Call::CreateDC, general, {{}}, PrintFault::JobRefused, lookAgain},
        FailureCase{"startDocNotReady", Call::StartDoc, {false, codes::NotReady}, {}, PrintFault::PrinterOffline, {}},
        FailureCase{"startPageRefusedThePrinterSeenPaused", Call::StartPage, general, {paused},
            PrintFault::PrinterStopped, Joined(lookAgain, {Call::AbortDoc})},
        FailureCase{"pageNotPainted", Call::StartPage, {}, {}, PrintFault::PageFailed, {Call::AbortDoc}, false},
        FailureCase{"endPageOutOfPaper", Call::EndPage, {false, codes::OutOfPaper}, {}, PrintFault::PrinterInError,
            {Call::AbortDoc}},
        FailureCase{"endDocRefusedInGeneralWords", Call::EndDoc, general, {{}}, PrintFault::JobRefused,
            Joined(lookAgain, {Call::DeleteJob})},
        // As wine refuses a rejecting queue: EndDoc refused, and then no job of that number to delete.
        FailureCase{"endDocRefusedNoJobLeft", Call::EndDoc, general, {{}}, PrintFault::JobRefused,
            Joined(lookAgain, {Call::DeleteJob}), true, codes::InvalidParameter},
        FailureCase{"endDocQueueFull", Call::EndDoc, {false, codes::PrintQueueFull}, {}, PrintFault::PrinterRejecting,
            {Call::DeleteJob}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The job given up while a call blocks. Let go within the cancel limit, the call's answer is taken at
// once; let go only after it, the job answers at the limit and sends the rest once the call returns. Either
// way it sends nothing after the call but the cancel: AbortDoc for an open document, the delete for one
// ended, nothing before there is a document.
struct GiveUpCase {
    const char* name;
    Call blocked;
    SpoolerError answersWith; // what the blocked call answers once let go: 0, it does its work
    bool letGoInTime;
    SpoolerError deleteAnswers; // what the delete of an ended document answers
    PrintFault told;
    std::vector<Call> sentAfter;
};

void PrintTo(const GiveUpCase& test, std::ostream* out)
{
    *out << test.name;
}

class SpoolerGiveUpTest : public SpoolerJobTest, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(SpoolerGiveUpTest, sendsOnlyTheCancelAndAnswersInTime)
{
    const GiveUpCase& test = GetParam();
    spooler->Script(test.blocked, {{true, test.answersWith}});
    if (test.deleteAnswers != 0)
        spooler->Script(Call::DeleteJob, {{false, test.deleteAnswers}});
    StartPrinting();
    ASSERT_TRUE(spooler->WaitUntilBlocked(test.blocked)) << Name(test.blocked) << " was never called";
    GiveUp();
    PrintAnswer answer;
    if (test.letGoInTime) {
        std::this_thread::sleep_for(200ms);
        const Clock::time_point letGoAt = Clock::now();
        spooler->LetGo();
        answer = Answer();
        EXPECT_LE(answeredAt - letGoAt, slack) << "the answer waited for more than the call";
    } else {
        answer = Answer();
        EXPECT_GE(SinceGiveUp(answeredAt), cancelLimit) << "the job did not wait for its cancel";
        EXPECT_LE(SinceGiveUp(answeredAt), cancelLimitAndALook + slack);
        EXPECT_EQ(SentAfterGiveUp(), std::vector<Call>()) << "sent while the call was blocked";
        spooler->LetGo();
        WaitForTheTalk();
    }
    EXPECT_EQ(answer.fault, test.told);
    EXPECT_EQ(SentAfterGiveUp(), test.sentAfter);
}

INSTANTIATE_TEST_SUITE_P(EachStage, SpoolerGiveUpTest,
    ::testing::Values(
        GiveUpCase{"defaultPrinterName", Call::DefaultPrinterName, 0, true, 0, PrintFault::ServerSilent, {}},
        GiveUpCase{"openPrinter", Call::OpenPrinter, 0, true, 0, PrintFault::ServerSilent, {}},
        GiveUpCase{"openPrinterNeverInTime", Call::OpenPrinter, 0, false, 0, PrintFault::ServerSilent, {}},
        GiveUpCase{"getPrinter", Call::GetPrinter, 0, true, 0, PrintFault::ServerSilent, {}},
        GiveUpCase{"createDc", Call::CreateDC, 0, true, 0, PrintFault::ServerSilent, {}},
        GiveUpCase{"startDoc", Call::StartDoc, 0, true, 0, PrintFault::ServerSilent, {Call::AbortDoc}},
        GiveUpCase{"startDocNeverInTime", Call::StartDoc, 0, false, 0, PrintFault::ServerSilent, {Call::AbortDoc}},
        GiveUpCase{"startDocRefusedAfterward", Call::StartDoc, codes::InvalidHandle, true, 0, PrintFault::ServerSilent,
            {}},
        GiveUpCase{"startPage", Call::StartPage, 0, true, 0, PrintFault::ServerSilent, {Call::AbortDoc}},
        GiveUpCase{"startPageRefusedAfterward", Call::StartPage, codes::InvalidHandle, true, 0,
            PrintFault::ServerSilent, {Call::AbortDoc}},
        GiveUpCase{"endPage", Call::EndPage, 0, true, 0, PrintFault::ServerSilent, {Call::AbortDoc}},
        GiveUpCase{"endPageNeverInTime", Call::EndPage, 0, false, 0, PrintFault::ServerSilent, {Call::AbortDoc}},
        GiveUpCase{"endDoc", Call::EndDoc, 0, true, 0, PrintFault::ServerSilent, {Call::DeleteJob}},
        GiveUpCase{"endDocRefusedAfterward", Call::EndDoc, codes::InvalidHandle, true, 0, PrintFault::ServerSilent,
            {Call::DeleteJob}},
        GiveUpCase{"endDocPrintingAlready", Call::EndDoc, 0, true, codes::InvalidParameter, PrintFault::None,
            {Call::DeleteJob}},
        GiveUpCase{"endDocDeleteRefused", Call::EndDoc, 0, true, codes::AccessDenied, PrintFault::FateUnknown,
            {Call::DeleteJob}},
        GiveUpCase{"endDocNeverInTime", Call::EndDoc, 0, false, 0, PrintFault::FateUnknown, {Call::DeleteJob}}),
    [](const ::testing::TestParamInfo<GiveUpCase>& info) { return std::string(info.param.name); });

// A window closed while a call blocks: the job goes at the cancel limit, leaving its thread to end alone,
// which sends only the cancel once the call returns and paints nothing.
TEST_F(SpoolerJobTest, aJobClosedWhileACallBlocksGoesAtTheCancelLimit)
{
    spooler->Script(Call::StartPage, {{true, 0}});
    StartPrinting();
    ASSERT_TRUE(spooler->WaitUntilBlocked(Call::StartPage));
    GiveUp();
    EXPECT_EQ(Answer().fault, PrintFault::ServerSilent);
    job.reset();
    const Clock::time_point goneAt = Clock::now();
    EXPECT_LE(SinceGiveUp(goneAt), cancelLimitAndALook + slack);
    spooler->LetGo();
    const Clock::time_point deadline = Clock::now() + 5s;
    while (spooler.use_count() > 1 && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(SentAfterGiveUp(), std::vector<Call>{Call::AbortDoc});
    EXPECT_EQ(paintedOn, std::thread::id()) << "a job given up painted its page";
}

// An abort that the spooler refuses leaves the job's number, which the cancel of what was left behind
// deletes.
TEST_F(SpoolerJobTest, aDocumentThatCouldNotBeAbortedIsDeletedAfterward)
{
    spooler->Script(Call::StartPage, {{true, 0}});
    spooler->Script(Call::AbortDoc, {{false, codes::AccessDenied}});
    StartPrinting();
    ASSERT_TRUE(spooler->WaitUntilBlocked(Call::StartPage));
    GiveUp();
    spooler->LetGo();
    EXPECT_EQ(Answer().fault, PrintFault::ServerSilent);
    WaitForTheTalk();
    EXPECT_EQ(SentAfterGiveUp(), (std::vector<Call>{Call::AbortDoc, Call::DeleteJob}));
}

} // namespace

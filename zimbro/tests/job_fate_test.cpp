// The fate of a job and the give-up rule, which every back end keeps, against a job whose steps and
// cancels are a script: no server, no thread, no clock; the pauses between the cancels of what a job
// left behind are counted, not waited.
#include "job_fate.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using zimbro::Cancel;
using zimbro::PrintAnswer;
using zimbro::PrintFault;
using zimbro::Stage;

// One step of the script: how far the job has come once it begins, what it answers, and whether the
// window gives the job up while the step waits for the server.
struct ScriptedStep {
    Stage stage;
    PrintFault fault = PrintFault::None;
    bool givenUpMeanwhile = false;
    bool nothingMade = false; // the server answered the step with a no, and made no job
};

class ScriptedJob final : public zimbro::SteppedJob {
public:
    ScriptedJob(std::vector<ScriptedStep> script, std::deque<Cancel> cancels)
        : script(std::move(script))
        , cancels(std::move(cancels))
    {
    }

    int stepsRun = 0;
    std::vector<Stage> cancelled;                  // the stage each cancel was asked at
    std::vector<std::chrono::milliseconds> pauses; // between the cancels of what was left behind

private:
    std::vector<Step> Steps(const zimbro::PaintReport& /*paintReport*/) override
    {
        std::vector<Step> steps;
        for (const ScriptedStep& step : script)
            steps.push_back({step.stage, [this, step] {
                                 ++stepsRun;
                                 if (step.givenUpMeanwhile)
                                     Abandon();
                                 if (step.nothingMade)
                                     NothingMade();
                                 return PrintAnswer{step.fault, step.fault == PrintFault::JobRefused
                                                                    ? QStringLiteral("Not allowed to print.")
                                                                    : QString()};
                             }});
        return steps;
    }
    Cancel CancelWhatWasSent(Stage reached, const zimbro::KeepGoing& keepGoing) override
    {
        EXPECT_TRUE(keepGoing());
        cancelled.push_back(reached);
        if (cancels.empty())
            return Cancel::Unknown;
        const Cancel cancel = cancels.front();
        cancels.pop_front();
        return cancel;
    }

    void Pause(std::chrono::milliseconds pause, const zimbro::KeepGoing& /*programRuns*/) override
    {
        pauses.push_back(pause);
    }

    std::vector<ScriptedStep> script;
    std::deque<Cancel> cancels;
};

// The steps of a job at a server: finding the printer, painting, asking for the job, sending the page
// and its end.
std::vector<ScriptedStep> Job(int failingStep, PrintFault fault, bool givenUp)
{
    std::vector<ScriptedStep> steps{{Stage::Nothing}, {Stage::Nothing}, {Stage::Requested}, {Stage::Numbered},
        {Stage::Delivered}};
    if (failingStep >= 0) {
        steps[static_cast<std::size_t>(failingStep)].fault = fault;
        steps[static_cast<std::size_t>(failingStep)].givenUpMeanwhile = givenUp;
    }
    return steps;
}

constexpr int finding = 0, requesting = 2, sending = 3, ending = 4, none = -1;

// A job whose request the server answered with a no, making nothing.
std::vector<ScriptedStep> Unmade(PrintFault fault)
{
    std::vector<ScriptedStep> steps = Job(requesting, fault, false);
    steps[requesting].nothingMade = true;
    return steps;
}

struct Case {
    std::string name;
    std::vector<ScriptedStep> steps;
    std::deque<Cancel> cancels;
    PrintFault answer;
    int stepsRun;
    std::vector<Stage> cancelled;
};

TEST(JobFate, AnswersAndCancelsByHowFarTheJobCame)
{
    const PrintFault silent = PrintFault::ServerSilent, ok = PrintFault::None;
    const std::vector<Case> cases{
        {"taken whole", Job(none, ok, false), {}, ok, 5, {}},
        {"given up while the printer is looked up", Job(finding, PrintFault::ServerUnreachable, true), {}, silent, 1,
            {}},
        {"given up while the job is asked for, cancelled", Job(requesting, silent, true), {Cancel::Done}, silent, 3,
            {Stage::Requested}},
        {"given up while the job is asked for, cancel unanswered", Job(requesting, silent, true), {Cancel::Unknown},
            silent, 3, {Stage::Requested}},
        {"given up while the page goes, cancel unanswered", Job(sending, silent, true), {Cancel::Unknown}, silent, 4,
            {Stage::Numbered}},
        {"given up while the page goes, which still went", Job(sending, ok, true), {Cancel::Done}, silent, 4,
            {Stage::Numbered}},
        {"given up with the page delivered, cancelled", Job(ending, silent, true), {Cancel::Done}, silent, 5,
            {Stage::Delivered}},
        {"given up with the page delivered, printing already", Job(ending, silent, true), {Cancel::TooLate}, ok, 5,
            {Stage::Delivered}},
        {"given up with the page delivered, cancel unanswered", Job(ending, silent, true), {Cancel::Unknown},
            PrintFault::FateUnknown, 5, {Stage::Delivered}},
        {"delivered, given up before the queue said it took it", Job(ending, ok, true), {Cancel::Done}, silent, 5,
            {Stage::Delivered}},
        {"refused when asked for", Job(requesting, PrintFault::JobRefused, false), {Cancel::Done},
            PrintFault::JobRefused, 3, {Stage::Requested}},
        // A refusal after the server had the page is no last word: the cancel tells what prints.
        {"refused with the page delivered, cancel unanswered", Job(ending, PrintFault::JobRefused, false),
            {Cancel::Unknown}, PrintFault::FateUnknown, 5, {Stage::Delivered}},
        {"refused with the page delivered, said to be printing", Job(ending, PrintFault::JobRefused, false),
            {Cancel::TooLate}, ok, 5, {Stage::Delivered}},
        {"refused with the page delivered, cancelled", Job(ending, PrintFault::JobRefused, false), {Cancel::Done},
            PrintFault::JobRefused, 5, {Stage::Delivered}},
        {"login asked for with the page delivered, cancel refused", Job(ending, PrintFault::LoginRequired, false),
            {Cancel::Refused}, PrintFault::FateUnknown, 5, {Stage::Delivered}},
        {"refused while the page goes, said to be printing", Job(sending, PrintFault::JobRefused, false),
            {Cancel::TooLate}, PrintFault::JobRefused, 4, {Stage::Numbered}},
        {"server gone while the page goes", Job(sending, PrintFault::ServerUnreachable, false), {Cancel::Unknown},
            PrintFault::ServerUnreachable, 4, {Stage::Numbered}},
        {"server gone with the page delivered", Job(ending, PrintFault::ServerUnreachable, false), {Cancel::Unknown},
            PrintFault::FateUnknown, 5, {Stage::Delivered}},
        {"printer found stopped", Job(finding, PrintFault::PrinterStopped, false), {}, PrintFault::PrinterStopped, 1,
            {}},
        {"job refused by a server that made none", Unmade(PrintFault::JobRefused), {}, PrintFault::JobRefused, 3, {}},
        {"job behind a login the server asked for", Unmade(PrintFault::LoginRequired), {}, PrintFault::LoginRequired, 3,
            {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScriptedJob job(row.steps, row.cancels);
        const PrintAnswer answer = job.Run([](QPaintDevice&) { return true; });
        EXPECT_EQ(answer.fault, row.answer);
        // A refusal keeps the server's words; the window's give-up has none to say.
        EXPECT_EQ(answer.reason.isEmpty(), answer.fault != PrintFault::JobRefused);
        // Nothing more is asked of the server once the job is given up.
        EXPECT_EQ(job.stepsRun, row.stepsRun);
        EXPECT_EQ(job.cancelled, row.cancelled);
    }
}

TEST(JobFate, GivenUpBeforeItBeginsAsksNothing)
{
    ScriptedJob job(Job(none, PrintFault::None, false), {});
    EXPECT_TRUE(job.Abandon());
    EXPECT_TRUE(job.Abandon()); // given up once, it stays given up
    EXPECT_EQ(job.Run([](QPaintDevice&) { return true; }).fault, PrintFault::ServerSilent);
    EXPECT_EQ(job.stepsRun, 0);
    EXPECT_TRUE(job.cancelled.empty());
}

TEST(JobFate, TakenJobIsNotGivenUp)
{
    ScriptedJob job(Job(none, PrintFault::None, false), {});
    EXPECT_EQ(job.Run([](QPaintDevice&) { return true; }).fault, PrintFault::None);
    EXPECT_FALSE(job.Abandon());
    job.CancelLeftBehind([] { return true; });
    EXPECT_TRUE(job.cancelled.empty());
}

// The answer when the cancel is not answered in time: only a page that went whole may have printed.
TEST(JobFate, OverdueAnswerByHowFarTheJobCame)
{
    const std::vector<std::pair<int, PrintFault>> cases{{finding, PrintFault::ServerSilent},
        {requesting, PrintFault::ServerSilent}, {sending, PrintFault::ServerSilent}, {ending, PrintFault::FateUnknown}};
    for (const auto& [step, overdue] : cases) {
        SCOPED_TRACE(step);
        ScriptedJob job(Job(step, PrintFault::ServerSilent, true), {Cancel::Unknown});
        job.Run([](QPaintDevice&) { return true; });
        EXPECT_EQ(job.Overdue().fault, overdue);
    }
}

// A job the server may number after the give-up is cancelled once the server answers, and only then
// left alone; a program that closes stops asking.
TEST(JobFate, LeftBehindIsCancelledOnceTheServerAnswers)
{
    ScriptedJob job(Job(requesting, PrintFault::ServerSilent, true),
        {Cancel::Unknown, Cancel::Unknown, Cancel::Unknown, Cancel::Done});
    EXPECT_EQ(job.Run([](QPaintDevice&) { return true; }).fault, PrintFault::ServerSilent);
    job.CancelLeftBehind([] { return true; });
    EXPECT_EQ(job.cancelled.size(), 4u);
    job.CancelLeftBehind([] { return true; });
    EXPECT_EQ(job.cancelled.size(), 4u);
    // A server that answers to nothing is not pressed: a second, then twice as long each time, up to a minute.
    ScriptedJob silent(Job(requesting, PrintFault::ServerSilent, true), std::deque<Cancel>(9, Cancel::Unknown));
    silent.Run([](QPaintDevice&) { return true; });
    silent.CancelLeftBehind([&silent] { return silent.cancelled.size() < 10; });
    using std::chrono::seconds;
    const std::vector<std::chrono::milliseconds> pauses{seconds(1), seconds(2), seconds(4), seconds(8), seconds(16),
        seconds(32), seconds(60), seconds(60), seconds(60)};
    EXPECT_EQ(silent.pauses, pauses);

    ScriptedJob closed(Job(requesting, PrintFault::ServerSilent, true), {Cancel::Unknown});
    closed.Run([](QPaintDevice&) { return true; });
    closed.CancelLeftBehind([] { return false; });
    EXPECT_EQ(closed.cancelled.size(), 1u);
}

TEST(JobFate, CancelledOrPrintingJobLeavesNothingBehind)
{
    // A cancel the server refuses is refused again: it is not asked twice.
    for (const Cancel cancel : {Cancel::Done, Cancel::TooLate, Cancel::Refused}) {
        ScriptedJob job(Job(ending, PrintFault::ServerSilent, true), {cancel});
        job.Run([](QPaintDevice&) { return true; });
        job.CancelLeftBehind([] { return true; });
        EXPECT_EQ(job.cancelled.size(), 1u);
    }
}

} // namespace

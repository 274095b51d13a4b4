#include "job_fate.h"

#include "print_timings.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace zimbro {
namespace {

const PrintAnswer silent{PrintFault::ServerSilent, {}};

} // namespace

bool JobFate::Abandon()
{
    State open = State::Open;
    return state.compare_exchange_strong(open, State::Abandoned) || open == State::Abandoned;
}

bool JobFate::Take()
{
    State open = State::Open;
    return state.compare_exchange_strong(open, State::Taken) || open == State::Taken;
}

PrintAnswer GivenUpAnswer(Stage reached)
{
    return reached == Stage::Delivered ? PrintAnswer{PrintFault::FateUnknown, {}} : silent;
}

PrintAnswer SteppedJob::Run(const PaintReport& paintReport)
{
    PrintAnswer answer;
    for (const Step& step : Steps(paintReport)) {
        if (IsAbandoned()) {
            answer = silent;
            break;
        }
        stage = step.stage;
        answer = step.run();
        if (answer.fault != PrintFault::None)
            break;
    }
    if (answer.fault == PrintFault::None && fate.Take())
        return {};
    return Undo(answer);
}

bool SteppedJob::Abandon()
{
    Clock::time_point never{};
    givenUpAt.compare_exchange_strong(never, Clock::now());
    return fate.Abandon();
}

PrintAnswer SteppedJob::Overdue() const
{
    return GivenUpAnswer(stage);
}

// A job that failed or was given up takes back what the server may have made of it, within the cancel
// limit. Only a page that went whole to the server may print; when it cannot be cancelled the answer
// says so. A given-up job's answer never names another cause: the window gave up on the server.
PrintAnswer SteppedJob::Undo(const PrintAnswer& failure)
{
    PrintAnswer answer = IsAbandoned() ? silent : failure;
    if (stage == Stage::Nothing)
        return answer;
    // A job given up has the cancel limit from the give-up, whatever its last step still waited for.
    const Clock::time_point deadline = (IsAbandoned() ? givenUpAt.load() : Clock::now()) + print_timings::CancelLimit;
    const Cancel cancel = CancelWhatWasSent(stage, [deadline] { return Clock::now() < deadline; });
    leftBehind = cancel == Cancel::Unknown;
    // A job the server refused before it had the page whole does not print, whatever its cancel came to.
    // Once it had the page, a refusal may be no last word: the server may print what it took.
    const bool refused = answer.fault != PrintFault::ServerUnreachable && answer.fault != PrintFault::ServerSilent;
    if (refused && stage != Stage::Delivered)
        return answer;
    switch (cancel) {
    case Cancel::Done: return answer;
    case Cancel::TooLate: return {};
    case Cancel::Unknown:
    case Cancel::Refused: break;
    }
    return stage == Stage::Delivered ? PrintAnswer{PrintFault::FateUnknown, {}} : answer;
}

void SteppedJob::Pause(std::chrono::milliseconds pause, const KeepGoing& programRuns)
{
    for (decltype(pause) waited{}; waited < pause && programRuns(); waited += print_timings::LookInterval)
        std::this_thread::sleep_for(print_timings::LookInterval);
}

// Once the server answers again, what it made of the job is cancelled. Looked at again after a pause
// that doubles each time from a second up to a minute, so that a server that keeps silent is not pressed.
void SteppedJob::CancelLeftBehind(const KeepGoing& programRuns)
{
    using std::chrono::milliseconds;
    constexpr milliseconds longest = std::chrono::minutes(1);
    milliseconds pause = std::chrono::seconds(1);
    while (leftBehind && programRuns()) {
        const Clock::time_point deadline = Clock::now() + print_timings::CancelLimit;
        if (CancelWhatWasSent(stage, [&] { return programRuns() && Clock::now() < deadline; }) != Cancel::Unknown)
            leftBehind = false;
        if (leftBehind)
            Pause(pause, programRuns);
        pause = std::min(pause * 2, longest);
    }
}

} // namespace zimbro

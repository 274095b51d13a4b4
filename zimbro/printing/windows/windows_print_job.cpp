/*
 * Runs a job's talk with the spooler on a separate thread, so that a call that does not return
 * cannot hold its caller for good. Run starts the thread and waits for the answer; Abandon sets a
 * deadline, after which Run settles for the overdue answer. Both sides hold the talk and the state
 * by shared pointer, so a detached thread can outlive the job. The state's fields are guarded by
 * its mutex.
 */
#include "windows_print_job.h"

#include "print_timings.h"
#include "spooler_talk.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace zimbro {

namespace {

// The talk on a thread of the job's own, which the job waits for before it goes: a thread still in the
// spooler when the wait is over goes on alone.
class WindowsPrintJob final : public PrintJob {
public:
    WindowsPrintJob(const QString& documentName, std::shared_ptr<Spooler> spooler)
        : talk(std::make_shared<SpoolerTalk>(documentName, std::move(spooler)))
        , state(std::make_shared<Shared>())
    {
    }
    ~WindowsPrintJob() override
    {
        // Without a Run there is no thread to wait for.
        if (!spooler.joinable())
            return;
        std::unique_lock lock(state->mutex);
        // Until a give-up the deadline is the clock's maximum, so a job not given up is waited for
        // without limit.
        const bool ended = state->changed.wait_until(lock, std::max(state->giveUpEnds, Clock::now()),
            [this] { return state->talkEnded; });
        lock.unlock();
        if (ended)
            spooler.join();
        else
            spooler.detach();
    }
    WindowsPrintJob(const WindowsPrintJob&) = delete;
    WindowsPrintJob& operator=(const WindowsPrintJob&) = delete;

    PrintAnswer Run(const PaintReport& paintReport) override
    {
        // Captures copies and not this, since the thread may still run when the job is gone.
        spooler = std::thread([talk = talk, state = state, paintReport] {
            const PrintAnswer answer = talk->Run(paintReport);
            const std::lock_guard lock(state->mutex);
            state->answer = answer;
            state->talkEnded = true;
            state->changed.notify_all();
        });
        std::unique_lock lock(state->mutex);
        // Two waits: the first has no limit and ends with an answer or a give-up, the second lasts
        // until the give-up's deadline. With an answer already there, the second returns at once.
        state->changed.wait(lock, [this] { return state->answer || state->givenUp; });
        state->changed.wait_until(lock, state->giveUpEnds, [this] { return state->answer.has_value(); });
        if (const std::optional<PrintAnswer> answer = state->answer)
            return *answer;
        return talk->Overdue();
    }
    bool Abandon() override
    {
        const bool abandoned = talk->Abandon();
        const std::lock_guard lock(state->mutex);
        // Only the first give-up sets the deadline; a second, as when the program closes, does not
        // extend it.
        if (!state->givenUp)
            state->giveUpEnds = Clock::now() + print_timings::CancelLimit;
        state->givenUp = true;
        state->changed.notify_all();
        return abandoned;
    }
    PrintAnswer Overdue() const override { return talk->Overdue(); }
    // Once the spooler has come back, whatever it still holds of a job given up is deleted.
    void CancelLeftBehind(const KeepGoing& programRuns) override
    {
        std::unique_lock lock(state->mutex);
        // Nothing signals the condition when the program closes, so the wait wakes at intervals to
        // ask.
        while (!state->talkEnded && programRuns())
            state->changed.wait_for(lock, print_timings::LookInterval);
        const bool ended = state->talkEnded;
        // Released first, because the cancel may block in the spooler and Abandon needs this
        // mutex.
        lock.unlock();
        if (ended)
            talk->CancelLeftBehind(programRuns);
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<PrintAnswer> answer;
        bool givenUp = false, talkEnded = false;
        Clock::time_point giveUpEnds = Clock::time_point::max();
    };

    std::shared_ptr<SpoolerTalk> talk;
    std::shared_ptr<Shared> state;
    std::thread spooler;
};

} // namespace

// The spooler is not called here; that begins with Run.
std::shared_ptr<PrintJob> OpenSpoolerJob(const QString& documentName, std::shared_ptr<Spooler> spooler)
{
    return std::make_shared<WindowsPrintJob>(documentName, std::move(spooler));
}

} // namespace zimbro

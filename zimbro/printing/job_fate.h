#pragma once

#include "print_job.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

// What every back end keeps, written once: a job's fate is decided once, nothing more goes to the
// server once the job is given up, and a job given up takes back what the server may have made of it.
// A back end only says what its steps are and how it cancels.
namespace zimbro {

// How far a job has come at the server, so that a job given up undoes no less than was done.
enum class Stage {
    Nothing,   // nothing that makes a job was sent
    Requested, // the job was asked for; the server may have numbered it
    Numbered,  // the server numbered the job; its page is not complete there
    Delivered, // the page went whole to the server, which may print it
};

// What a cancel came to.
enum class Cancel {
    Done,    // nothing of the job is left at the server
    TooLate, // the queue is printing it already
    Unknown, // the server did not answer in time
    Refused, // the server answered that it will not cancel it, nor tell of it: asking again changes nothing
};

// Decided once, by whichever comes first: the queue taking the job, or the window giving it up.
class JobFate {
public:
    // False when the queue has taken the job already.
    bool Abandon();
    // False when the job was given up first.
    bool Take();
    bool IsAbandoned() const { return state == State::Abandoned; }

private:
    enum class State { Open, Taken, Abandoned };
    std::atomic<State> state = State::Open;
};

// What a job given up says when its cancel was not answered: nothing of it prints unless its page
// went whole to the server.
PrintAnswer GivenUpAnswer(Stage reached);

// A job made of a back end's steps, each begun only while the job is not given up.
class SteppedJob : public PrintJob {
public:
    PrintAnswer Run(const PaintReport& paintReport) final;
    bool Abandon() final;
    PrintAnswer Overdue() const final;
    void CancelLeftBehind(const KeepGoing& programRuns) final;

protected:
    struct Step {
        Stage stage; // how far the job has come once this step has begun
        std::function<PrintAnswer()> run;
    };
    // The steps of one job, in their order; they may paint the page, and stop at the first failure.
    virtual std::vector<Step> Steps(const PaintReport& paintReport) = 0;
    // Takes back what the server may have made of a job that came this far, while keepGoing says so.
    virtual Cancel CancelWhatWasSent(Stage reached, const KeepGoing& keepGoing) = 0;
    // For the back end's waits: once the job is given up they end, and nothing more is sent.
    bool IsAbandoned() const { return fate.IsAbandoned(); }
    // From the running step: the server answered it with a no, and made nothing of the job to take back.
    void NothingMade() { stage = Stage::Nothing; }
    // The pause between two cancels of what a job given up left behind, while programRuns says so.
    virtual void Pause(std::chrono::milliseconds pause, const KeepGoing& programRuns);

private:
    PrintAnswer Undo(const PrintAnswer& failure);

    using Clock = std::chrono::steady_clock;

    JobFate fate;
    std::atomic<Clock::time_point> givenUpAt;
    std::atomic<Stage> stage = Stage::Nothing;
    // A job given up whose cancel went unanswered: the server may still number it.
    std::atomic<bool> leftBehind = false;
};

} // namespace zimbro

#pragma once

#include "calculation.h"
#include "print_job.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>

namespace zimbro {

// Runs work where it may block, then hands its answer to done on receiver's thread; done is
// dropped if receiver is gone by then.
using Background = std::function<void(QObject& receiver, std::function<PrintAnswer()> work,
    std::function<void(const PrintAnswer&)> done)>;

// A thread of its own for each work, a child of receiver, which waits for it before it goes.
void RunOnOwnThread(QObject& receiver, std::function<PrintAnswer()> work, std::function<void(const PrintAnswer&)> done);

// Calls over once when the time is up, unless stopped first or started anew.
class Countdown {
public:
    virtual ~Countdown() = default;
    virtual void Start(std::chrono::milliseconds time, std::function<void()> over) = 0;
    virtual void Stop() = 0;
};

// A countdown on a precise timer, so that the patience is the time it says; the timer is a child of
// owner, which the countdown does not outlive.
std::shared_ptr<Countdown> PreciseCountdown(QObject& owner);

// The message that tells the user what came of a print that failed, and why.
QString NotPrintedText(const PrintAnswer& answer);

// The report of one calculation at a time on its way to the printer. The job runs whole off the
// window's thread, so that the window keeps painting and answering; a job the queue has not taken
// within the patience is given up, and its answer then tells whether what it sent was cancelled. The
// answer comes no later than the cancel limit after the give-up, whatever the job is still waiting for;
// what a job given up leaves at the server is cancelled once the server answers, while the program runs.
class ReportPrinting : public QObject {
public:
    using Finished = std::function<void(const PrintAnswer& answer)>;

    // finished runs on the window's thread once for every Start that began a print, with the job's
    // answer. The countdown times the patience, then the wait for the cancel of a job given up.
    ReportPrinting(PrinterFactory openPrinter, Background background, std::shared_ptr<Countdown> countdown,
        Finished finished);
    ~ReportPrinting() override;

    // Prints the report of these results. False, and nothing begins nor is answered, while another is
    // on its way.
    bool Start(const QString& angleText, const zimbro::ModuleValues& results);
    bool IsBusy() const;

private:
    void GiveUp();
    void Settle(const std::shared_ptr<PrintJob>& printed, const PrintAnswer& answer);
    void Finish(const PrintAnswer& answer);

    PrinterFactory openPrinter;
    Background background;
    std::shared_ptr<Countdown> countdown;
    Finished finished;
    std::shared_ptr<PrintJob> job; // the report on its way, if any
    // Set when the program closes: what is left of jobs given up is no longer waited for.
    std::shared_ptr<std::atomic<bool>> closing = std::make_shared<std::atomic<bool>>(false);
};

} // namespace zimbro

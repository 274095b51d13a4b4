#pragma once

#include "calculation.h"
#include "print_job.h"

#include <QObject>
#include <QTimer>

#include <chrono>

namespace zimbro {

// The report of one calculation at a time on its way to the printer. The
// print server is waited for off the window's thread, so that the window
// keeps painting and answering; a server that has not taken the job within
// the patience is given up, and what it was sent is dropped, so that nothing
// prints behind the user's back.
class ReportPrinting : public QObject {
public:
    using Finished = std::function<void(const PrintAnswer& answer)>;

    // An empty openPrinter stands for the system's default printer, an empty
    // background for a thread of its own per step. finished runs on the
    // window's thread once for every Start.
    ReportPrinting(PrinterFactory openPrinter, Background background, std::chrono::milliseconds patience,
        Finished finished);
    ~ReportPrinting() override;

    // Prints the report of these results; only while no other is on its way.
    void Start(const QString& angleText, const zimbro::ModuleValues& results);
    bool IsBusy() const;

private:
    using Step = void (ReportPrinting::*)(const PrintAnswer&);
    void RunAside(PrintAnswer (PrintJob::*work)(), Step next);
    void Prepared(const PrintAnswer& answer);
    bool PaintPage();
    void GiveUp();
    void Finish(const PrintAnswer& answer);

    PrinterFactory openPrinter;
    Background background;
    Finished finished;
    QTimer patience;
    std::shared_ptr<PrintJob> job; // the report on its way, if any
    // The results as they were at the click.
    QString angle;
    zimbro::ModuleValues values;
};

} // namespace zimbro

#pragma once

#include "job_fate.h"
#include "spooler.h"

#include <memory>
#include <string>

namespace zimbro {

// One job's talk with the spooler, one spooler call to a step, so that a job given up sends nothing
// more: finding the default printer, opening it, reading its state, its device context, the document,
// the page, its painting, the page's end and the document's end. A job given up deletes whatever it
// started in the queue once the spooler's call returns. It blocks for as long as the spooler does.
class SpoolerTalk final : public SteppedJob {
public:
    SpoolerTalk(const QString& documentName, std::shared_ptr<Spooler> spooler);
    ~SpoolerTalk() override;
    SpoolerTalk(const SpoolerTalk&) = delete;
    SpoolerTalk& operator=(const SpoolerTalk&) = delete;

private:
    std::vector<Step> Steps(const PaintReport& paintReport) override;
    Cancel CancelWhatWasSent(Stage reached, const KeepGoing& keepGoing) override;

    PrintAnswer FindPrinter();
    PrintAnswer OpenPrinterHandle();
    PrintAnswer ReadState();
    PrintAnswer OpenDeviceContext();
    PrintAnswer StartDocument();
    PrintAnswer StartPage();
    PrintAnswer PaintPage(const PaintReport& paintReport);
    PrintAnswer EndPage();
    PrintAnswer EndDocument();
    PrintAnswer Failure(SpoolerError error) const;
    PrintFault LookAgain() const;

    const std::wstring title;
    const std::shared_ptr<Spooler> spooler;
    std::wstring name;
    Spooler::Handle printer = nullptr;
    PrinterInfo info;
    Spooler::Handle dc = nullptr;
    int jobId = 0;
    bool documentOpen = false;
    bool documentRefused = false; // EndDoc answered that the spooler did not take the document
};

} // namespace zimbro

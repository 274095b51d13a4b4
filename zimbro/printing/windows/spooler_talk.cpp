#include "spooler_talk.h"

#include "spooler_faults.h"

#include <QPaintDevice>

#include <utility>

namespace zimbro {

SpoolerTalk::SpoolerTalk(const QString& documentName, std::shared_ptr<Spooler> spooler)
    : title(documentName.toStdWString())
    , spooler(std::move(spooler))
{
}

SpoolerTalk::~SpoolerTalk()
{
    if (dc != nullptr)
        spooler->DeleteDC(dc);
    if (printer != nullptr)
        spooler->ClosePrinter(printer);
}

std::vector<SteppedJob::Step> SpoolerTalk::Steps(const PaintReport& paintReport)
{
    return {{Stage::Nothing, [this] { return FindPrinter(); }},
        {Stage::Nothing, [this] { return OpenPrinterHandle(); }}, {Stage::Nothing, [this] { return ReadState(); }},
        {Stage::Nothing, [this] { return OpenDeviceContext(); }},
        {Stage::Requested, [this] { return StartDocument(); }}, {Stage::Numbered, [this] { return StartPage(); }},
        {Stage::Numbered, [this, &paintReport] { return PaintPage(paintReport); }},
        {Stage::Numbered, [this] { return EndPage(); }}, {Stage::Delivered, [this] { return EndDocument(); }}};
}

PrintAnswer SpoolerTalk::FindPrinter()
{
    name = spooler->DefaultPrinterName();
    return name.empty() ? PrintAnswer{PrintFault::NoDefaultPrinter, {}} : PrintAnswer{};
}

PrintAnswer SpoolerTalk::OpenPrinterHandle()
{
    printer = spooler->OpenPrinterByName(name);
    return printer != nullptr ? PrintAnswer{} : Failure(spooler->LastError());
}

// What the spooler says against printing on the printer now.
PrintAnswer SpoolerTalk::ReadState()
{
    std::optional<PrinterInfo> read = spooler->GetPrinterInfo(printer);
    if (!read)
        return Failure(spooler->LastError());
    info = std::move(*read);
    return {PrinterStateFault(info.status, info.attributes), {}};
}

PrintAnswer SpoolerTalk::OpenDeviceContext()
{
    dc = spooler->CreatePrinterDC(name, info);
    return dc != nullptr ? PrintAnswer{} : Failure(spooler->LastError());
}

PrintAnswer SpoolerTalk::StartDocument()
{
    jobId = spooler->StartDocTitled(dc, title);
    if (jobId <= 0)
        return Failure(spooler->LastError());
    documentOpen = true;
    return {};
}

PrintAnswer SpoolerTalk::StartPage()
{
    return spooler->StartPage(dc) > 0 ? PrintAnswer{} : Failure(spooler->LastError());
}

// The painter draws on this thread, and only while the job is not given up: the step begins no later.
PrintAnswer SpoolerTalk::PaintPage(const PaintReport& paintReport)
{
    const std::unique_ptr<QPaintDevice> page = spooler->Page(dc);
    return page && paintReport(*page) ? PrintAnswer{} : PrintAnswer{PrintFault::PageFailed, {}};
}

PrintAnswer SpoolerTalk::EndPage()
{
    return spooler->EndPage(dc) > 0 ? PrintAnswer{} : Failure(spooler->LastError());
}

// Once the spooler has it all, it is the printer's: a document ended is deleted, not aborted.
PrintAnswer SpoolerTalk::EndDocument()
{
    documentOpen = false;
    if (spooler->EndDoc(dc) > 0)
        return {};
    documentRefused = true;
    return Failure(spooler->LastError());
}

// A document still open is dropped whole; one the spooler has is deleted from its queue, unless it is
// gone from there already, printed. A document whose EndDoc the spooler refused was never the queue's
// to print: a job that cannot be deleted then holds nothing that prints (wine lists no job at all).
Cancel SpoolerTalk::CancelWhatWasSent(Stage /*reached*/, const KeepGoing& /*keepGoing*/)
{
    if (documentOpen) {
        documentOpen = false;
        return spooler->AbortDoc(dc) > 0 ? Cancel::Done : Cancel::Unknown;
    }
    if (jobId <= 0)
        return Cancel::Done;
    if (spooler->DeleteJob(printer, jobId) || documentRefused)
        return Cancel::Done;
    return spooler->LastError() == spooler_codes::InvalidParameter ? Cancel::TooLate : Cancel::Unknown;
}

// The cause a Windows error names, as the CUPS back end names it. An error in general words is no cause
// yet: the default printer, looked at again, may tell why; else the spooler refused, in its own words.
PrintAnswer SpoolerTalk::Failure(SpoolerError error) const
{
    if (const PrintFault named = SpoolerErrorFault(error); named != PrintFault::JobRefused)
        return {named, {}};
    if (const PrintFault seen = LookAgain(); seen != PrintFault::None)
        return {seen, {}};
    return {PrintFault::JobRefused, spooler->Message(error)};
}

// What the spooler says of the default printer now; once the job is given up, only that the server was
// not waited for, and nothing is asked.
PrintFault SpoolerTalk::LookAgain() const
{
    if (IsAbandoned())
        return PrintFault::ServerSilent;
    const std::wstring now = spooler->DefaultPrinterName();
    if (now.empty())
        return PrintFault::NoDefaultPrinter;
    const Spooler::Handle again = spooler->OpenPrinterByName(now);
    if (again == nullptr) {
        const PrintFault named = SpoolerErrorFault(spooler->LastError());
        return named == PrintFault::JobRefused ? PrintFault::NoDefaultPrinter : named;
    }
    const std::optional<PrinterInfo> seen = spooler->GetPrinterInfo(again);
    spooler->ClosePrinter(again);
    return seen ? PrinterStateFault(seen->status, seen->attributes) : PrintFault::None;
}

} // namespace zimbro

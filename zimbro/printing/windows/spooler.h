#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QPaintDevice;

namespace zimbro {

// A Windows error code, as GetLastError gives it.
using SpoolerError = std::uint32_t;

// A printer as the spooler keeps it (PRINTER_INFO_2): its status and attributes, and its default
// settings, opaque here, from which its device context is made.
struct PrinterInfo {
    std::uint32_t status = 0;
    std::uint32_t attributes = 0;
    std::shared_ptr<const void> settings;
};

// The calls one job makes to the Windows spooler and to its printer's device context, one for one, so
// that a test can stand in for the spooler. Any call may block for as long as the spooler likes. A call
// that fails leaves its error for LastError, on the thread that made it. Handles are the spooler's own;
// null is none.
class Spooler {
public:
    using Handle = void*;

    virtual ~Spooler() = default;
    // GetDefaultPrinter: empty when no default printer is chosen.
    virtual std::wstring DefaultPrinterName() = 0;
    // OpenPrinter: null when refused.
    virtual Handle OpenPrinterByName(const std::wstring& name) = 0;
    virtual void ClosePrinter(Handle printer) = 0;
    // GetPrinter at level 2: empty when refused.
    virtual std::optional<PrinterInfo> GetPrinterInfo(Handle printer) = 0;
    // CreateDC of the printer with its settings: null when refused.
    virtual Handle CreatePrinterDC(const std::wstring& name, const PrinterInfo& info) = 0;
    virtual void DeleteDC(Handle dc) = 0;
    // StartDoc: the job's number in the printer's queue, 0 or less when refused.
    virtual int StartDocTitled(Handle dc, const std::wstring& title) = 0;
    // StartPage, EndPage, EndDoc, AbortDoc: more than 0 when done.
    virtual int StartPage(Handle dc) = 0;
    virtual int EndPage(Handle dc) = 0;
    virtual int EndDoc(Handle dc) = 0;
    virtual int AbortDoc(Handle dc) = 0;
    // SetJob with JOB_CONTROL_DELETE: false when refused.
    virtual bool DeleteJob(Handle printer, int jobId) = 0;
    // GetLastError.
    virtual SpoolerError LastError() = 0;
    // The page of a device context that StartPage began, for the painter; null when there is none.
    virtual std::unique_ptr<QPaintDevice> Page(Handle dc) = 0;
    // Windows' own words for an error; empty when it has none.
    virtual QString Message(SpoolerError error) = 0;
};

} // namespace zimbro

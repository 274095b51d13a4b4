// The Windows spooler itself behind the job's seam, and the default printer's job through it.
#include "default_printer.h"
#include "gdi_page.h"
#include "spooler_faults.h"
#include "windows_print_job.h"

#include <vector>

#include <winspool.h>

namespace zimbro {

namespace {

namespace codes = spooler_codes;
// The codes are written out by value in spooler_faults.h. Here, where Windows' own headers are at
// hand, a value that differs from theirs stops the build.
static_assert(codes::AccessDenied == ERROR_ACCESS_DENIED && codes::InvalidHandle == ERROR_INVALID_HANDLE &&
              codes::NotReady == ERROR_NOT_READY && codes::OutOfPaper == ERROR_OUT_OF_PAPER &&
              codes::PrintQueueFull == ERROR_PRINTQ_FULL && codes::InvalidParameter == ERROR_INVALID_PARAMETER &&
              codes::ServiceNotActive == ERROR_SERVICE_NOT_ACTIVE &&
              codes::ServerUnavailable == RPC_S_SERVER_UNAVAILABLE && codes::CallFailed == RPC_S_CALL_FAILED &&
              codes::InvalidPrinterName == ERROR_INVALID_PRINTER_NAME &&
              codes::PrinterDeleted == ERROR_PRINTER_DELETED && codes::PrinterNotFound == ERROR_PRINTER_NOT_FOUND);
// The same check for the state bits: a wrong mask would make no call fail, only name the wrong
// cause.
static_assert(
    codes::Paused == PRINTER_STATUS_PAUSED && codes::Error == PRINTER_STATUS_ERROR &&
    codes::PendingDeletion == PRINTER_STATUS_PENDING_DELETION && codes::PaperJam == PRINTER_STATUS_PAPER_JAM &&
    codes::PaperOut == PRINTER_STATUS_PAPER_OUT && codes::PaperProblem == PRINTER_STATUS_PAPER_PROBLEM &&
    codes::Offline == PRINTER_STATUS_OFFLINE && codes::OutputBinFull == PRINTER_STATUS_OUTPUT_BIN_FULL &&
    codes::NotAvailable == PRINTER_STATUS_NOT_AVAILABLE && codes::NoToner == PRINTER_STATUS_NO_TONER &&
    codes::PagePunt == PRINTER_STATUS_PAGE_PUNT && codes::UserIntervention == PRINTER_STATUS_USER_INTERVENTION &&
    codes::OutOfMemory == PRINTER_STATUS_OUT_OF_MEMORY && codes::DoorOpen == PRINTER_STATUS_DOOR_OPEN &&
    codes::ServerUnknown == PRINTER_STATUS_SERVER_UNKNOWN && codes::WorkOffline == PRINTER_ATTRIBUTE_WORK_OFFLINE);

// The seam passes handles as void*, which C++ does not turn into an HDC without a cast.
HDC Dc(Spooler::Handle dc)
{
    return static_cast<HDC>(dc);
}

// Holds no state of its own, so nothing here needs a lock. The leading :: picks the Windows
// function where a method has the same name; without it the method would be found instead.
class WindowsSpooler final : public Spooler {
public:
    std::wstring DefaultPrinterName() override
    {
        DWORD size = 0;
        // Called without a buffer, this only reports the size needed, in characters: 7 for a name
        // of 6. With no default printer the size stays 0.
        GetDefaultPrinterW(nullptr, &size);
        std::wstring name(size, L'\0');
        // The second call can fail as well, for instance when the default printer has changed to
        // one with a longer name.
        if (size == 0 || !GetDefaultPrinterW(name.data(), &size))
            return {};
        name.resize(size - 1); // the size counts the closing zero
        return name;
    }
    Handle OpenPrinterByName(const std::wstring& name) override
    {
        HANDLE opened = nullptr;
        // A copy, because OpenPrinterW takes a pointer to characters that are not const.
        std::wstring named = name;
        return OpenPrinterW(named.data(), &opened, nullptr) ? opened : nullptr;
    }
    void ClosePrinter(Handle printer) override { ::ClosePrinter(printer); }
    // The settings are the whole PRINTER_INFO_2W, which holds the DEVMODEW they point into.
    std::optional<PrinterInfo> GetPrinterInfo(Handle printer) override
    {
        DWORD size = 0;
        // Asks for the size only, this time in bytes; the strings and settings the structure
        // points to are counted in.
        GetPrinterW(printer, 2, nullptr, 0, &size);
        // Shared, so that the buffer can live on in the settings handed out below.
        auto buffer = std::make_shared<std::vector<BYTE>>(size);
        if (size == 0 || !GetPrinterW(printer, 2, buffer->data(), size, &size))
            return std::nullopt;
        // The pointers in the structure lead into this same buffer, so its bytes must stay where
        // they are for as long as the structure is used.
        const auto& read = *reinterpret_cast<const PRINTER_INFO_2W*>(buffer->data());
        // This shared pointer points at the structure but owns the buffer, which is freed with the
        // last copy of the settings.
        return PrinterInfo{read.Status, read.Attributes, std::shared_ptr<const void>(buffer, &read)};
    }
    Handle CreatePrinterDC(const std::wstring& name, const PrinterInfo& info) override
    {
        // Casts back to the type GetPrinterInfo stored. A PrinterInfo without settings passes a
        // null DEVMODEW, and the driver then uses its defaults.
        const auto* read = static_cast<const PRINTER_INFO_2W*>(info.settings.get());
        return CreateDCW(L"WINSPOOL", name.c_str(), nullptr, read != nullptr ? read->pDevMode : nullptr);
    }
    void DeleteDC(Handle dc) override { ::DeleteDC(Dc(dc)); }
    int StartDocTitled(Handle dc, const std::wstring& title) override
    {
        // The zeroed fields matter: with no output name the document goes to the context's printer
        // and not to a file.
        DOCINFOW document{};
        document.cbSize = sizeof document;
        document.lpszDocName = title.c_str();
        return StartDocW(Dc(dc), &document);
    }
    int StartPage(Handle dc) override { return ::StartPage(Dc(dc)); }
    int EndPage(Handle dc) override { return ::EndPage(Dc(dc)); }
    int EndDoc(Handle dc) override { return ::EndDoc(Dc(dc)); }
    int AbortDoc(Handle dc) override { return ::AbortDoc(Dc(dc)); }
    bool DeleteJob(Handle printer, int jobId) override
    {
        // Level 0 with no data, as only the command is meant and the job's other settings stay as
        // they are.
        return SetJobW(printer, static_cast<DWORD>(jobId), 0, nullptr, JOB_CONTROL_DELETE) != 0;
    }
    // Must be asked right after the call that failed, since another Windows call may overwrite the
    // code.
    SpoolerError LastError() override { return GetLastError(); }
    // The page only borrows the context, so it has to go before DeleteDC; SpoolerTalk drops it at
    // the end of the painting step.
    std::unique_ptr<QPaintDevice> Page(Handle dc) override { return std::make_unique<GdiPage>(Dc(dc)); }
    // In Russian where Windows has the words, else in its own language.
    QString Message(SpoolerError error) override
    {
        for (const DWORD language : {DWORD{MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT)}, DWORD{0}}) {
            wchar_t* text = nullptr;
            // Windows allocates the buffer and writes its address into text, hence the cast.
            // Inserts such as %1 are left as they stand, because there are no arguments to fill
            // them. On failure the length is 0 and text stays null, so the message is empty and
            // the next language is tried.
            const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                nullptr, error, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
            // System messages end with a line break, which trimming removes.
            QString message = QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed();
            // Freed before the return, as the QString holds its own copy.
            LocalFree(text);
            if (!message.isEmpty())
                return message;
        }
        return {};
    }
};

} // namespace

// Each job gets a spooler object of its own, shared with the talk, so a thread left behind in a
// call still has it. Which printer is the default is asked only once the job runs.
std::shared_ptr<PrintJob> OpenDefaultPrinter(const QString& documentName)
{
    return OpenSpoolerJob(documentName, std::make_shared<WindowsSpooler>());
}

} // namespace zimbro

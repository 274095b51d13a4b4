#include "windows_print_job.h"

#include "default_printer.h"
#include "job_fate.h"
#include "print_timings.h"

#include <QPaintEngine>

#include <atomic>
#include <limits>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <winspool.h>

namespace zimbro {

namespace {

class GdiEngine final : public QPaintEngine {
public:
    explicit GdiEngine(HDC dc)
        : dc(dc)
    {
    }

    // The job starts and ends the page; a painter ends well when everything it drew reached the device.
    bool begin(QPaintDevice* /*device*/) override
    {
        failed = false;
        return true;
    }
    bool end() override { return !failed; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state().testFlag(DirtyTransform))
            transform = state.transform();
        if (state.state().testFlag(DirtyPen))
            textColour = state.pen().color();
    }
    void drawTextItem(const QPointF& point, const QTextItem& item) override;
    void drawPath(const QPainterPath& /*path*/) override { failed = true; }
    void drawPolygon(const QPointF* /*points*/, int /*pointCount*/, PolygonDrawMode /*mode*/) override
    {
        failed = true;
    }
    void drawPixmap(const QRectF& /*target*/, const QPixmap& /*pixmap*/, const QRectF& /*source*/) override
    {
        failed = true;
    }
    Type type() const override { return User; }

private:
    HFONT CreateGdiFont(const QFont& font) const;

    HDC dc;
    QTransform transform;
    QColor textColour;
    bool failed = false;
};

constexpr double pointsPerInch = 72;

// The font at its size in points, as the device's own units measure them.
HFONT GdiEngine::CreateGdiFont(const QFont& font) const
{
    const int height = font.pixelSize() > 0 ? font.pixelSize()
                                            : qRound(font.pointSizeF() * GetDeviceCaps(dc, LOGPIXELSY) / pointsPerInch);
    const std::wstring family = font.family().toStdWString();
    // Qt's weights are the scale GDI counts in: 400 normal, 700 bold.
    return CreateFontW(-height, 0, 0, 0, font.weight(), font.italic(), font.underline(), font.strikeOut(),
        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
        family.c_str());
}

void GdiEngine::drawTextItem(const QPointF& point, const QTextItem& item)
{
    const HFONT font = CreateGdiFont(item.font());
    const HGDIOBJ previous = SelectObject(dc, font);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(textColour.red(), textColour.green(), textColour.blue()));
    const QPoint at = transform.map(point).toPoint();
    const std::wstring text = item.text().toStdWString();
    if (font == nullptr ||
        !ExtTextOutW(dc, at.x(), at.y(), 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr))
        failed = true;
    SelectObject(dc, previous);
    DeleteObject(font);
}

struct PrinterCloser {
    void operator()(HANDLE printer) const { ClosePrinter(printer); }
};
using PrinterHandle = std::unique_ptr<void, PrinterCloser>;

struct DcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
using PrinterDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;

// The name of the printer Windows prints to by default; empty when none is chosen.
std::wstring DefaultPrinterName()
{
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    std::wstring name(size, L'\0');
    if (size == 0 || !GetDefaultPrinterW(name.data(), &size))
        return {};
    name.resize(size - 1); // the size counts the closing zero
    return name;
}

// The printer's state and default settings, a PRINTER_INFO_2W; empty when the spooler gives none.
std::vector<BYTE> PrinterInfo(HANDLE printer)
{
    DWORD size = 0;
    GetPrinterW(printer, 2, nullptr, 0, &size);
    std::vector<BYTE> info(size);
    if (size == 0 || !GetPrinterW(printer, 2, info.data(), size, &size))
        return {};
    return info;
}

// Windows' own words for an error, in Russian where Windows has them, else in its own language.
QString SystemMessage(DWORD error)
{
    for (const DWORD language : {DWORD{MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT)}, DWORD{0}}) {
        wchar_t* text = nullptr;
        const DWORD length =
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                nullptr, error, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        QString message = QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed();
        LocalFree(text);
        if (!message.isEmpty())
            return message;
    }
    return {};
}

// One job's talk with the spooler. A spooler call may block for as long as the spooler likes, and
// none can be stopped: the talk runs on a thread of its own, which the job owns.
class SpoolerTalk final : public SteppedJob {
public:
    explicit SpoolerTalk(const QString& documentName)
        : title(documentName.toStdWString())
    {
    }

private:
    std::vector<Step> Steps(const PaintReport& paintReport) override
    {
        return {{Stage::Nothing, [this] { return FindPrinter(); }}, {Stage::Nothing, [this] { return OpenPage(); }},
            {Stage::Requested, [this] { return StartDocument(); }},
            {Stage::Numbered, [this, &paintReport] { return PaintPage(paintReport); }},
            {Stage::Delivered, [this] { return EndDocument(); }}};
    }
    Cancel CancelWhatWasSent(Stage reached, const KeepGoing& keepGoing) override;

    PrintAnswer FindPrinter();
    PrintAnswer OpenPage();
    PrintAnswer StartDocument();
    PrintAnswer PaintPage(const PaintReport& paintReport);
    PrintAnswer EndDocument();
    PrintAnswer Failure(DWORD error) const;
    PrintFault LookAgain() const;

    const std::wstring title;
    std::wstring name;
    PrinterHandle printer;
    std::vector<BYTE> info;
    PrinterDc dc;
    int jobId = 0;
    bool documentOpen = false;
};

// The default printer, and what the spooler says against printing on it now.
PrintAnswer SpoolerTalk::FindPrinter()
{
    name = DefaultPrinterName();
    if (name.empty())
        return {PrintFault::NoDefaultPrinter, {}};
    HANDLE opened = nullptr;
    if (!OpenPrinterW(name.data(), &opened, nullptr))
        return Failure(GetLastError());
    printer.reset(opened);
    info = PrinterInfo(printer.get());
    if (info.empty())
        return Failure(GetLastError());
    const auto& state = *reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    return {PrinterStateFault(state.Status, state.Attributes), {}};
}

PrintAnswer SpoolerTalk::OpenPage()
{
    const auto& state = *reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    dc.reset(CreateDCW(L"WINSPOOL", name.c_str(), nullptr, state.pDevMode));
    return dc ? PrintAnswer{} : Failure(GetLastError());
}

PrintAnswer SpoolerTalk::StartDocument()
{
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = title.c_str();
    jobId = StartDocW(dc.get(), &document);
    if (jobId <= 0)
        return Failure(GetLastError());
    documentOpen = true;
    return {};
}

// One page; the painter draws on this same thread.
PrintAnswer SpoolerTalk::PaintPage(const PaintReport& paintReport)
{
    if (StartPage(dc.get()) <= 0)
        return Failure(GetLastError());
    bool painted = false;
    {
        GdiPage page(dc.get());
        painted = paintReport(page);
    }
    if (!painted)
        return {PrintFault::PageFailed, {}};
    return EndPage(dc.get()) > 0 ? PrintAnswer{} : Failure(GetLastError());
}

// Once the spooler has it all, it is the printer's.
PrintAnswer SpoolerTalk::EndDocument()
{
    documentOpen = false;
    return EndDoc(dc.get()) > 0 ? PrintAnswer{} : Failure(GetLastError());
}

// A document still open is dropped whole; one the spooler has is deleted from its queue, unless it is
// gone from there already, printed.
Cancel SpoolerTalk::CancelWhatWasSent(Stage /*reached*/, const KeepGoing& /*keepGoing*/)
{
    if (documentOpen) {
        documentOpen = false;
        return AbortDoc(dc.get()) > 0 ? Cancel::Done : Cancel::Unknown;
    }
    if (jobId <= 0)
        return Cancel::Done;
    if (SetJobW(printer.get(), static_cast<DWORD>(jobId), 0, nullptr, JOB_CONTROL_DELETE) != 0)
        return Cancel::Done;
    return GetLastError() == ERROR_INVALID_PARAMETER ? Cancel::TooLate : Cancel::Unknown;
}

// The cause a Windows error names, as the CUPS back end names it. An error in general words is no cause
// yet: the default printer, looked at again, may tell why; else the spooler refused, in its own words.
PrintAnswer SpoolerTalk::Failure(DWORD error) const
{
    if (const PrintFault named = SpoolerErrorFault(error); named != PrintFault::JobRefused)
        return {named, {}};
    if (const PrintFault seen = LookAgain(); seen != PrintFault::None)
        return {seen, {}};
    return {PrintFault::JobRefused, SystemMessage(error)};
}

// What the spooler says of the default printer now; once the job is given up, only that the server was
// not waited for.
PrintFault SpoolerTalk::LookAgain() const
{
    if (IsAbandoned())
        return PrintFault::ServerSilent;
    std::wstring now = DefaultPrinterName();
    if (now.empty())
        return PrintFault::NoDefaultPrinter;
    HANDLE opened = nullptr;
    if (!OpenPrinterW(now.data(), &opened, nullptr)) {
        const PrintFault named = SpoolerErrorFault(GetLastError());
        return named == PrintFault::JobRefused ? PrintFault::NoDefaultPrinter : named;
    }
    const PrinterHandle again(opened);
    const std::vector<BYTE> seen = PrinterInfo(again.get());
    if (seen.empty())
        return PrintFault::None;
    const auto& state = *reinterpret_cast<const PRINTER_INFO_2W*>(seen.data());
    return PrinterStateFault(state.Status, state.Attributes);
}

// The talk on a thread of the job's own, which the job waits for before it goes: a thread still in the
// spooler when the wait is over goes on alone, and, given up, paints nothing more.
class WindowsPrintJob final : public PrintJob {
public:
    explicit WindowsPrintJob(const QString& documentName)
        : talk(std::make_shared<SpoolerTalk>(documentName))
        , state(std::make_shared<Shared>())
    {
    }
    ~WindowsPrintJob() override
    {
        if (!spooler.joinable())
            return;
        std::unique_lock lock(state->mutex);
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

    PrintAnswer Print(const PaintReport& paintReport) override
    {
        spooler = std::thread([talk = talk, state = state, paintReport] {
            const PrintAnswer answer = talk->Print(paintReport);
            const std::lock_guard lock(state->mutex);
            state->answer = answer;
            state->talkEnded = true;
            state->changed.notify_all();
        });
        std::unique_lock lock(state->mutex);
        state->changed.wait(lock, [this] { return state->answer || state->givenUp; });
        if (state->changed.wait_until(lock, state->giveUpEnds, [this] { return state->answer.has_value(); }))
            return *state->answer;
        return talk->Overdue();
    }
    bool Abandon() override
    {
        const bool abandoned = talk->Abandon();
        const std::lock_guard lock(state->mutex);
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
        while (!state->talkEnded && programRuns())
            state->changed.wait_for(lock, print_timings::LookInterval);
        const bool ended = state->talkEnded;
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

PrintFault PrinterStateFault(DWORD status, DWORD attributes)
{
    constexpr DWORD inError = PRINTER_STATUS_ERROR | PRINTER_STATUS_PAPER_JAM | PRINTER_STATUS_PAPER_OUT |
                              PRINTER_STATUS_PAPER_PROBLEM | PRINTER_STATUS_OUTPUT_BIN_FULL | PRINTER_STATUS_NO_TONER |
                              PRINTER_STATUS_PAGE_PUNT | PRINTER_STATUS_USER_INTERVENTION |
                              PRINTER_STATUS_OUT_OF_MEMORY | PRINTER_STATUS_DOOR_OPEN;
    constexpr DWORD offline = PRINTER_STATUS_OFFLINE | PRINTER_STATUS_NOT_AVAILABLE | PRINTER_STATUS_SERVER_UNKNOWN;
    if ((status & PRINTER_STATUS_PAUSED) != 0)
        return PrintFault::PrinterStopped;
    if ((status & PRINTER_STATUS_PENDING_DELETION) != 0)
        return PrintFault::PrinterRejecting;
    if ((status & offline) != 0 || (attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) != 0)
        return PrintFault::PrinterOffline;
    if ((status & inError) != 0)
        return PrintFault::PrinterInError;
    return PrintFault::None;
}

GdiPage::GdiPage(HDC dc)
    : dc(dc)
    , engine(std::make_unique<GdiEngine>(dc))
{
}

GdiPage::~GdiPage() = default;

QPaintEngine* GdiPage::paintEngine() const
{
    return engine.get();
}

int GdiPage::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return GetDeviceCaps(dc, HORZRES);
    case PdmHeight: return GetDeviceCaps(dc, VERTRES);
    case PdmWidthMM: return GetDeviceCaps(dc, HORZSIZE);
    case PdmHeightMM: return GetDeviceCaps(dc, VERTSIZE);
    case PdmDpiX:
    case PdmPhysicalDpiX: return GetDeviceCaps(dc, LOGPIXELSX);
    case PdmDpiY:
    case PdmPhysicalDpiY: return GetDeviceCaps(dc, LOGPIXELSY);
    case PdmDepth: return GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    case PdmNumColors: return std::numeric_limits<int>::max();
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: break; // Qt 6.8's PdmDevicePixelRatioF_EncodedA/B, and later ones: the base answers
    }
    return QPaintDevice::metric(metric);
}

PrintFault SpoolerErrorFault(DWORD error)
{
    switch (error) {
    case ERROR_INVALID_PRINTER_NAME:
    case ERROR_PRINTER_DELETED:
    case ERROR_PRINTER_NOT_FOUND: return PrintFault::NoDefaultPrinter;
    case RPC_S_SERVER_UNAVAILABLE:
    case RPC_S_CALL_FAILED:
    case ERROR_SERVICE_NOT_ACTIVE: return PrintFault::ServerUnreachable;
    case ERROR_NOT_READY: return PrintFault::PrinterOffline;
    case ERROR_OUT_OF_PAPER: return PrintFault::PrinterInError;
    case ERROR_PRINTQ_FULL: return PrintFault::PrinterRejecting;
    default: return PrintFault::JobRefused;
    }
}

std::shared_ptr<PrintJob> OpenDefaultPrinter(const QString& documentName)
{
    return std::make_shared<WindowsPrintJob>(documentName);
}

} // namespace zimbro

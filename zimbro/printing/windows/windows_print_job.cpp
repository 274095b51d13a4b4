#include "windows_print_job.h"

#include "default_printer.h"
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

// Windows' own words for an error, in the user's language.
QString SystemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed();
    LocalFree(text);
    return message;
}

// One job's talk with the spooler, on a thread of its own, since a spooler call may block for as long
// as the spooler likes: whoever waits for the answer can stop waiting once the job is given up.
class SpoolerTalk {
public:
    explicit SpoolerTalk(const QString& documentName)
        : title(documentName.toStdWString())
    {
    }

    PrintAnswer Print(const PaintReport& paintReport);
    void Tell(const PrintAnswer& told);
    PrintAnswer Await();
    bool Abandon();

private:
    PrintAnswer Spool(HANDLE printer, HDC dc, const PaintReport& paintReport);
    bool IsAbandoned() const { return fate == Fate::Abandoned; }
    PrintAnswer Answer(PrintFault fault) const;
    PrintAnswer Refusal(DWORD error) const;

    const std::wstring title;
    // Decided once, by whichever comes first: the spooler taking the job, or the form giving it up.
    enum class Fate { Open, Taken, Abandoned };
    std::atomic<Fate> fate = Fate::Open;
    // Set once the whole document is on its way to the spooler, which may take it at any moment.
    std::atomic<bool> handedOver = false;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<PrintAnswer> answer;
};

PrintAnswer SpoolerTalk::Print(const PaintReport& paintReport)
{
    std::wstring name = DefaultPrinterName();
    if (name.empty())
        return Answer(PrintFault::NoDefaultPrinter);
    HANDLE opened = nullptr;
    if (!OpenPrinterW(name.data(), &opened, nullptr)) {
        // The spooler's service is not running; otherwise the default names a printer that is gone.
        const bool noSpooler = GetLastError() == RPC_S_SERVER_UNAVAILABLE;
        return Answer(noSpooler ? PrintFault::ServerUnreachable : PrintFault::NoDefaultPrinter);
    }
    const PrinterHandle printer(opened);
    const std::vector<BYTE> info = PrinterInfo(printer.get());
    if (info.empty())
        return Refusal(GetLastError());
    const auto& state = *reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    if (const PrintFault fault = PrinterStateFault(state.Status, state.Attributes); fault != PrintFault::None)
        return Answer(fault);
    const PrinterDc dc(CreateDCW(L"WINSPOOL", name.c_str(), nullptr, state.pDevMode));
    if (!dc)
        return Refusal(GetLastError());
    return Spool(printer.get(), dc.get(), paintReport);
}

// One page in one document; once the spooler has it all, it is the printer's.
PrintAnswer SpoolerTalk::Spool(HANDLE printer, HDC dc, const PaintReport& paintReport)
{
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = title.c_str();
    const int jobId = StartDocW(dc, &document);
    if (jobId <= 0)
        return Refusal(GetLastError());
    if (StartPage(dc) <= 0) {
        const DWORD error = GetLastError();
        AbortDoc(dc);
        return Refusal(error);
    }
    bool painted = false;
    {
        GdiPage page(dc);
        painted = paintReport(page);
    }
    if (!painted || IsAbandoned()) {
        AbortDoc(dc);
        return Answer(PrintFault::PageFailed);
    }
    if (EndPage(dc) <= 0) {
        const DWORD error = GetLastError();
        AbortDoc(dc);
        return Refusal(error);
    }
    handedOver = true;
    if (EndDoc(dc) <= 0)
        return Refusal(GetLastError());
    Fate open = Fate::Open;
    if (fate.compare_exchange_strong(open, Fate::Taken))
        return {};
    // Given up while the spooler took its time: the job the user was told did not print must not.
    const bool deleted = SetJobW(printer, static_cast<DWORD>(jobId), 0, nullptr, JOB_CONTROL_DELETE) != 0;
    return {deleted ? PrintFault::ServerSilent : PrintFault::FateUnknown, {}};
}

void SpoolerTalk::Tell(const PrintAnswer& told)
{
    {
        const std::lock_guard lock(mutex);
        answer = told;
    }
    changed.notify_all();
}

// The spooler's answer; once the job is given up, no later than the cancel limit after that.
PrintAnswer SpoolerTalk::Await()
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return answer || IsAbandoned(); });
    if (changed.wait_for(lock, print_timings::CancelLimit, [this] { return answer.has_value(); }))
        return *answer;
    // Still stuck in the spooler: once it comes back, the job is deleted, if it can be.
    return {handedOver ? PrintFault::FateUnknown : PrintFault::ServerSilent, {}};
}

bool SpoolerTalk::Abandon()
{
    Fate open = Fate::Open;
    const bool abandoned = fate.compare_exchange_strong(open, Fate::Abandoned) || open == Fate::Abandoned;
    {
        const std::lock_guard lock(mutex); // so that Await cannot miss it between its look and its wait
    }
    changed.notify_all();
    return abandoned;
}

// Whatever came of it, a spooler that the form gave up on is reported as silent.
PrintAnswer SpoolerTalk::Answer(PrintFault fault) const
{
    return {IsAbandoned() ? PrintFault::ServerSilent : fault, {}};
}

PrintAnswer SpoolerTalk::Refusal(DWORD error) const
{
    if (IsAbandoned())
        return Answer(PrintFault::JobRefused);
    return {PrintFault::JobRefused, SystemMessage(error)};
}

class WindowsPrintJob final : public PrintJob {
public:
    explicit WindowsPrintJob(const QString& documentName)
        : talk(std::make_shared<SpoolerTalk>(documentName))
    {
    }

    // The talk goes on without this job if it outlasts the wait; the page is painted on its thread.
    PrintAnswer Print(const PaintReport& paintReport) override
    {
        std::thread([talk = talk, paintReport] { talk->Tell(talk->Print(paintReport)); }).detach();
        return talk->Await();
    }
    bool Abandon() override { return talk->Abandon(); }

private:
    std::shared_ptr<SpoolerTalk> talk;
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
    }
    return QPaintDevice::metric(metric);
}

std::shared_ptr<PrintJob> OpenDefaultPrinter(const QString& documentName)
{
    return std::make_shared<WindowsPrintJob>(documentName);
}

} // namespace zimbro

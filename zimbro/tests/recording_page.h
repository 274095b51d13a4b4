#pragma once

#include "form1.h"

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QString>

#include <vector>

// One text the printer wrote: its font as asked for and its baseline, in twips.
struct PrintedText {
    QString text;
    QFont font;
    QPointF baseline;
};

// What a RecordingPage saw, kept after the page itself is gone.
struct PageRecord {
    QString documentName;
    std::vector<PrintedText> texts;
    bool ended = false;
};

// A printer page that keeps the texts painted on it instead of printing them.
// It has 1440 dots to the inch, so one device unit is one twip.
class RecordingPage final : public QPaintDevice {
public:
    RecordingPage(PageRecord& record, bool finishes)
        : engine(record, finishes)
    {
    }
    ~RecordingPage() override = default;

    QPaintEngine* paintEngine() const override { return &engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 11906; // A4
        case PdmHeight: return 16838;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 1440;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine final : public QPaintEngine {
    public:
        Engine(PageRecord& record, bool finishes)
            : QPaintEngine(AllFeatures)
            , record(record)
            , finishes(finishes)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override
        {
            record.ended = finishes;
            return finishes;
        }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // A line may reach the engine in several runs; runs on one baseline make one text.
        void drawTextItem(const QPointF& baseline, const QTextItem& item) override
        {
            if (!record.texts.empty() && record.texts.back().baseline.y() == baseline.y())
                record.texts.back().text += item.text();
            else
                record.texts.push_back({item.text(), item.font(), baseline});
        }
        Type type() const override { return User; }

    private:
        PageRecord& record;
        bool finishes;
    };

    mutable Engine engine;
};

// A print job whose server answers at once, as told: prepared before the page is painted, sent after.
class RecordingJob final : public zimbro::PrintJob {
public:
    RecordingJob(PageRecord& record, bool pageFinishes, zimbro::PrintAnswer prepared = {},
        zimbro::PrintAnswer sent = {})
        : record(record)
        , pageFinishes(pageFinishes)
        , prepared(std::move(prepared))
        , sent(std::move(sent))
    {
    }
    zimbro::PrintAnswer Run(const zimbro::PaintReport& paintReport) override
    {
        if (prepared.fault != zimbro::PrintFault::None)
            return prepared;
        RecordingPage page(record, pageFinishes);
        return paintReport(page) ? sent : zimbro::PrintAnswer{zimbro::PrintFault::PageFailed, {}};
    }
    bool Abandon() override { return true; }

private:
    PageRecord& record;
    bool pageFinishes;
    zimbro::PrintAnswer prepared, sent;
};

// Runs the print at once, on the window's thread.
inline void RunAtOnce(QObject&, std::function<zimbro::PrintAnswer()> work,
    std::function<void(const zimbro::PrintAnswer&)> done)
{
    done(work());
}

// Form services whose printer hands out recording pages, each print filling record afresh.
inline zimbro::Form1Services RecordingPrinter(PageRecord& record, bool pagesFinish = true)
{
    zimbro::Form1Services services;
    services.openPrinter = [&record, pagesFinish](const QString& documentName) {
        record = {documentName, {}, false};
        return std::make_shared<RecordingJob>(record, pagesFinish);
    };
    services.background = RunAtOnce;
    return services;
}

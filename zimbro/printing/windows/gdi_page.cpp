/*
 * Turns what a QPainter draws on a page into GDI text calls on a device context. The painter asks
 * the page for its metrics and its engine; the engine keeps the transform and pen colour from
 * state updates and applies them when a text item arrives. A shape, a pixmap or text that GDI
 * refuses sets one flag, which makes the painter's end fail. Neither class deletes the device
 * context, so it must outlive the page.
 */
#include "gdi_page.h"

#include <QPaintEngine>

#include <limits>
#include <string>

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
        // Cleared for each painter, so that one failed painting does not fail the next on the same
        // page.
        failed = false;
        return true;
    }
    bool end() override { return !failed; }
    void updateState(const QPaintEngineState& state) override
    {
        // Only the parts flagged as changed are read; the others keep the value of an earlier
        // update.
        if (state.state().testFlag(DirtyTransform))
            transform = state.transform();
        if (state.state().testFlag(DirtyPen))
            textColour = state.pen().color();
    }
    void drawTextItem(const QPointF& point, const QTextItem& item) override;
    void drawPath(const QPainterPath& /*path*/) override { failed = true; }
    // Qt's base engine turns lines and rectangles into polygons or paths, so they fail the page
    // too.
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
    // A font set in points has a pixel size of -1 and is converted: 12 points at 600 dots per inch
    // give 12 * 600 / 72 = 100 units. The height is passed on negated, which GDI reads as the
    // height of the characters, not of the whole line cell.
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
    // The earlier font is kept to be selected again below: GDI does not delete a font that is
    // still selected.
    const HGDIOBJ previous = SelectObject(dc, font);
    // Qt gives the left end of the baseline, while GDI by default takes the top of the text.
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(textColour.red(), textColour.green(), textColour.blue()));
    // The device context knows nothing of the painter's transform, so the point is mapped here:
    // moved by (100, 50), the point (10, 20.6) becomes (110, 71).
    const QPoint at = transform.map(point).toPoint();
    const std::wstring text = item.text().toStdWString();
    if (font == nullptr ||
        !ExtTextOutW(dc, at.x(), at.y(), 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr))
        failed = true;
    SelectObject(dc, previous);
    DeleteObject(font);
}

} // namespace

GdiPage::GdiPage(HDC dc)
    : dc(dc)
    , engine(std::make_unique<GdiEngine>(dc))
{
}

// Defined here, where QPaintEngine is a complete type, as deleting the engine needs.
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
    // The same resolution sizes the fonts in CreateGdiFont, so layout and text agree.
    case PdmDpiX:
    case PdmPhysicalDpiX: return GetDeviceCaps(dc, LOGPIXELSX);
    case PdmDpiY:
    case PdmPhysicalDpiY: return GetDeviceCaps(dc, LOGPIXELSY);
    case PdmDepth: return GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    // A count worked out from the depth would overflow an int at 32 bits.
    case PdmNumColors: return std::numeric_limits<int>::max();
    case PdmDevicePixelRatio: return 1;
    // Qt divides this by the same scale, which gives a ratio of 1 again.
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: break; // Qt 6.8's PdmDevicePixelRatioF_EncodedA/B, and later ones: the base answers
    }
    return QPaintDevice::metric(metric);
}

} // namespace zimbro

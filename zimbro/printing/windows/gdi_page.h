#pragma once

#include <QPaintDevice>

#include <memory>

#include <windows.h>

namespace zimbro {

// A page of a GDI device context in the device's own units, from the top-left corner of its
// printable area. Text goes to the device as text, in the font the painter names at its size in
// points, so that the printer's driver lays it out and whoever reads the spooled page finds the
// words. The report writes text only: anything else fails the page rather than vanish from it.
class GdiPage final : public QPaintDevice {
public:
    explicit GdiPage(HDC dc);
    ~GdiPage() override;
    GdiPage(const GdiPage&) = delete;
    GdiPage& operator=(const GdiPage&) = delete;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    HDC dc;
    std::unique_ptr<QPaintEngine> engine;
};

} // namespace zimbro

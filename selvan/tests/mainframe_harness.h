#pragma once

#include "arch_checks.h"
#include "canvas.h"
#include "mathematics.h"
#include "sketch_plan.h"

#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace selvan {

// The controls start at y = 160; above them lies the sketch.
inline constexpr int SketchAreaHeight = 160;

// The decimal separator of the default locale, which the window reads afresh.
inline std::string Separator()
{
    return QLocale().decimalPoint().toStdString();
}

inline bool IsRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

inline bool AnyPixel(const QImage& image, QRect area, bool (*matches)(QRgb))
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (matches(image.pixel(x, y)))
                return true;
    return false;
}

// A shown main window whose message box only records the message, and
// optionally does something while the "box" is open.
struct MainFrameHarness {
    std::vector<std::string> Messages;
    std::function<void()> WhileMessageOpen;
    TMainFrame Frame{[this](const std::string& message) {
        Messages.push_back(message);
        if (WhileMessageOpen)
            WhileMessageOpen();
    }};

    MainFrameHarness()
    {
        Frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Frame));
    }

    template <typename Widget> Widget* Child(const char* name)
    {
        auto* widget = Frame.findChild<Widget*>(QLatin1String(name));
        if (!widget)
            qFatal("no child named %s", name);
        return widget;
    }

    QWidget* ClientArea() { return Child<QWidget>("ClientArea"); }

    // As the user does it: the list's choice raises its change handler.
    void Choose(const char* list, int item)
    {
        auto* combo = Child<QComboBox>(list);
        combo->setCurrentIndex(item);
        emit combo->activated(item);
    }

    void Calculate(const QString& first, const QString& second)
    {
        Child<QLineEdit>("edParam1")->setText(first);
        Child<QLineEdit>("edParam2")->setText(second);
        QTest::mouseClick(Child<QPushButton>("btnCalculate"), Qt::LeftButton);
    }

    // The sketch area above the controls must be exactly the sketch of `arch`
    // on the window's background, and show its red arch, however flat or tall.
    void CheckSketchOf(const ArchState& arch)
    {
        QWidget* area = ClientArea();
        const QRect sketchArea(0, 0, area->width(), SketchAreaHeight);
        // Without the sketch's image over it, whose focus frame a user who tabbed there sees too.
        QPixmap drawn(sketchArea.size() * area->devicePixelRatioF());
        drawn.setDevicePixelRatio(area->devicePixelRatioF());
        area->render(&drawn, {}, QRegion(sketchArea), QWidget::DrawWindowBackground);
        const QImage shown = drawn.toImage().convertToFormat(QImage::Format_RGB32);
        QPixmap expected(sketchArea.size());
        expected.fill(area->palette().color(QPalette::Button));
        {
            QPainter painter(&expected);
            painter.setFont(area->font());
            const SketchPlan plan = PlanSketch(arch, SketchLayout{},
                {.ClientWidth = area->width(), .FontHeight = QFontInfo(area->font()).pixelSize()}, Separator());
            ReplaySketch(painter, plan.Ops);
        }
        QVERIFY2(shown == expected.toImage().convertToFormat(QImage::Format_RGB32),
            "the sketch is not the one of the arch");
        QVERIFY2(AnyPixel(shown, shown.rect(), IsRed), "the sketch shows no arch");
    }

    QString Entry(const char* name) { return Child<QLineEdit>(name)->text(); }
    QString Result() { return Child<QLabel>("cpResult")->text(); }
};

inline const char* DefaultResult =
    "длина дуги = 579.56см\nвысота дуги = 125.00см\nпролет = 500.00см\nрадиус изгиба = 312.50см\n"
    "угол касательной = 53.13 гр.";

} // namespace selvan

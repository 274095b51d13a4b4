/*
 * Makes the sketch's place in the window a stop for the keyboard and an image for assistive
 * technology, through a factory registered by the first widget created.
 */
#include "sketch_image.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace selvan {
namespace {

QAccessibleInterface* AccessibleSketchFactory(const QString& /*className*/, QObject* object)
{
    auto* sketch = qobject_cast<SketchImage*>(object);
    return sketch ? new QAccessibleWidget(sketch, QAccessible::Graphic) : nullptr;
}

} // namespace

SketchImage::SketchImage(QWidget* parent)
    : QWidget(parent)
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(AccessibleSketchFactory);
        return true;
    }();
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SketchImage::paintEvent(QPaintEvent* /*event*/)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    // Must follow initFrom, which sets the whole widget's rectangle; a widget of 100 by 80 gets a
    // frame of 96 by 76.
    frame.rect = rect().adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

} // namespace selvan

#include "sketch_image.h"

#include <QAccessibleWidget>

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

} // namespace selvan

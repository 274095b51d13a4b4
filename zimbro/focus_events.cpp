#include "focus_events.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QPointer>

namespace zimbro {
namespace {

QAccessible::UpdateHandler handledBefore = nullptr;
QPointer<QObject> toldFocused;

void Pass(QAccessibleEvent* event);

bool Told(const QAccessibleEvent& event)
{
    switch (event.type()) {
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        // The keys have gone elsewhere already when the box they left loses its selection.
        return event.object() == toldFocused && event.object() == QApplication::focusWidget();
    case QAccessible::Focus: {
        // An item's focus comes only after its view's own.
        const auto* view = qobject_cast<const QAbstractItemView*>(event.object());
        if (view == nullptr || event.child() < 0 || view->window()->windowType() == Qt::Popup)
            return true;
        return toldFocused == view;
    }
    default: return true;
    }
}

void FocusFirst(QAccessibleEvent* event)
{
    if (!Told(*event))
        return;
    Pass(event);
    if (event->type() != QAccessible::Focus)
        return;
    toldFocused = event->object();
    auto* view = qobject_cast<QAbstractItemView*>(event->object());
    if (view == nullptr || event->child() >= 0 || !view->currentIndex().isValid())
        return;
    QAccessibleEvent item(view, QAccessible::Focus);
    item.setChild(view->currentIndex().row());
    Pass(&item);
}

// To the handler before this one or, where there was none, to the platform's bridge, which hears the
// events that no handler takes.
void Pass(QAccessibleEvent* event)
{
    if (handledBefore) {
        handledBefore(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(FocusFirst);
}

} // namespace

void InstallFocusFirst()
{
    [[maybe_unused]] static const bool installed = [] {
        handledBefore = QAccessible::installUpdateHandler(FocusFirst);
        return true;
    }();
}

} // namespace zimbro

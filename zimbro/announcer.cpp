#include "announcer.h"

#include <QAccessibleWidget>

namespace zimbro {
namespace {

// A notification whose value is what it said, so that the value change that carries the line
// to UI Automation finds a value behind it on AT-SPI too.
class AccessibleAnnouncer : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleAnnouncer(QWidget* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    // Only what it said: a widget without a name of its own would take its box's title.
    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(type);
    }

    QVariant currentValue() const override { return widget()->accessibleName(); }
    void setCurrentValue(const QVariant& /*value*/) override {}
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return {}; }
};

QAccessibleInterface* AccessibleAnnouncerFactory(const QString& /*className*/, QObject* object)
{
    auto* announcer = qobject_cast<Announcer*>(object);
    return announcer ? new AccessibleAnnouncer(announcer) : nullptr;
}

} // namespace

Announcer::Announcer(QWidget* parent)
    : QWidget(parent)
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(AccessibleAnnouncerFactory);
        return true;
    }();
    setObjectName(QStringLiteral("Announcer"));
    hide();
}

void Announcer::Announce(const QString& line)
{
    setAccessibleName(line);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt's own announcement, from the window that has the keys: AT-SPI's and UI Automation's alike.
    QAccessibleAnnouncementEvent said(window(), line);
    QAccessible::updateAccessibility(&said);
#else
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    QAccessibleValueChangeEvent said(this, line);
    QAccessible::updateAccessibility(&said);
#endif
}

} // namespace zimbro

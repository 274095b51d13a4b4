#pragma once

#include <QAccessible>
#include <QGuiApplication>
#include <QPointer>
#include <QString>
#include <QTest>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <vector>

// The accessibility events a program raises, as a screen reader's bridge would hear them. Qt raises none
// while no assistive technology listens, and the offscreen platform has none, so its accessibility is
// turned on here; each event is recorded with what it carries. Listen() comes before the first window,
// so that a program's own handler of the events, installed with its window, hands them on to this one.
struct HeardEvent {
    QAccessible::Event type;
    QPointer<QObject> object;
    int child;
    QString carried; // a value's new value, an inserted or removed text, else the object's name
};

class HeardEvents {
public:
    static void Listen()
    {
        QPlatformAccessibility* accessibility = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY2(accessibility, "the platform has no accessibility");
        accessibility->setActive(true);
        QAccessible::installUpdateHandler(Record);
        QVERIFY(QAccessible::isActive());
    }

    static void Clear() { All().clear(); }
    static const std::vector<HeardEvent>& Heard() { return All(); }

    // What was heard of one object, of one kind of event, in order.
    static QStringList Carried(const QObject* object, QAccessible::Event type)
    {
        QStringList carried;
        for (const HeardEvent& event : All())
            if (event.object == object && event.type == type)
                carried << event.carried;
        return carried;
    }

private:
    static std::vector<HeardEvent>& All()
    {
        static std::vector<HeardEvent> heard;
        return heard;
    }

    static void Record(QAccessibleEvent* event)
    {
        QString carried;
        switch (event->type()) {
        case QAccessible::ValueChanged:
            carried = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
            break;
        case QAccessible::TextInserted:
            carried = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
            break;
        case QAccessible::TextRemoved: carried = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved(); break;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        case QAccessible::Announcement: carried = static_cast<QAccessibleAnnouncementEvent*>(event)->message(); break;
#endif
        case QAccessible::ObjectDestroyed:
            break; // sent from the object's destructor (Qt 6.11), when nothing of it may be asked any more
        default:
            if (QAccessibleInterface* accessible = event->accessibleInterface())
                carried = accessible->text(QAccessible::Name);
        }
        All().push_back({event->type(), event->object(), event->child(), carried});
    }
};

#pragma once

#include <QWidget>

namespace zimbro {

// Says one line to a screen reader without moving the focus. From Qt 6.8 on it is Qt's own
// announcement, polite, which both bridges carry. Before, it is an object that nobody sees,
// which assistive technology finds as a notification named by the last line said: over
// AT-SPI the notification shows, and Orca speaks a notification that shows; over UI
// Automation its value changes to the line, which Qt raises as a notification event that
// Narrator, NVDA and JAWS speak. Neither bridge of Qt 6.4 knows a politeness: Orca speaks
// at once, the UI Automation readers after what they are saying.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);

    void Announce(const QString& line);
};

} // namespace zimbro

#pragma once

#include "arch_checks.h"
#include "mathematics.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace selvan {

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

    QString Entry(const char* name) { return Child<QLineEdit>(name)->text(); }
    QString Result() { return Child<QLabel>("cpResult")->text(); }
};

inline const char* DefaultResult =
    "длина дуги = 579.56см\nвысота дуги = 125.00см\nпролет = 500.00см\nрадиус изгиба = 312.50см\n"
    "угол касательной = 53.13 гр.";

} // namespace selvan

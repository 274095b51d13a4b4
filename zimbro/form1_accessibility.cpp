#include "form1_accessibility.h"

#include "focus_events.h"
#include "form1.h"
#include "key_emulation.h"
#include "line_edit_accessibility.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace zimbro {
namespace {

// The program as assistive technology lists it: by the name it shows, not by the name the desktop
// knows it by (which must stay the program's file name, the menu entry's window class).
class DisplayNamedApplication : public QAccessibleApplication {
public:
    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name ? QGuiApplication::applicationDisplayName()
                                         : QAccessibleApplication::text(type);
    }
};

// The form speaks as a window, as every program's main window does, so that a screen reader
// announces its title; a plain widget would be an unnamed filler.
QAccessibleInterface* AccessibleForm(const QString& /*className*/, QObject* object)
{
    if (object == qApp)
        return new DisplayNamedApplication;
    auto* form = qobject_cast<Form1*>(object);
    return form ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

// A screen reader's edit goes into a box only where typing its characters would.
bool Typeable(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(),
        [](QChar character) { return PassesInputFilter(character.unicode()); });
}

} // namespace

void InstallFormAccessibility()
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(AccessibleForm);
        InstallLineEditAccessibility(Typeable);
        InstallFocusFirst();
        return true;
    }();
}

void DescribePicture(QLabel& picture, bool formulas)
{
    if (formulas) {
        picture.setAccessibleName(QStringLiteral("Формулы расчета"));
        picture.setAccessibleDescription(QStringLiteral(
            "Радиус по хорде и высоте: R = h / 2 + a² / (8 · h). "
            "Угол запила: t = a / (2 · h); γ = 90° − ½ · arcsin((t² − 1) / (t² + 1)), то есть γ = 45° + arctg(2 · h / "
            "a). "
            "Длина дуги: α = 2 · arcsin(a / (2 · R)); L = α · R, если h ≤ a / 2; L = (2π − α) · R, если h > a / 2. "
            "Гипотенуза: b = √((a / 2)² + h²). "
            "Заданы другие величины: a, b: h = √(b² − (a / 2)²); b, h: a = 2 · √(b² − h²); "
            "R, h: a = 2 · √(h · (2 · R − h)). "
            "α — центральный угол дуги, в радианах; γ в градусах: γ · 180 / π, π = 3,14159265. "
            "Все длины в миллиметрах."));
    } else {
        picture.setAccessibleName(QStringLiteral("Рисунок арки"));
        picture.setAccessibleDescription(QStringLiteral(
            "Арка из двух стоек и дуги: a — хорда дуги, h — высота дуги, b — гипотенуза, R — радиус дуги, L — длина "
            "дуги; на стыке стойки и дуги отмечен угол запила. При гибке к длине дуги L добавить по 20 см на каждую "
            "сторону."));
    }
}

QString Spoken(const QLineEdit& box)
{
    return box.accessibleName() + QLatin1Char(' ') + box.text() + QLatin1Char(' ') + box.accessibleDescription();
}

} // namespace zimbro

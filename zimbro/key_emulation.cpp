#include "key_emulation.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

namespace zimbro {

int TypedCharacter(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return enterCode;
    case Qt::Key_Backspace: return backspaceCode;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // moves the focus, as in every window
    case Qt::Key_Delete:  // the desktop may give it the text DEL, but it types nothing
        return 0;
    default: break;
    }
    // Copying changes no text; every other control combination counts as its control character.
    if (event.matches(QKeySequence::Copy))
        return 0;
    if (event.matches(QKeySequence::Paste))
        return pasteCode;
    if (event.modifiers().testFlag(Qt::ControlModifier) && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return event.key() - Qt::Key_A + 1;
    const QString text = event.text();
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

bool TypeInto(QLineEdit& box, const QKeyEvent& event, int KeyAscii)
{
    if (KeyAscii != backspaceCode || event.key() == Qt::Key_Backspace)
        return false;
    box.backspace();
    return true;
}

// Enter and keypad Enter press a focused button as Space does, so that the key
// that confirms elsewhere confirms here too; held down, the key presses it
// once, one press of the button per press of the key.
bool PressesButton(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !key.isAutoRepeat();
}

bool PassesInputFilter(int KeyAscii)
{
    return (KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == backspaceCode;
}

} // namespace zimbro

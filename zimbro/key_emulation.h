#pragma once

class QEvent;
class QKeyEvent;
class QLineEdit;

namespace zimbro {

// The form's boxes judge keys by the character code each types, as a key handler of the forms run time
// receives it, and its buttons take Enter as their own key.

inline constexpr int backspaceCode = 8;
inline constexpr int enterCode = 13;
inline constexpr int pasteCode = 22; // Ctrl+V

// The character code a key press types into a box, as a key handler judges it; 0 for keys that type
// none (arrows, Delete, Tab, Home, End) and for copying, which the box handles as usual. Ctrl with a
// letter types its control character: Ctrl+A 1, Ctrl+H 8 (backspace), Ctrl+M 13 (Enter) up to Ctrl+Z 26.
int TypedCharacter(const QKeyEvent& event);

// Gives the box the character a key handler let through. A key the box reads as that character goes on
// to the box (false); Ctrl+H, which types backspace but which the box would ignore, backspaces here (true).
bool TypeInto(QLineEdit& box, const QKeyEvent& event, int KeyAscii);

// Whether the key press is one that presses the focused button.
bool PressesButton(const QEvent& event);

// The digits and backspace, the only characters an input box lets in.
bool PassesInputFilter(int KeyAscii);

} // namespace zimbro

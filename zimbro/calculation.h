#pragma once

#include <functional>
#include <optional>
#include <string>

// The press of Zimbro's calculate button, free of any window: it reads the
// selected mode and the two typed texts, writes the four result texts and keeps
// the quantities for the printed report. Lengths are in millimetres.
namespace zimbro {

// Form-wide values kept between presses; empty at start, and an empty value
// counts as 0 wherever it is tested.
struct ModuleValues {
    std::optional<double> a, b, h, R, L;
};

// What the form holds: the selected index of List1 (-1 for none) and the box texts, UTF-8.
struct FormTexts {
    int ListIndex = -1;
    std::string Text1, Text2, Text3, Text4, Text5, Text6;
};

// What the press calls to show a message; the form shows it in a modal box with one OK
// button and returns once it is closed.
using MessageCallback = std::function<void(const std::string& text, const std::string& title)>;

// How a press ended, for the form's own bookkeeping (the printed report).
enum class PressOutcome {
    NothingToDo, // an input box was empty; the result boxes stand as they were
    Unreadable,  // a box held no whole number; nothing was stored
    Refused,     // the typed values were stored, then a check or the formulas refused them
    Calculated,  // all four result boxes and the module values were written
};

// Selects item 0 when nothing is selected, then, if both inputs hold text, runs
// the selected mode: 0 "a, h", 1 "a, b", 2 "b, h", 3 "R, h". A press refused
// or unreadable shows one message titled "Неверные данные" and empties the four
// result boxes; the typed values stay stored once both inputs read as numbers.
PressOutcome RunPress(FormTexts& form, ModuleValues& values, const MessageCallback& show);

// A typed whole number: ASCII digits, blanks around them allowed, leading zeros
// too; the nearest double to the number they spell. Empty when the text holds
// anything else or the number exceeds the double range.
std::optional<double> ReadWholeNumber(const std::string& text);

// A finite value rounded to a whole number, halves to the even neighbour, as
// plain decimal digits: every digit of the rounded double, no exponent, no
// separators, a minus sign only below zero.
std::string WholeNumberText(double value);

} // namespace zimbro

#include "calculation.h"

#include "arch_formulas.h"
#include "texts.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <variant>

namespace zimbro {

namespace {

// Everything one successful press writes: the module values its mode sets
// (the others left empty) and the texts of Text3 to Text6.
struct PressResult {
    ModuleValues values;
    std::array<double, 4> boxes;
};

// Cut angle in degrees, radius and arc length of the arch over chord a with height h.
struct Bend {
    double degrees, R, L;
};

Bend BendOf(double a, double h)
{
    const double degrees = Quotient(Product(ungle_a_h(a, h), 180.0), Pi);
    const double R = R_a_h(a, h);
    const double alpha = alpha_R_a(R, a);
    // Up to a half circle the arc is the smaller one over the chord.
    const double angle = a >= Product(2.0, h) ? alpha : Difference(FullTurn, alpha);
    return {degrees, R, Product(angle, R)};
}

double Hypotenuse(double a, double h)
{
    return SquareRoot(Sum(Square(Quotient(a, 2.0)), Square(h)));
}

PressResult SolveChordHeight(double a, double h)
{
    const Bend bend = BendOf(a, h);
    return {{.a = a, .b = std::nullopt, .h = h, .R = bend.R, .L = bend.L},
        {bend.degrees, bend.L, bend.R, Hypotenuse(a, h)}};
}

PressResult SolveChordHypotenuse(double a, double b)
{
    const double h = SquareRoot(Difference(Square(b), Square(Quotient(a, 2.0))));
    const Bend bend = BendOf(a, h);
    return {{.a = a, .b = b, .h = h, .R = bend.R, .L = bend.L}, {bend.degrees, bend.L, bend.R, h}};
}

PressResult SolveHypotenuseHeight(double b, double h)
{
    const double a = Product(SquareRoot(Difference(Square(b), Square(h))), 2.0);
    const Bend bend = BendOf(a, h);
    return {{.a = a, .b = b, .h = h, .R = bend.R, .L = bend.L}, {bend.degrees, bend.L, bend.R, a}};
}

// The typed radius only fixes the chord; the stored radius is the one computed back from it.
PressResult SolveRadiusHeight(double R, double h)
{
    const double a = Product(SquareRoot(Product(h, Difference(Product(2.0, R), h))), 2.0);
    const Bend bend = BendOf(a, h);
    const double b = Hypotenuse(a, h);
    return {{.a = a, .b = b, .h = h, .R = bend.R, .L = bend.L}, {bend.degrees, bend.L, a, b}};
}

// Each returns the message of the first check that refuses the pair, or nullptr.
// Twice an input of some 300 digits is beyond the double range: FormulaError.
const char* ChordHeightRefusal(double a, double h)
{
    if (a == 0)
        return texts::ChordZero;
    if (h == 0)
        return texts::HeightZero;
    return nullptr;
}

const char* ChordHypotenuseRefusal(double a, double b)
{
    if (a == 0)
        return texts::ChordZero;
    if (b == 0)
        return texts::HypotenuseZero;
    if (a == Product(2, b))
        return texts::ChordTwiceHypotenuse;
    if (a > Product(2, b))
        return texts::ChordOverTwiceHypotenuse;
    return nullptr;
}

const char* HypotenuseHeightRefusal(double b, double h)
{
    if (b == 0)
        return texts::HypotenuseZero;
    if (h == 0)
        return texts::HeightZero;
    if (b < h)
        return texts::HypotenuseUnderHeight;
    if (b == h)
        return texts::HypotenuseEqualsHeight;
    return nullptr;
}

const char* RadiusHeightRefusal(double R, double h)
{
    if (R == 0)
        return texts::RadiusZero;
    if (h == 0)
        return texts::HeightZeroGivenRadius;
    if (h > Product(2, R))
        return texts::HeightOverTwiceRadius;
    if (h == Product(2, R))
        return texts::HeightTwiceRadius;
    return nullptr;
}

using Slot = std::optional<double> ModuleValues::*;

struct Mode {
    const char* firstName; // the quantities Text1 and Text2 give
    const char* secondName;
    Slot firstSlot;
    Slot secondSlot;
    const char* (*refusal)(double first, double second);
    PressResult (*solve)(double first, double second);
};

// In the order of List1's items.
const std::array<Mode, 4> Modes{{
    {"a", "h", &ModuleValues::a, &ModuleValues::h, ChordHeightRefusal, SolveChordHeight},
    {"a", "b", &ModuleValues::a, &ModuleValues::b, ChordHypotenuseRefusal, SolveChordHypotenuse},
    {"b", "h", &ModuleValues::b, &ModuleValues::h, HypotenuseHeightRefusal, SolveHypotenuseHeight},
    {"R", "h", &ModuleValues::R, &ModuleValues::h, RadiusHeightRefusal, SolveRadiusHeight},
}};

// The text with its %1 replaced by value.
std::string Filled(std::string_view text, const char* value)
{
    const std::size_t at = text.find("%1");
    return std::string(text.substr(0, at)).append(value).append(text.substr(at + 2));
}

// Reads one input box; shows the refusal naming its quantity when the text is no whole number.
std::optional<double> ReadInput(const std::string& text, const char* quantity, const MessageCallback& show)
{
    std::optional<double> number = ReadWholeNumber(text);
    if (!number)
        show(Filled(texts::NotWholeNumber, quantity), texts::InvalidDataTitle);
    return number;
}

// The refusal of the pair, or every result of the press; computed before
// anything is written, so a failure leaves no half-done press.
std::variant<const char*, PressResult> Judge(const Mode& mode, double first, double second)
{
    try {
        if (const char* refusal = mode.refusal(first, second))
            return refusal;
        return mode.solve(first, second);
    } catch (const FormulaError&) {
        return texts::FormulaFailure;
    }
}

void Store(const ModuleValues& computed, ModuleValues& values)
{
    for (Slot slot : {&ModuleValues::a, &ModuleValues::b, &ModuleValues::h, &ModuleValues::R, &ModuleValues::L})
        if (computed.*slot)
            values.*slot = computed.*slot;
}

void Write(const std::array<double, 4>& boxes, FormTexts& form)
{
    form.Text3 = WholeNumberText(boxes[0]);
    form.Text4 = WholeNumberText(boxes[1]);
    form.Text5 = WholeNumberText(boxes[2]);
    form.Text6 = WholeNumberText(boxes[3]);
}

// The results shown belong to the last press that calculated; a refused press leaves none that
// would stand beside inputs they were not calculated from.
PressOutcome Refuse(PressOutcome outcome, FormTexts& form)
{
    for (std::string* box : {&form.Text3, &form.Text4, &form.Text5, &form.Text6})
        box->clear();
    return outcome;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

PressOutcome RunPress(FormTexts& form, ModuleValues& values, const MessageCallback& show)
{
    if (form.ListIndex == -1)
        form.ListIndex = 0;
    if (form.Text1.empty() || form.Text2.empty())
        return PressOutcome::NothingToDo;
    if (form.ListIndex < 0 || form.ListIndex >= static_cast<int>(Modes.size()))
        return PressOutcome::NothingToDo;
    const Mode& mode = Modes[static_cast<std::size_t>(form.ListIndex)];

    const std::optional<double> first = ReadInput(form.Text1, mode.firstName, show);
    if (!first)
        return Refuse(PressOutcome::Unreadable, form);
    const std::optional<double> second = ReadInput(form.Text2, mode.secondName, show);
    if (!second)
        return Refuse(PressOutcome::Unreadable, form);
    values.*mode.firstSlot = first;
    values.*mode.secondSlot = second;

    const std::variant<const char*, PressResult> judged = Judge(mode, *first, *second);
    if (const auto* refusal = std::get_if<const char*>(&judged)) {
        show(*refusal, texts::InvalidDataTitle);
        return Refuse(PressOutcome::Refused, form);
    }
    const PressResult& result = std::get<PressResult>(judged);
    Store(result.values, values);
    Write(result.boxes, form);
    return PressOutcome::Calculated;
}

std::optional<double> ReadWholeNumber(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && IsBlank(*begin))
        ++begin;
    while (end != begin && IsBlank(end[-1]))
        --end;
    if (begin == end)
        return std::nullopt;
    for (const char* c = begin; c != end; ++c)
        if (*c < '0' || *c > '9')
            return std::nullopt;
    double number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number, std::chars_format::fixed);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

std::string WholeNumberText(double value)
{
    // Adding zero turns a negative zero, from rounding values just below zero, into zero.
    const double whole = std::nearbyint(value) + 0.0;
    std::array<char, 400> digits; // enough for the largest double written out in full
    char* stop = std::to_chars(digits.data(), digits.data() + digits.size(), whole, std::chars_format::fixed, 0).ptr;
    return std::string(digits.data(), stop);
}

} // namespace zimbro

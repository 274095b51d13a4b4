// Presses Zimbro's calculate button again and again with any mode and any
// texts in the boxes, keeping the module values from press to press, and checks
// that a press writes all four result boxes with plain digits, empties them when
// it refuses, or leaves them as they were when an input is empty, stores no NaN
// or infinity, and explains every refusal.
// An exception escaping a press terminates the run, which libFuzzer reports.
#include "calculation.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace zimbro;

constexpr int MaxPressesPerInput = 4;
constexpr std::size_t MaxRawTextBytes = 24;
constexpr std::size_t MaxDigits = 400; // far past the double range

// Texts a user can type or paste; the box's length limit of 20 characters is the form's, not the press's.
const std::array<const char*, 20> Landmarks{"", "0", "00", "007", "1", "2", "4", "100", "500", "1000", "1200",
    "99999999999999999999", " 12 ", "12.5", "12,5", "-7", "1e5", "\xd9\xa1\xd9\xa2", "\t", "200000000"};

std::string ConsumeDigits(FuzzedDataProvider& input)
{
    std::string digits(input.ConsumeIntegralInRange<std::size_t>(1, 12), '0');
    if (input.ConsumeBool())
        digits.resize(input.ConsumeIntegralInRange<std::size_t>(1, MaxDigits), '0');
    for (char& digit : digits)
        digit = static_cast<char>('0' + input.ConsumeIntegralInRange(0, 9));
    return digits;
}

std::string ConsumeText(FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0: return input.ConsumeRandomLengthString(MaxRawTextBytes);
    case 1: return ConsumeDigits(input);
    default: return input.PickValueInArray(Landmarks);
    }
}

[[noreturn]] void Fail(const char* what, const FormTexts& form)
{
    std::fprintf(stderr, "%s\n  mode %d, Text1 '%s', Text2 '%s' -> '%s' '%s' '%s' '%s'\n", what, form.ListIndex,
        form.Text1.c_str(), form.Text2.c_str(), form.Text3.c_str(), form.Text4.c_str(), form.Text5.c_str(),
        form.Text6.c_str());
    std::abort();
}

void Require(bool holds, const char* what, const FormTexts& form)
{
    if (!holds)
        Fail(what, form);
}

bool IsDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool SameResults(const FormTexts& left, const FormTexts& right)
{
    return left.Text3 == right.Text3 && left.Text4 == right.Text4 && left.Text5 == right.Text5 &&
           left.Text6 == right.Text6;
}

bool NoResults(const FormTexts& form)
{
    return form.Text3.empty() && form.Text4.empty() && form.Text5.empty() && form.Text6.empty();
}

bool SameValue(const std::optional<double>& left, const std::optional<double>& right)
{
    return left.has_value() == right.has_value() && (!left || *left == *right);
}

bool SameValues(const ModuleValues& left, const ModuleValues& right)
{
    return SameValue(left.a, right.a) && SameValue(left.b, right.b) && SameValue(left.h, right.h) &&
           SameValue(left.R, right.R) && SameValue(left.L, right.L);
}

bool NoneInfiniteOrNaN(const ModuleValues& values)
{
    for (const std::optional<double>& value : {values.a, values.b, values.h, values.R, values.L})
        if (value && !std::isfinite(*value))
            return false;
    return true;
}

bool Positive(const std::optional<double>& value)
{
    return value && *value > 0;
}

using Slot = std::optional<double> ModuleValues::*;

// The values that Text1 and Text2 give in each mode, in the order of List1's items.
constexpr std::array<std::array<Slot, 2>, 4> TypedSlots{{
    {&ModuleValues::a, &ModuleValues::h},
    {&ModuleValues::a, &ModuleValues::b},
    {&ModuleValues::b, &ModuleValues::h},
    {&ModuleValues::R, &ModuleValues::h},
}};

// A refused press keeps the two typed numbers and nothing it may have computed before failing.
void RequireOnlyTypedStored(const FormTexts& form, const ModuleValues& values, const ModuleValues& before)
{
    const std::array<Slot, 2>& typed = TypedSlots[form.ListIndex];
    Require(SameValue(values.*typed[0], ReadWholeNumber(form.Text1)) &&
                SameValue(values.*typed[1], ReadWholeNumber(form.Text2)),
        "a refused press did not keep the typed values", form);
    for (Slot slot : {&ModuleValues::a, &ModuleValues::b, &ModuleValues::h, &ModuleValues::R, &ModuleValues::L})
        if (slot != typed[0] && slot != typed[1])
            Require(SameValue(values.*slot, before.*slot), "a refused press stored a computed value", form);
}

// A calculated press has filled everything the report prints, and the boxes show what is kept.
void RequireCalculated(const FormTexts& form, const ModuleValues& values)
{
    Require(IsDigits(form.Text3) && IsDigits(form.Text4) && IsDigits(form.Text5) && IsDigits(form.Text6),
        "a result box holds something other than digits", form);
    Require(Positive(values.a) && Positive(values.h) && Positive(values.R) && Positive(values.L),
        "a calculated quantity is not positive", form);
    Require(form.Text4 == WholeNumberText(*values.L), "the arc length box differs from the kept L", form);
    const double fifthBox = form.ListIndex == 3 ? *values.a : *values.R;
    Require(form.Text5 == WholeNumberText(fifthBox), "the fifth box differs from the kept value", form);
}

void RunPress(FormTexts& form, ModuleValues& values, FuzzedDataProvider& input)
{
    form.ListIndex = input.ConsumeIntegralInRange(-1, 3);
    form.Text1 = ConsumeText(input);
    form.Text2 = ConsumeText(input);
    const FormTexts before = form;
    const ModuleValues valuesBefore = values;

    int messages = 0;
    const MessageCallback show = [&](const std::string& text, const std::string& title) {
        Require(!text.empty() && title == "Неверные данные", "a message without text or with another title", form);
        ++messages;
    };
    const PressOutcome outcome = zimbro::RunPress(form, values, show);

    Require(form.ListIndex == (before.ListIndex == -1 ? 0 : before.ListIndex), "the mode changed", form);
    Require(form.Text1 == before.Text1 && form.Text2 == before.Text2, "an input box changed", form);
    Require(NoneInfiniteOrNaN(values), "a module value is NaN or infinite", form);
    switch (outcome) {
    case PressOutcome::NothingToDo:
    case PressOutcome::Unreadable:
        Require(messages == (outcome == PressOutcome::Unreadable ? 1 : 0), "wrong number of messages", form);
        Require(SameValues(values, valuesBefore), "a press that read nothing stored something", form);
        Require(outcome == PressOutcome::Unreadable ? NoResults(form) : SameResults(form, before),
            "an unreadable press left results, or an empty one changed them", form);
        break;
    case PressOutcome::Refused:
        Require(messages == 1, "a refusal without exactly one message", form);
        Require(NoResults(form), "a refused press left results", form);
        RequireOnlyTypedStored(form, values, valuesBefore);
        break;
    case PressOutcome::Calculated:
        Require(messages == 0, "a calculated press showed a message", form);
        RequireCalculated(form, values);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    FormTexts form;
    // Whatever an earlier press or a paste left in the result boxes.
    form.Text3 = input.ConsumeRandomLengthString(MaxRawTextBytes);
    form.Text4 = input.ConsumeRandomLengthString(MaxRawTextBytes);
    form.Text5 = input.ConsumeRandomLengthString(MaxRawTextBytes);
    form.Text6 = input.ConsumeRandomLengthString(MaxRawTextBytes);
    ModuleValues values;
    for (int press = 0; press < MaxPressesPerInput && input.remaining_bytes() > 0; ++press)
        RunPress(form, values, input);
    return 0;
}

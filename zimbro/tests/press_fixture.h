#pragma once

#include "calculation.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace press_test {

using zimbro::ModuleValues;
using zimbro::PressOutcome;

constexpr char Title[] = "Неверные данные";

enum Mode { ChordHeight = 0, ChordHypotenuse = 1, HypotenuseHeight = 2, RadiusHeight = 3 };

using Boxes = std::array<std::string, 4>; // Text3 to Text6
using Slot = std::optional<double> ModuleValues::*;

// What "a, h" 1000, 100 shows.
inline const Boxes GoodBoxes{"56", "1026", "1300", "510"};

struct Message {
    std::string text, title;
};

struct RefusalCase {
    std::string name;
    int mode;
    std::string text1, text2;
    std::string message;
};

// The quantities Text1 and Text2 give in each mode.
inline std::array<Slot, 2> TypedSlots(int mode)
{
    switch (mode) {
    case ChordHeight: return {&ModuleValues::a, &ModuleValues::h};
    case ChordHypotenuse: return {&ModuleValues::a, &ModuleValues::b};
    case HypotenuseHeight: return {&ModuleValues::b, &ModuleValues::h};
    default: return {&ModuleValues::R, &ModuleValues::h};
    }
}

inline void ExpectSameValues(const ModuleValues& actual, const ModuleValues& expected, const std::string& name)
{
    for (Slot slot : {&ModuleValues::a, &ModuleValues::b, &ModuleValues::h, &ModuleValues::R, &ModuleValues::L})
        EXPECT_EQ(actual.*slot, expected.*slot) << name;
}

// A form with its module values; the message box only records what it is asked to show.
class Press : public ::testing::Test {
protected:
    PressOutcome Run(int listIndex, const std::string& text1, const std::string& text2)
    {
        form.ListIndex = listIndex;
        form.Text1 = text1;
        form.Text2 = text2;
        messages.clear();
        const auto record = [this](const std::string& text, const std::string& title) {
            messages.push_back({text, title});
        };
        return zimbro::RunPress(form, values, record);
    }

    Boxes Shown() const { return {form.Text3, form.Text4, form.Text5, form.Text6}; }

    void Reset()
    {
        form = {};
        values = {};
    }

    // After a good press, the refused one shows its message alone, empties the
    // boxes, and changes no module value but, when storesTyped, its two typed ones.
    void ExpectRefusalAfterGoodPress(const RefusalCase& c, PressOutcome outcome, bool storesTyped)
    {
        Reset();
        ASSERT_EQ(Run(ChordHeight, "1000", "100"), PressOutcome::Calculated);
        ModuleValues expected = values;
        if (storesTyped) {
            const std::array<Slot, 2> typed = TypedSlots(c.mode);
            expected.*typed[0] = std::stod(c.text1);
            expected.*typed[1] = std::stod(c.text2);
        }
        EXPECT_EQ(Run(c.mode, c.text1, c.text2), outcome) << c.name;
        EXPECT_EQ(messages.size(), 1u) << c.name;
        if (!messages.empty()) {
            EXPECT_EQ(messages[0].text, c.message) << c.name;
            EXPECT_EQ(messages[0].title, Title) << c.name;
        }
        EXPECT_EQ(Shown(), Boxes{}) << c.name;
        ExpectSameValues(values, expected, c.name);
    }

    zimbro::FormTexts form;
    ModuleValues values;
    std::vector<Message> messages;
};

} // namespace press_test

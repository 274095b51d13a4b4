// Prints what the form shows for a grid of presses and as many typed at
// random, one line each: the four
// result boxes, or the message of a refusal. Two builds of this program
// (Linux, Windows) must print the same, whatever last bits their arc tangents
// differ in.
#include "calculation.h"

#include <array>
#include <cstdio>
#include <random>
#include <string>

namespace {

using namespace zimbro;

// Typed whole millimetres: the formulas' limits and everyday arches.
constexpr std::array<const char*, 28> Texts{"0", "1", "2", "3", "7", "10", "49", "50", "99", "100", "101", "125", "199",
    "200", "250", "333", "499", "500", "501", "600", "725", "999", "1000", "1001", "1200", "2000", "4999", "100000"};

void PrintPress(int mode, const std::string& text1, const std::string& text2)
{
    FormTexts form;
    form.ListIndex = mode;
    form.Text1 = text1;
    form.Text2 = text2;
    ModuleValues values;
    std::string shown;
    const MessageCallback show = [&shown](const std::string& text, const std::string& title) {
        shown += title + ": " + text;
    };
    RunPress(form, values, show);
    if (shown.empty())
        shown = form.Text3 + " " + form.Text4 + " " + form.Text5 + " " + form.Text6;
    for (char& c : shown)
        if (c == '\r' || c == '\n')
            c = '|';
    std::printf("%d %s %s: %s\n", mode, text1.c_str(), text2.c_str(), shown.c_str());
}

} // namespace

int main()
{
    // minstd_rand's sequence is fixed by the standard, so both builds draw the same numbers.
    std::minstd_rand draw;
    const auto typed = [&draw] { return std::to_string(draw() % 5000 + 1); };
    for (int mode = 0; mode < 4; ++mode) {
        for (const char* text1 : Texts)
            for (const char* text2 : Texts)
                PrintPress(mode, text1, text2);
        for (int press = 0; press < 5000; ++press)
            PrintPress(mode, typed(), typed());
    }
}

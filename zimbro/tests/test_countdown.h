/*
 * Keeps the callback of the latest Start until Expire runs it or Stop drops it; no clock runs.
 */
#pragma once

#include "report_printing.h"

#include <utility>

// A patience that is over when the test says so.
class TestCountdown final : public zimbro::Countdown {
public:
    void Start(std::chrono::milliseconds time, std::function<void()> whenOver) override
    {
        started = time;
        over = std::move(whenOver);
    }
    void Stop() override { over = nullptr; }
    void Expire()
    {
        // Emptied before the call, so that a Start made inside the callback stays in force.
        if (const auto expired = std::exchange(over, nullptr))
            expired();
    }
    bool IsRunning() const { return over != nullptr; }
    std::chrono::milliseconds started{};

private:
    std::function<void()> over;
};

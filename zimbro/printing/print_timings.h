#pragma once

#include <chrono>

// The times that printing promises, in one place, since they are bound to one another.
namespace zimbro::print_timings {

// How long the window waits for the printer's queue to take a job before it gives the job up.
inline constexpr std::chrono::milliseconds Patience{10000};
// A server that lets no connection in by then is unreachable; well within the patience, so that a server
// nobody answers for is told apart from one that connects but falls silent.
inline constexpr std::chrono::milliseconds ConnectLimit = Patience / 2;
// How often a wait for the server looks whether the job has been given up.
inline constexpr std::chrono::milliseconds LookInterval{250};
// How long a job given up may take to cancel what the server may have made of it. The window learns
// the job's fate no later than this after its patience, and a program closed mid-print waits no
// longer than this, plus one look, before it goes.
inline constexpr std::chrono::milliseconds CancelLimit{5000};

static_assert(ConnectLimit < Patience && LookInterval < ConnectLimit);

} // namespace zimbro::print_timings

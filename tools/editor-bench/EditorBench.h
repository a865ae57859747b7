#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>
#include <vector>

namespace editorbench
{
using Clock = std::chrono::steady_clock;

inline double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

// Runs `body` `runs` times and returns each run's wall time in milliseconds.
std::vector<double> time (int runs, const std::function<void()>& body);

// The median, the smallest and the largest of some figures.
struct Spread
{
    double median = 0.0, best = 0.0, worst = 0.0;
};
Spread spread (std::vector<double> figures);

// Resident memory of this process in kilobytes (-1 where it cannot be read).
long residentKilobytes();

// Sections register themselves from their own files through a static Section object; the tool
// runs those whose name contains its first argument (all when there is none), in registration
// order. `runs` is the second argument (default 5).
struct Section
{
    Section (const char* name, std::function<void (int runs)> run);
};
} // namespace editorbench

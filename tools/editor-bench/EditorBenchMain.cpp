// Usage: tolve-editor-bench [section] [runs]   (needs a display: run it under xvfb-run -a)

#include "EditorBench.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace editorbench
{
namespace
{
struct Registered
{
    const char* name;
    std::function<void (int)> run;
};

// The list is a function-local static, so it is built on first use; a `Section` constructed during
// static initialisation in another source file can still register safely, whatever order those
// files initialise in.
std::vector<Registered>& sections()
{
    static std::vector<Registered> all;
    return all;
}
} // namespace

// Sections are appended in construction order, and nothing removes duplicates: two sections with
// the same name both run.
Section::Section (const char* name, std::function<void (int)> run) { sections().push_back ({ name, std::move (run) }); }

std::vector<double> time (int runs, const std::function<void()>& body)
{
    std::vector<double> result;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = Clock::now();
        body();
        result.push_back (millisecondsSince (start));
    }
    return result;
}

Spread spread (std::vector<double> figures)
{
    if (figures.empty())
        return {};
    std::sort (figures.begin(), figures.end());
    // The figures arrive by value, so sorting leaves the caller's list as it was. With an even
    // count the upper middle is taken: {1, 2, 3, 4} gives index 2, so the median is 3.
    return { figures[figures.size() / 2], figures.front(), figures.back() };
}

long residentKilobytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    // A line such as "VmRSS:    12345 kB" loses its first six characters; `std::stol` skips the
    // leading spaces and stops at " kB", giving 12345. If the file cannot be opened, the loop
    // never runs.
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stol (line.substr (6));
    return -1;
}
} // namespace editorbench

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI init;
    const juce::String only = argc > 1 ? argv[1] : "";
    // A non-numeric or negative count becomes 0 or less from `atoi`, which is then raised to 1.
    const int runs = argc > 2 ? std::max (1, std::atoi (argv[2])) : 5;

    int ran = 0;
    for (const auto& section : editorbench::sections())
    {
        // The filter is a case-sensitive substring match, so "knob" picks both knob sweeps.
        if (only.isNotEmpty() && ! juce::String (section.name).contains (only))
            continue;
        std::printf ("== %s\n", section.name);
        // The heading is flushed before the section runs, so it appears ahead of any output from a
        // long or failing section.
        std::fflush (stdout);
        section.run (runs);
        ++ran;
    }
    // A filter that matches no section exits with status 1.
    if (ran == 0)
    {
        std::fprintf (stderr, "No section matches \"%s\"\n", only.toRawUTF8());
        return 1;
    }
    return 0;
}

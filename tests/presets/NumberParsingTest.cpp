/*
 * Checks parseNumber against a table of texts and against overflowing exponents, comparing the ok
 * flag, the value and the suffix it returns. Each row states the whole expected result, and a
 * refused text expects a value of 0 and an empty suffix.
 */
#include "processor/NumberParsing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct NumberCase
{
    const char* text;
    bool ok;
    double value;
    const char* suffix;
};

// Suffixes come back lower-cased with the surrounding spaces dropped, so "  2 KHZ  " gives 2 and
// "khz". An exponent too small to represent, as in "1e-99999999999 s", reads as exactly 0 and is
// still ok.
const NumberCase numberCases[] {
    { "20k", true, 20.0, "k" },
    { "  2 KHZ  ", true, 2.0, "khz" },
    { ".5", true, 0.5, "" },
    { "5.", true, 5.0, "" },
    { "+3", true, 3.0, "" },
    { "-6 dB", true, -6.0, "db" },
    { "1e3 hz", true, 1000.0, "hz" },
    { "2.5E-1", true, 0.25, "" },
    { "12abc", true, 12.0, "abc" },
    { "0.375", true, 0.375, "" },
    { "-0.5e+2ms", true, -50.0, "ms" },
    { "1e", false, 0.0, "" },
    { "1e+", false, 0.0, "" },
    { "1ex", false, 0.0, "" },
    { "e5", false, 0.0, "" },
    { ".", false, 0.0, "" },
    { "-", false, 0.0, "" },
    { "", false, 0.0, "" },
    { "   ", false, 0.0, "" },
    { "- 5", false, 0.0, "" },
    { "1e-99999999999 s", true, 0.0, "s" },
    { "0e99999999999", true, 0.0, "" },
    { "nan", false, 0.0, "" },
    { "inf", false, 0.0, "" },
};

TEST (NumberParsing, Table)
{
    for (const auto& c : numberCases)
    {
        SCOPED_TRACE (c.text);
        const auto r = tolve::parseNumber (c.text);
        EXPECT_EQ (r.ok, c.ok);
        EXPECT_EQ (r.value, c.value);
        EXPECT_EQ (r.suffix, juce::String (c.suffix));
    }
}

// Unlike underflow, an exponent too large is read to an infinity of the text's sign, keeps its
// suffix, and clears ok.
TEST (NumberParsing, OverflowIsReadButNotOk)
{
    for (const auto* text : { "1e999 Hz", "-2e0000099999999999 Hz" })
    {
        SCOPED_TRACE (text);
        const auto r = tolve::parseNumber (text);
        EXPECT_FALSE (r.ok);
        EXPECT_TRUE (std::isinf (r.value));
        EXPECT_EQ (r.value > 0, text[0] != '-');
        EXPECT_EQ (r.suffix, "hz");
    }
}
} // namespace

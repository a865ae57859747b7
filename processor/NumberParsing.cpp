#include "processor/NumberParsing.h"

#include <cmath>

namespace tolve
{
namespace
{
bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

// Steps over a run of digits; returns how many there were.
int skipDigits (juce::String::CharPointerType& p) noexcept
{
    int count = 0;
    while (isDigit (*p))
    {
        ++p;
        ++count;
    }
    return count;
}
} // namespace

ParsedNumber parseNumber (juce::String text)
{
    text = text.trim();

    // Walking a character pointer keeps long texts linear; the terminator stops every test below.
    const auto start = text.getCharPointer();
    auto p = start;

    if (*p == '+' || *p == '-')
        ++p;

    int digits = skipDigits (p);
    if (*p == '.')
    {
        ++p;
        digits += skipDigits (p);
    }
    if (digits == 0)
        return {};

    if (*p == 'e' || *p == 'E')
    {
        auto exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (skipDigits (exponent) == 0)
            return {};
        p = exponent;
    }

    ParsedNumber result;
    result.value = juce::String (start, p).getDoubleValue();
    result.suffix = juce::String (p).trim().toLowerCase();
    result.ok = std::isfinite (result.value);
    return result;
}
} // namespace tolve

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

    const auto endOfMantissa = p;
    bool giantExponent = false, negativeExponent = false;
    if (*p == 'e' || *p == 'E')
    {
        auto exponent = p + 1;
        negativeExponent = *exponent == '-';
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (! isDigit (*exponent))
            return {};
        while (*exponent == '0')
            ++exponent;
        const auto significantDigits = skipDigits (exponent);

        // The framework's reader overflows an int on exponents this long; the result is 0 or
        // infinite anyway.
        giantExponent = significantDigits > 9;
        p = exponent;
    }

    ParsedNumber result;
    if (giantExponent)
    {
        const auto mantissa = juce::String (start, endOfMantissa).getDoubleValue();
        result.value = mantissa == 0.0 || negativeExponent ? std::copysign (0.0, mantissa)
                                                           : std::copysign (HUGE_VAL, mantissa);
    }
    else
    {
        result.value = juce::String (start, p).getDoubleValue();
    }
    result.suffix = juce::String (p).trim().toLowerCase();
    result.ok = std::isfinite (result.value);
    return result;
}
} // namespace tolve
int x;

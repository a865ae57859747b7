/*
 * Parses embedded UTF-8 SVG bytes into a JUCE drawable, returning null on empty input or XML that
 * fails to parse.
 */
#include "resources/SvgLoading.h"

namespace tolve
{
std::unique_ptr<juce::Drawable> loadSVG (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    const auto text = juce::String::fromUTF8 (data, size);
    const auto xml = juce::XmlDocument::parse (text);
    if (xml == nullptr)
        return {};

    return juce::Drawable::createFromSVG (*xml);
}
} // namespace tolve

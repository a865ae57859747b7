#include "processor/StateDocument.h"

namespace tolve
{
bool isPlausibleStateText (const juce::String& text)
{
    if (text.getNumBytesAsUTF8() > maxStateDocumentBytes)
        return false;

    int markup = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p != '<')
            continue;
        if (++markup > maxStateDocumentMarkup)
            return false;

        // "<!" starts a comment ("<!--"), a CDATA section ("<![") or a declaration; only the
        // first two are allowed.
        const auto next = p + 1;
        if (*next == '!' && *(next + 1) != '-' && *(next + 1) != '[')
            return false;
    }
    return true;
}

juce::String decodeStateDocument (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > maxStateDocumentBytes)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const bool utf16 = size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));
    if (utf16)
        return juce::String::createStringFromData (data, static_cast<int> (size));

    auto* text = static_cast<const char*> (data);
    auto length = static_cast<int> (size);
    if (length >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        text += 3;
        length -= 3;
    }

    // The framework's decoder trusts its input and would read past the end of a broken sequence.
    if (length == 0 || ! juce::CharPointer_UTF8::isValidString (text, length))
        return {};
    return juce::String::fromUTF8 (text, length);
}

std::unique_ptr<juce::XmlElement> parseStateDocument (const juce::String& text)
{
    // The reader accepts a document that stops inside a tag or a closing tag without complaint;
    // a complete one ends with '>'.
    if (! isPlausibleStateText (text) || ! text.trimEnd().endsWithChar ('>'))
        return nullptr;

    juce::XmlDocument document (text);
    auto root = document.getDocumentElement();
    if (document.getLastParseError().isNotEmpty())
        return nullptr;
    return root;
}
} // namespace tolve

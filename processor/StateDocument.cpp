#include "processor/StateDocument.h"

#include <cstring>

namespace tolve
{
// A character reference must name a character XML allows. The framework's reader makes a
// string of whatever number it is given, and reads an entity's text again as markup when it
// starts with '<', past the end of that text.
static bool isAllowedCharacterReference (juce::String::CharPointerType p)
{
    p += 2; // "&#"
    const bool hex = *p == 'x' || *p == 'X';
    if (hex)
        ++p;

    juce::uint32 value = 0;
    int digits = 0;
    for (;; ++p)
    {
        const auto c = *p;
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = static_cast<int> (c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<int> (c - 'a') + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<int> (c - 'A') + 10;
        if (digit < 0)
            break;
        if (++digits > 8)
            return false;
        value = value * (hex ? 16u : 10u) + static_cast<juce::uint32> (digit);
    }

    if (digits == 0 || *p != ';')
        return false;
    return value == 0x9 || value == 0xa || value == 0xd || (value >= 0x20 && value <= 0xd7ff)
           || (value >= 0xe000 && value <= 0xfffd) || (value >= 0x10000 && value <= 0x10ffff);
}

// Without a document type only the five predefined entities exist. The framework's reader keeps
// any other '&' up to the next ';' as text, and reads it again as markup when it starts with '<'.
static bool isAllowedReference (juce::String::CharPointerType p)
{
    if (*(p + 1) == '#')
        return isAllowedCharacterReference (p);
    for (const auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        if (juce::CharPointer_ASCII (name).compareUpTo (p + 1, static_cast<int> (std::strlen (name))) == 0)
            return true;
    return false;
}

bool isPlausibleStateText (const juce::String& text)
{
    if (text.getNumBytesAsUTF8() > maxStateDocumentBytes)
        return false;

    int markup = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p == '&' && ! isAllowedReference (p))
            return false;
        if (*p != '<')
            continue;
        if (++markup > maxStateDocumentMarkup)
            return false;

        // "<!" starts a comment ("<!--"), a CDATA section ("<![") or a declaration; only the
        // first two are allowed. "<?" is allowed only for the XML declaration in front: the
        // framework's reader loops forever on a processing instruction followed by text.
        const auto next = p + 1;
        if (*next == '!' && *(next + 1) != '-' && *(next + 1) != '[')
            return false;
        if (*next == '?' && markup > 1)
            return false;
    }
    return true;
}

juce::String textFromUtf8 (const char* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (data);
    size_t i = 0;
    while (i < size && bytes[i] != 0)
    {
        const auto lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        int extra = 0;
        juce::uint32 codePoint = 0, smallest = 0;
        if ((lead & 0xe0) == 0xc0)
        {
            extra = 1;
            codePoint = lead & 0x1fu;
            smallest = 0x80;
        }
        else if ((lead & 0xf0) == 0xe0)
        {
            extra = 2;
            codePoint = lead & 0x0fu;
            smallest = 0x800;
        }
        else if ((lead & 0xf8) == 0xf0)
        {
            extra = 3;
            codePoint = lead & 0x07u;
            smallest = 0x10000;
        }
        else
            return {};

        if (size - i <= static_cast<size_t> (extra))
            return {};
        for (int k = 1; k <= extra; ++k)
        {
            const auto b = bytes[i + static_cast<size_t> (k)];
            if ((b & 0xc0) != 0x80)
                return {};
            codePoint = (codePoint << 6) | (b & 0x3fu);
        }
        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return {};
        i += static_cast<size_t> (extra) + 1;
    }
    return juce::String::fromUTF8 (data, static_cast<int> (i));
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
    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        text += 3;
        size -= 3;
    }
    return textFromUtf8 (text, size);
}

// XML forbids an attribute twice in one element, but the reader keeps both, and a value tree
// made from such an element holds both too: which one counts then depends on who reads it.
static bool hasRepeatedAttribute (const juce::XmlElement& element)
{
    const int count = element.getNumAttributes();
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (element.getAttributeName (i) == element.getAttributeName (j))
                return true;

    for (const auto* child : element.getChildIterator())
        if (hasRepeatedAttribute (*child))
            return true;
    return false;
}

std::unique_ptr<juce::XmlElement> parseStateDocument (const juce::String& text)
{
    // The reader accepts a document that stops inside a tag or a closing tag without complaint;
    // a complete one ends with '>'.
    if (! isPlausibleStateText (text) || ! text.trimEnd().endsWithChar ('>'))
        return nullptr;

    juce::XmlDocument document (text);
    auto root = document.getDocumentElement();
    if (document.getLastParseError().isNotEmpty() || root == nullptr || hasRepeatedAttribute (*root))
        return nullptr;
    return root;
}
} // namespace tolve

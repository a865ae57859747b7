#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tolve
{
// Host states and preset files are small XML documents: a couple of kilobytes, 25 elements. The
// framework's XML reader recurses once per nesting level and expands entities declared in a
// document type, so anything far from that shape is refused before it gets there.
inline constexpr size_t maxStateDocumentBytes = 1 << 20;
inline constexpr int maxStateDocumentMarkup = 512; // '<' characters, which also bounds nesting

// True when the text is within the limits above, declares no document type and has no processing
// instruction but the XML declaration.
bool isPlausibleStateText (const juce::String& text);

// UTF-8 bytes as text, up to the first zero byte; empty unless they are well-formed UTF-8 (no
// overlong forms, surrogates or cut sequences). The framework's strings copy UTF-8 bytes as they
// are and later size them by decoding, so a malformed sequence would overrun their buffers.
juce::String textFromUtf8 (const char* data, size_t size);

// Bytes of a document file as text: UTF-16 with a byte-order mark, otherwise UTF-8 (a mark is
// skipped, malformed bytes give an empty text).
juce::String decodeStateDocument (const void* data, size_t size);

// The root element of a plausible state document; null when it is implausible or not XML.
std::unique_ptr<juce::XmlElement> parseStateDocument (const juce::String& text);
} // namespace tolve

/*
 * Pixel helpers for artwork render tests: a gtest assertion that two images match byte for byte,
 * and a read of one pixel's perceived brightness.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstring>

namespace artwork_test
{
// Bit-for-bit equality of two images, naming the first pixel that differs.
inline ::testing::AssertionResult samePixels (const juce::Image& a, const juce::Image& b)
{
    // An invalid image fails rather than comparing, so two failed renders never pass as equal.
    if (! a.isValid() || ! b.isValid())
        return ::testing::AssertionFailure() << "invalid image";
    // The formats must match as well, because the loop below uses a's pixelStride for both images.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight() || a.getFormat() != b.getFormat())
        return ::testing::AssertionFailure() << "size or format differs: " << a.getWidth() << "x" << a.getHeight()
                                             << " vs " << b.getWidth() << "x" << b.getHeight();

    // Read-only bitmap data gives raw pixel pointers, so memcmp compares the stored bytes
    // directly, with no colour conversion.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (std::memcmp (da.getPixelPointer (x, y), db.getPixelPointer (x, y), (size_t) da.pixelStride) != 0)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") differs: " << a.getPixelAt (x, y).toDisplayString (true)
                       << " vs " << b.getPixelAt (x, y).toDisplayString (true);
    return ::testing::AssertionSuccess();
}

inline float brightness (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getPerceivedBrightness();
}
} // namespace artwork_test

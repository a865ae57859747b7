#pragma once

#include <juce_graphics/juce_graphics.h>

// Where everything sits on the panel, in its 495 x 457 design space (origin top left, y down).
// The window scales the whole panel; nothing here ever changes.
namespace tolve::layout
{
inline constexpr int designWidth = 495;
inline constexpr int designHeight = 457;

// Window sizes: it opens at 1.2 times the design and keeps its aspect.
inline constexpr int openWidth = 594, openHeight = 548;
inline constexpr int maxWidth = 1188, maxHeight = 1097;
inline constexpr double aspectRatio = 495.0 / 457.0;

inline const juce::Rectangle<float> logoArea { 12.0f, 5.0f, 205.0f, 35.0f };

inline const juce::Rectangle<int> rViz { 10, 48, 475, 110 };
inline const juce::Rectangle<int> rStrip { 316, 342, 168, 102 }; // the meter strip
inline const juce::Rectangle<int> rTime { 20, 184, 124, 124 };
inline const juce::Rectangle<int> rTimeLbl { 20, 292, 124, 10 };
inline const juce::Rectangle<int> rSync { 24, 304, 117, 22 };
inline const juce::Rectangle<int> rSyncLbl { 24, 326, 117, 10 };
inline const juce::Rectangle<int> rFeedback { 155, 189, 47, 47 };
inline const juce::Rectangle<int> rWidth { 215, 228, 43, 43 };
inline const juce::Rectangle<int> rPingPong { 200, 285, 69, 34 };
inline const juce::Rectangle<int> rMix { 157, 279, 43, 43 };
inline const juce::Rectangle<int> rLockBtn { 278, 190, 112, 112 };
inline const juce::Rectangle<int> rSat { 392, 189, 47, 47 };
inline const juce::Rectangle<int> rRing { 437, 228, 43, 43 };
inline const juce::Rectangle<int> rJitter { 439, 185, 41, 37 };
inline const juce::Rectangle<int> rDuck { 366, 289, 36, 36 };
inline const juce::Rectangle<int> rDuckAtt { 405, 289, 36, 36 };
inline const juce::Rectangle<int> rDuckRel { 444, 289, 36, 36 };
inline const juce::Rectangle<int> rMute { 375, 248, 69, 34 };
inline const juce::Rectangle<int> rDuckSrc { 278, 304, 88, 22 };
inline const juce::Rectangle<int> rCurve { 18, 369, 111, 49 };
inline const juce::Rectangle<int> rRes { 188, 378, 43, 43 };
inline const juce::Rectangle<int> rFreq { 245, 378, 43, 43 };
inline const juce::Rectangle<int> rGain { 389, 361, 43, 43 };
inline const juce::Rectangle<int> rUndo { 228, 9, 30, 27 };
inline const juce::Rectangle<int> rSave { 258, 9, 30, 27 };
inline const juce::Rectangle<int> rPreset { 288, 9, 158, 27 };
inline const juce::Rectangle<int> rBypass { 446, 9, 39, 27 };

// Three controls without a rectangle of their own in the grid above.
inline const juce::Rectangle<int> rFilterType { 140, 368, 40, 65 };
inline const juce::Rectangle<int> rFilterEnv { 188, 348, 100, 38 };
inline const juce::Rectangle<int> rInputTrim { 316, 349, 25, 84 };

// Controls drawn a fraction of a pixel (or, for the gain knob, 17 pixels) off their rectangle.
inline const juce::Point<float> satShift { -0.5f, 0.0f };
inline const juce::Point<float> muteShift { 0.0f, 0.5f };
inline const juce::Point<float> filterEnvShift { 0.25f, 0.0f };
inline const juce::Point<float> resShift { 0.5f, 0.5f };
inline const juce::Point<float> freqShift { 0.0f, 0.5f };
inline const juce::Point<float> gainShift { 0.0f, 17.0f };

// The two level meters, each a 16.8 x 59 box; its scale reaches 22 units out to one side and its
// clip light 7.2 units above.
inline const juce::Rectangle<float> rInputMeter { 344.0f, 361.0f, 16.8f, 59.0f };
inline const juce::Rectangle<float> rOutputMeter { 455.0f, 361.0f, 16.8f, 59.0f };
inline const juce::Rectangle<int> inputMeterReach { 343, 353, 42, 69 };
inline const juce::Rectangle<int> outputMeterReach { 432, 353, 41, 69 };
// What a meter's level changes: its case with the columns, peak marks and clip light. No control
// lies over these, so a tick repaints the panel there and nothing else.
inline const juce::Rectangle<int> inputMeterLights { 343, 356, 19, 66 };
inline const juce::Rectangle<int> outputMeterLights { 454, 356, 19, 66 };
} // namespace tolve::layout

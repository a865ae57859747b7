/*
 * Defines each colour as an inline constant, so every file that includes the header shares one
 * object per name. Every value is fully opaque ARGB, and the look-and-feel maps the stock widgets'
 * colour ids onto these names.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel's named colours, shared by the look-and-feels, the editor's painting and the controls.
namespace tolve::palette
{
// Also serves as the text colour on highlighted menu items and on a lit toggle button, so it has
// to stay dark enough to read on amber and on the button's on colour.
inline const juce::Colour base { 0xff0f1011 };
inline const juce::Colour groove { 0xff070808 };
inline const juce::Colour well { 0xff0a0b0c };
inline const juce::Colour raiseLo { 0xff141517 };
inline const juce::Colour raiseMid { 0xff191b1d };
inline const juce::Colour raiseHi { 0xff202225 };
inline const juce::Colour panel { 0xff1b1e20 };
inline const juce::Colour outline { 0xff2a2d30 };
inline const juce::Colour lockLine { 0xff3a3320 };
inline const juce::Colour cap { 0xff25292c };
inline const juce::Colour capEdge { 0xff0e1011 };
inline const juce::Colour track { 0xff2e3236 };
inline const juce::Colour ink { 0xffe8eaec };
inline const juce::Colour label { 0xff979d9f };
inline const juce::Colour muted { 0xff6b7176 };
inline const juce::Colour amber { 0xffe9a13b };
inline const juce::Colour amberDim { 0xffb98a38 };
inline const juce::Colour amberHot { 0xffffc96a };
inline const juce::Colour slate { 0xff6b8fa3 };
inline const juce::Colour ledGreen { 0xff4cbb6c };
inline const juce::Colour paper { 0xffffffff };
inline const juce::Colour pressTop { 0xff0c0d0e };
inline const juce::Colour pressBot { 0xff101112 };
} // namespace tolve::palette

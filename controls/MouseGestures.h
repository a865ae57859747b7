#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolve
{
// A click that asks for a typed value or a menu instead of acting: the right button, or the left
// one with control held. On Linux the framework's pop-up modifier is the right button alone.
inline bool isValueEntryClick (const juce::MouseEvent& e) noexcept
{
    return e.mods.isPopupMenu() || e.mods.isCtrlDown();
}
} // namespace tolve

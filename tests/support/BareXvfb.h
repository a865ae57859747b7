#pragma once

#include <vector>

// X11 for GUI tests on a bare Xvfb, one with no window manager: host tests opening a plug-in's
// editor, and control tests that need a real window.
//
// The window-manager atoms that JUCE 7.0.5's X11 code looks up only if they exist are missing
// there: the host side then sends atom 0 (WM_PROTOCOLS for every new window, WM_STATE when it asks
// whether one is minimised) and dies of a BadAtom error when it opens a plug-in's editor.
namespace tolve::testing
{
// Creates those atoms on a connection kept open for the whole run, so the server keeps them (start
// Xvfb with -noreset as well, or it forgets its atoms whenever its last client leaves). Call it
// before the framework opens the display. False without a display.
bool prepareBareXvfb();

struct MappedWindow
{
    int width = 0, height = 0;
    bool foreign = false; // made by another X client than the one that made the outer window
};

// The mapped windows inside the X window `window`, at any depth. A plug-in's editor has its own
// connection to the display, so its windows are the foreign ones in its host's window.
std::vector<MappedWindow> mappedWindowsInside (unsigned long window);
} // namespace tolve::testing

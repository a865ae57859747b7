#pragma once

// Real windows on the virtual display the GUI tests run on, for tests that need a component to be
// showing (fades and their timers).

#include <dlfcn.h>

namespace tolve::testing
{
// Xvfb runs without a window manager, so the atoms that the framework sets on and reads from every
// window (WM_PROTOCOLS, WM_STATE, ...) do not exist, and the first window ends the process with
// BadAtom. One connection interns them and stays open for the life of the process, since the
// server forgets its atoms when the last client leaves. Call it before the framework opens its own
// connection, that is before `juce::ScopedJuceInitialiser_GUI`. False when there is no display.
inline bool prepareWindowManagerAtoms()
{
    static const bool ready = [] {
        auto* x11 = dlopen ("libX11.so.6", RTLD_NOW);
        if (x11 == nullptr)
            return false;
        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        const auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
        auto* display = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;
        if (display == nullptr || internAtom == nullptr)
            return false;
        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE" })
            internAtom (display, name, 0);
        return true;
    }();
    return ready;
}
} // namespace tolve::testing

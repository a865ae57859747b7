// The hosted plug-ins need the framework's message manager on the test thread, as in a DAW, and
// their editors a display the framework's X11 code can use.
#include "tests/support/BareXvfb.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    tolve::testing::prepareBareXvfb();
    juce::ScopedJuceInitialiser_GUI framework;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Centres the JITTER lamp toggle at its fixed 69 x 37 size.
 */
#include "controls/JitterToggle.h"

namespace tolve
{
TolveJitterToggle::TolveJitterToggle() { addAndMakeVisible (led); }

void TolveJitterToggle::resized() { led.setBounds ((getWidth() - 69) / 2, 0, 69, 37); }
} // namespace tolve

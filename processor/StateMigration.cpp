#include "processor/StateMigration.h"

#include "processor/Parameters.h"

namespace kestrun
{
namespace
{
void appendZeroIfMissing (juce::ValueTree& tree, const char* id)
{
    if (tree.getChildWithProperty ("id", id).isValid())
        return;
    juce::ValueTree child ("PARAM");
    child.setProperty ("id", id, nullptr);
    child.setProperty ("value", 0, nullptr);
    tree.appendChild (child, nullptr);
}
} // namespace

juce::ValueTree migrateInputTrim (juce::ValueTree tree)
{
    if (tree.isValid())
        appendZeroIfMissing (tree, tolve::paramIds::inGain);
    return tree;
}

void disengageLock (juce::ValueTree& tree)
{
    auto lockChild = tree.getChildWithProperty ("id", tolve::paramIds::lock);
    if (lockChild.isValid())
        lockChild.setProperty ("value", 0, nullptr);
}

juce::ValueTree migrateRestoredState (juce::ValueTree tree)
{
    if (! tree.isValid())
        return tree;
    disengageLock (tree);
    for (const auto* id : { tolve::paramIds::filterEnv, tolve::paramIds::lockJitter, tolve::paramIds::lockTimeOffset })
        appendZeroIfMissing (tree, id);
    return migrateInputTrim (tree);
}
} // namespace kestrun

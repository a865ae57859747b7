#include "processor/StateMigration.h"

#include "processor/NumberParsing.h"
#include "processor/Parameters.h"

#include <cmath>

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
    // Every entry: with the ID twice, the framework takes the last one.
    for (auto child : tree)
        if (child.getProperty ("id").toString() == tolve::paramIds::lock)
            child.setProperty ("value", 0, nullptr);
}

void readValuesAsNumbers (juce::ValueTree& tree)
{
    const juce::Identifier value ("value");
    for (auto child : tree)
    {
        if (! child.hasProperty (value))
            continue;
        const auto number = tolve::parseNumber (child.getProperty (value).toString());
        if (number.ok || std::isinf (number.value))
            child.setProperty (value, number.value, nullptr);
        else
            child.removeProperty (value, nullptr);
    }
}

juce::ValueTree migrateRestoredState (juce::ValueTree tree)
{
    if (! tree.isValid())
        return tree;
    disengageLock (tree);
    readValuesAsNumbers (tree);
    for (const auto* id : { tolve::paramIds::filterEnv, tolve::paramIds::lockJitter, tolve::paramIds::lockTimeOffset })
        appendZeroIfMissing (tree, id);
    return migrateInputTrim (tree);
}
} // namespace kestrun

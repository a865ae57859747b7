/*
 * Brings a restored parameter tree up to date by editing its PARAM children in place.
 * migrateRestoredState switches every lock entry to 0, strips NaN values, then appends filterEnv,
 * lockJitter, lockTimeOffset and inGain entries at 0 where they are absent.
 */
#include "processor/StateMigration.h"

#include "processor/Parameters.h"

#include <cmath>

namespace kestrun
{
namespace
{
void appendZeroIfMissing (juce::ValueTree& tree, const char* id)
{
    // An entry that is already present is left as it is, whatever its value; only an absent ID
    // gets a new child at 0.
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

void dropNaNValues (juce::ValueTree& tree)
{
    // Only the value property goes, so the entry keeps its id and a later appendZeroIfMissing
    // finds it and adds no second one.
    for (auto child : tree)
        if (child.hasProperty ("value") && std::isnan (static_cast<double> (child.getProperty ("value"))))
            child.removeProperty ("value", nullptr);
}

juce::ValueTree migrateRestoredState (juce::ValueTree tree)
{
    if (! tree.isValid())
        return tree;
    disengageLock (tree);
    dropNaNValues (tree);
    for (const auto* id : { tolve::paramIds::filterEnv, tolve::paramIds::lockJitter, tolve::paramIds::lockTimeOffset })
        appendZeroIfMissing (tree, id);
    return migrateInputTrim (tree);
}
} // namespace kestrun

#include "PresetTestSupport.h"

#include "processor/PresetFiles.h"

#include <gtest/gtest.h>

using tolve_test::PresetFixture;

namespace
{
// Every shipped factory preset goes through the plug-in's own load path and sets exactly the
// values written in it: all parameters present, none out of range or off the parameter's steps.
TEST (FactoryPresets, EveryShippedFileLoadsAsWritten)
{
    PresetFixture fx;
    fx.processor.presetFolders.factory = juce::File (TOLVE_FACTORY_PRESET_DIR);
    const auto files = fx.processor.availablePresets();
    ASSERT_FALSE (files.isEmpty());

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        EXPECT_EQ (file.getParentDirectory(), fx.processor.presetFolders.factory);

        const auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("kestrunPresetName"), file.getFileNameWithoutExtension());
        EXPECT_EQ (xml->getNumChildElements(), tolve::paramIds::count);

        fx.processor.resetToInit();
        ASSERT_TRUE (fx.processor.loadPreset (file));
        EXPECT_EQ (fx.name(), file.getFileNameWithoutExtension());

        for (const auto* paramId : tolve::paramIds::all)
        {
            const auto* child = xml->getChildByAttribute ("id", paramId);
            ASSERT_NE (child, nullptr) << paramId;
            const auto written = static_cast<float> (child->getDoubleAttribute ("value"));
            EXPECT_NEAR (fx.plain (paramId), written, 1.0e-5f * std::max (1.0f, std::abs (written))) << paramId;
        }
        EXPECT_EQ (fx.plain (tolve::paramIds::lock), 0.0f);
        EXPECT_EQ (fx.plain (tolve::paramIds::bypass), 0.0f);
    }
}
} // namespace

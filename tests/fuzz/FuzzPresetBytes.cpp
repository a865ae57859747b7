// Preset loading from the bytes of a file, through the same steps as loading a file.
#include "FuzzSupport.h"

#include "processor/PresetFiles.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& host = tolve_fuzz::Host::get();
    auto& processor = host.processor;
    const auto before = host.snapshot();
    const auto undoBefore = processor.undoManager.getUndoDescriptions();

    const auto preset = tolve::readPresetBytes (data, size, processor.parameters.stateType);
    // applyPreset runs only for a valid preset, because && stops on an invalid one, which then
    // must change nothing.
    const auto accepted = preset.isValid()
                          && tolve::applyPreset (processor.parameters, processor.undoManager, preset, "Fuzzed");
    if (accepted)
    {
        tolve_fuzz::checkSane (host);
        tolve_fuzz::check (processor.parameters.currentPresetName() == "Fuzzed", "the name is not the file's");
        const auto after = host.snapshot();
        // A "Load preset" undo step is required only when values or the name changed. A preset
        // equal to the current state may leave none.
        if (after.values != before.values || after.name != before.name)
            tolve_fuzz::check (processor.undoManager.getUndoDescription() == "Load preset",
                               "a change without its undo step");
        // Cleared so undo steps do not pile up across the run in the one shared processor.
        processor.undoManager.clearUndoHistory();
    }
    else
    {
        tolve_fuzz::checkUnchanged (host, before);
        // Refused bytes must not add an undo step either.
        tolve_fuzz::check (processor.undoManager.getUndoDescriptions() == undoBefore, "refused input added an undo step");
    }
    return 0;
}

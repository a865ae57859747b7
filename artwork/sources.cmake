# Sources of this folder, added to the shared-code target.
tolve_add_sources(Tolve
    artwork/ParallelRows.cpp
    artwork/KnobRayTracer.cpp
    artwork/KnobFrameBank.cpp
    artwork/SculptedTimeKnob.cpp
    artwork/GraphiteArtwork.cpp
    artwork/ProceduralMaterials.cpp
    artwork/GradualPanelSwell.cpp
    artwork/SwitchReflections.cpp
    artwork/GraphiteKnobLookAndFeel.cpp)

# sqrt without errno lets the shadow search vectorise; it changes no result.
set_property(SOURCE artwork/KnobRayTracer.cpp TARGET_DIRECTORY Tolve APPEND PROPERTY COMPILE_OPTIONS -fno-math-errno)

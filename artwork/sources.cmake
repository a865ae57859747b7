# Sources of this folder, added to the shared-code target.
tolve_add_sources(Tolve
    ${CMAKE_CURRENT_LIST_DIR}/FrameCache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FramePicker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameWorker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GradualPanelSwell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GraphiteArtwork.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GraphiteKnobLookAndFeel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HalvedImages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HeaderBrand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InlaidLogo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KnobFrameBank.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KnobPanelShadow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KnobRayTracer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogoTreatments.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PanelEngraving.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ParallelRows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PressedMetalMark.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProceduralMaterials.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RaisedAmberShadow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SculptedTimeKnob.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SwitchReflections.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TimeHandleArt.cpp)

# sqrt without errno lets the shadow search vectorise; it changes no result.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/KnobPanelShadow.cpp TARGET_DIRECTORY Tolve APPEND PROPERTY COMPILE_OPTIONS -fno-math-errno)

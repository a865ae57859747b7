# Sources of this folder, added to the shared-code target.
tolve_add_sources(Tolve
    ${CMAKE_CURRENT_LIST_DIR}/AmberLed.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BarComboLookAndFeel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BarSegment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CharcoalSlot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DualModeKnob.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EnvelopeSlider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputTrimControl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TactileSwitch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextMetrics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ThreePositionSwitch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TimeKnobFrames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TimeTactilePlate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ToggleSwitch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TolveLookAndFeel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserSlider.cpp)

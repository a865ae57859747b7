# Sources of this folder, added to the shared-code target.
tolve_add_sources(Tolve
    ${CMAKE_CURRENT_LIST_DIR}/AmberLed.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BarComboLookAndFeel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BarSegment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BypassChip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IconButton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/JitterToggle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LedPainters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LedToggle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LockTimeHandle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NaturalAmberLockButton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextMetrics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TolveLookAndFeel.cpp)

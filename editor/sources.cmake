# Sources of this folder, added to the shared-code target.
tolve_add_sources(Tolve
    ${CMAKE_CURRENT_LIST_DIR}/DelayEditor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineMirror.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PanelArtwork.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PanelPainting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TolveContent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/displays/BufferFeed.cpp
    ${CMAKE_CURRENT_LIST_DIR}/displays/BufferVisualizer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/displays/CachedLayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/displays/DotMatrixText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/displays/FilterCurve.cpp
    ${CMAKE_CURRENT_LIST_DIR}/displays/MeterChannel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/displays/ScreenFrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/displays/StereoMeter.cpp)

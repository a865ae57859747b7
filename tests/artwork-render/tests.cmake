tolve_add_test(tolve_artwork_render_tests GUI SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ImageCompare.h
    ${CMAKE_CURRENT_LIST_DIR}/KnobRayTracerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KnobArtworkTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MaterialsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GraphiteKnobLookAndFeelTest.cpp)

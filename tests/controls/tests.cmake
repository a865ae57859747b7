# tolve_controls_tests: every control and display of the panel, one file per family.
file(GLOB control_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
if(control_test_sources)
    tolve_add_test(tolve_controls_tests GUI SOURCES ${control_test_sources})
    target_link_libraries(tolve_controls_tests PRIVATE tolve_test_display)
endif()

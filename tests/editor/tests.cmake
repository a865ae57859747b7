# tolve_editor_tests: the editor window and the panel: scale and layout, wiring, painting and the
# engine mirror. One real window (a menu left open at teardown) needs the bare display's atoms.
file(GLOB editor_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
tolve_add_test(tolve_editor_tests GUI SOURCES ${editor_test_sources})
target_link_libraries(tolve_editor_tests PRIVATE tolve_test_display)

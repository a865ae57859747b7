# tolve_test_display: the bare virtual display the GUI tests run on, made usable for real windows.
# xcb: the display's atoms, and which X client made a window (the host tests look for the plug-in's
# own).
pkg_check_modules(TOLVE_XCB REQUIRED IMPORTED_TARGET xcb)
add_library(tolve_test_display STATIC ${CMAKE_CURRENT_LIST_DIR}/BareXvfb.cpp)
target_include_directories(tolve_test_display PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tolve_test_display PUBLIC PkgConfig::TOLVE_XCB)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/BareXvfb.cpp TARGET_DIRECTORY tolve_test_display
    PROPERTIES COMPILE_OPTIONS "${TOLVE_WARNING_FLAGS}")

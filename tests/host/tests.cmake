# tolve_host_tests: the built VST3 and LV2 bundles loaded through the framework's hosting classes.
# It links the hosting library, not the plug-in's shared code.
set(host_test_sources
    ${CMAKE_CURRENT_LIST_DIR}/HostTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostCallsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostedDescriptionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostedEditorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostedAudioTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostedStateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RawLv2HostTest.cpp)
add_executable(tolve_host_tests ${host_test_sources})
tolve_link_plugin_host(tolve_host_tests)
target_include_directories(tolve_host_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tolve_host_tests PRIVATE GTest::gtest tolve_test_display ${CMAKE_DL_LIBS})
set_source_files_properties(${host_test_sources} TARGET_DIRECTORY tolve_host_tests
    PROPERTIES COMPILE_OPTIONS "${TOLVE_WARNING_FLAGS}")
set_target_properties(tolve_host_tests PROPERTIES CROSSCOMPILING_EMULATOR ${TOLVE_DISPLAY_LAUNCHER})
gtest_discover_tests(tolve_host_tests DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS "tolve_host_tests")

# The LV2 UI in a real LV2 host: Debian's jalv.gtk3 on a dummy JACK server.
add_test(NAME tolve_jalv_ui
    COMMAND ${TOLVE_DISPLAY_LAUNCHER} ${CMAKE_CURRENT_LIST_DIR}/jalv-ui.sh
            "$<GENEX_EVAL:$<TARGET_PROPERTY:Tolve_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>" ${TOLVE_LV2_URI})
set_tests_properties(tolve_jalv_ui PROPERTIES TIMEOUT 120 LABELS tolve_jalv_ui)

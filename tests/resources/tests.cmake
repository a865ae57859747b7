tolve_add_test(tolve_resources_tests GUI SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ResourceLookupTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ResourceArtTest.cpp)
# The generator test runs the build's own generator twice and compares the files.
target_compile_definitions(tolve_resources_tests PRIVATE
    TOLVE_RESOURCE_ART_TOOL="$<TARGET_FILE:tolve-resource-art>")
add_dependencies(tolve_resources_tests tolve-resource-art)

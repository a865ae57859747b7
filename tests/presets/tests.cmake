tolve_add_test(tolve_preset_tests SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/NumberParsingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PresetFilesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostStateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FactoryPresetsTest.cpp)
target_compile_definitions(tolve_preset_tests PRIVATE
    TOLVE_FACTORY_PRESET_DIR="${PROJECT_SOURCE_DIR}/resources/factory-presets")

# Also built alone under ThreadSanitizer by scripts/test.
tolve_add_test(tolve_preset_stress_tests SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ConcurrencyStressTest.cpp)

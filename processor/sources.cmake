tolve_add_sources(Tolve
    ${CMAKE_CURRENT_LIST_DIR}/DelayEngine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EvolvingEcho.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputTrimDsp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NumberParsing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Parameters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlainRuns.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PluginProcessor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PresetFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PresetState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SampleRuns.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettledRuns.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StateDocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StateMigration.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VectorMaths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WaveformColumns.cpp)
# The kernels pass vectors between inlined helpers only; GCC's note on their ABI does not apply.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/VectorMaths.cpp TARGET_DIRECTORY Tolve
    APPEND PROPERTY COMPILE_OPTIONS -Wno-psabi)

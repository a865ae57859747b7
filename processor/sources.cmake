tolve_add_sources(Tolve
    ${CMAKE_CURRENT_LIST_DIR}/EvolvingEcho.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputTrimDsp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Parameters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PluginProcessor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PresetState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessBlock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StateMigration.cpp)

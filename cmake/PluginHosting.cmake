# tolve_plugin_host: the framework's plug-in hosting classes (VST3 and LV2), for the programs that
# load the built bundles as a DAW would. The plug-in itself must never be compiled with hosting
# enabled, so these modules get a library of their own.
add_library(tolve_plugin_host STATIC)
tolve_add_sources(tolve_plugin_host ${CMAKE_SOURCE_DIR}/hosting/PluginLoader.cpp)
target_include_directories(tolve_plugin_host PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tolve_plugin_host
    PRIVATE
        juce::juce_audio_processors
        tolve::system_libs
    PUBLIC
        juce::juce_recommended_config_flags)
target_compile_definitions(tolve_plugin_host
    PRIVATE
        ${TOLVE_JUCE_DEFINITIONS}
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
    INTERFACE
        $<TARGET_PROPERTY:tolve_plugin_host,COMPILE_DEFINITIONS>)
target_include_directories(tolve_plugin_host
    INTERFACE
        $<TARGET_PROPERTY:tolve_plugin_host,INCLUDE_DIRECTORIES>)
set_target_properties(tolve_plugin_host PROPERTIES POSITION_INDEPENDENT_CODE TRUE)

# A program hosting the plug-in: links the hosting library and knows where the built bundles are.
function(tolve_link_plugin_host target)
    target_link_libraries(${target} PRIVATE tolve_plugin_host tolve::system_libs)
    target_compile_definitions(${target} PRIVATE
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        TOLVE_VST3_BUNDLE="$<GENEX_EVAL:$<TARGET_PROPERTY:Tolve_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
        TOLVE_LV2_BUNDLE="$<GENEX_EVAL:$<TARGET_PROPERTY:Tolve_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
        TOLVE_LV2_URI="${TOLVE_LV2_URI}")
    add_dependencies(${target} Tolve_VST3 Tolve_LV2)
endfunction()

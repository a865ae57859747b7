# Three faults of Debian's JUCE 7.0.5 LV2 wrapper, mended around it in our build.
#
# 1. It marks the ports of an optional bus (our sidechain) lv2:connectionOptional, yet copies from
#    every audio input in each run: a host that leaves those ports unconnected, as JUCE's own LV2
#    host does, makes it read through a null pointer. The framework's entry point is compiled under
#    another name, and processor/Lv2Entry.cpp exports the real one: the same descriptor, with
#    unconnected audio inputs reading silence.
# 2. Its activate and deactivate do nothing, so a host's deactivate/activate keeps the echoes of
#    what played before. The same entry point resets the processor in activate; it finds the
#    processor by catching the one the wrapper makes (its createPluginFilter call is renamed).
# 3. It writes the scale points of choice and switch parameters at normalised positions (0, 0.1 ...
#    1) while their range is plain (0 ... 10), so hosts name and quantise them wrongly. After the
#    bundle's description is generated, each scale point is moved to its plain value.
function(tolve_setup_lv2_workarounds shared_code_target)
    set(lv2_target ${shared_code_target}_LV2)
    if(NOT TARGET ${lv2_target})
        return()
    endif()
    set_source_files_properties(
        ${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp
        TARGET_DIRECTORY ${lv2_target}
        PROPERTIES COMPILE_DEFINITIONS
            "lv2_descriptor=tolve_framework_lv2_descriptor;createPluginFilter=tolve_lv2_create_processor")
    tolve_add_sources(${lv2_target} ${CMAKE_SOURCE_DIR}/processor/Lv2Entry.cpp)

    # Runs after the framework's own step that writes dsp.ttl (added earlier to the same target).
    add_custom_command(TARGET ${lv2_target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D "ttl=$<TARGET_FILE_DIR:${lv2_target}>/dsp.ttl"
                -P ${CMAKE_SOURCE_DIR}/cmake/Lv2ScalePoints.cmake
        VERBATIM)
endfunction()

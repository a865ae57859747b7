# Debian's JUCE 7.0.5 LV2 wrapper marks the ports of an optional bus (our sidechain)
# lv2:connectionOptional, yet copies from every audio input in each run: a host that leaves those
# ports unconnected, as JUCE's own LV2 host does, makes it read through a null pointer. The
# framework's entry point is compiled under another name, and processor/Lv2Entry.cpp exports the
# real one: the same descriptor, with unconnected audio inputs reading silence.
function(tolve_setup_lv2_workarounds shared_code_target)
    set(lv2_target ${shared_code_target}_LV2)
    if(NOT TARGET ${lv2_target})
        return()
    endif()
    set_source_files_properties(
        ${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp
        TARGET_DIRECTORY ${lv2_target}
        PROPERTIES COMPILE_DEFINITIONS lv2_descriptor=tolve_framework_lv2_descriptor)
    tolve_add_sources(${lv2_target} ${CMAKE_SOURCE_DIR}/processor/Lv2Entry.cpp)
endfunction()

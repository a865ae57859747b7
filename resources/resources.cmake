# Embedded resources, added to the shared-code target: the hand-drawn SVGs of this folder, the
# pictures made by tools/resource-art at build time, and the Geist faces installed into .deps/.
#
# The two namespaces are written by juceaide's binary-data builder, the same generator that
# juce_add_binary_data uses. We call it ourselves because juce_add_binary_data wants every input
# to exist at configure time and re-runs only when the file list changes, not when a file does.

set(tolve_resources_dir ${CMAKE_CURRENT_LIST_DIR})

set(TOLVE_GEIST_FONTS_DIR "${CMAKE_SOURCE_DIR}/.deps/node_modules/geist/dist/fonts" CACHE PATH
    "dist/fonts folder of the npm package geist")
set(tolve_geist_licence "${TOLVE_GEIST_FONTS_DIR}/../../LICENSE.txt")
foreach(font geist-mono/GeistMono-Regular.ttf geist-mono/GeistMono-Medium.ttf geist-sans/Geist-SemiBold.ttf)
    if(NOT EXISTS "${TOLVE_GEIST_FONTS_DIR}/${font}")
        message(FATAL_ERROR "The Geist font ${font} is missing from ${TOLVE_GEIST_FONTS_DIR}. "
            "Run scripts/setup once to install it.")
    endif()
endforeach()
if(NOT EXISTS "${tolve_geist_licence}")
    message(FATAL_ERROR "The Geist licence text is missing (${tolve_geist_licence}). Run scripts/setup once to install it.")
endif()

# The embedded file names are part of the look-up tables, so the faces are copied under the names
# the tables use, whatever the package calls them.
set(tolve_font_dir ${CMAKE_BINARY_DIR}/resources/fonts)
configure_file(${TOLVE_GEIST_FONTS_DIR}/geist-mono/GeistMono-Regular.ttf ${tolve_font_dir}/GeistMono-Regular.ttf COPYONLY)
configure_file(${TOLVE_GEIST_FONTS_DIR}/geist-mono/GeistMono-Medium.ttf ${tolve_font_dir}/GeistMono-Medium.ttf COPYONLY)
configure_file(${TOLVE_GEIST_FONTS_DIR}/geist-sans/Geist-SemiBold.ttf ${tolve_font_dir}/Geist-SemiBold.ttf COPYONLY)
configure_file(${tolve_geist_licence} ${tolve_font_dir}/LICENSE.txt COPYONLY)

# Procedural pictures, rendered by a small program that does not need the shared code.
include(${CMAKE_SOURCE_DIR}/tools/resource-art/resource-art.cmake)

# tolve_add_resources(<target> <namespace> <files...>): a static library holding one juceaide
# namespace, its header <namespace>.h on the library's interface. Table order is argument order.
function(tolve_add_resources target namespace)
    set(out ${CMAKE_BINARY_DIR}/resources/${target})
    set(list_file ${out}/input_file_list)
    set(generated ${out}/${namespace}.h)
    set(lines "")
    set(index 1)
    foreach(file IN LISTS ARGN)
        string(APPEND lines "${file}\n")
        list(APPEND generated ${out}/BinaryData${index}.cpp)
        math(EXPR index "${index} + 1")
    endforeach()
    file(MAKE_DIRECTORY ${out})
    file(WRITE ${list_file} "${lines}")
    add_custom_command(OUTPUT ${generated}
        COMMAND juce::juceaide binarydata ${namespace} ${namespace}.h ${out} ${list_file}
        COMMAND ${CMAKE_COMMAND} -DDIR=${out} -P ${tolve_resources_dir}/guard-lookup.cmake
        DEPENDS ${ARGN} ${list_file} ${tolve_resources_dir}/guard-lookup.cmake
        COMMENT "Embedding ${namespace}"
        VERBATIM)
    add_library(${target} STATIC ${generated})
    target_include_directories(${target} INTERFACE ${out})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
endfunction()

tolve_add_resources(tolve_binary_data BinaryData
    ${tolve_resources_dir}/undo_arrow.svg
    ${tolve_resources_dir}/Save.svg
    ${tolve_resources_dir}/Logo_banner.svg
    ${tolve_resources_dir}/knob_time_plate.svg
    ${tolve_resources_dir}/knob_time_dot.svg
    ${tolve_resources_dir}/switch_thumb.svg
    ${tolve_resource_art_dir}/lock_natural_amber.png
    ${tolve_resource_art_dir}/panel_charcoal_texture.png
    ${tolve_resource_art_dir}/tolve_supplied_gem.png
    ${tolve_resources_dir}/toggle_body.svg
    ${tolve_resource_art_dir}/carved_gemstones.png)

tolve_add_resources(tolve_font_data KestrunFontData
    ${tolve_font_dir}/GeistMono-Regular.ttf
    ${tolve_font_dir}/GeistMono-Medium.ttf
    ${tolve_font_dir}/Geist-SemiBold.ttf
    ${tolve_font_dir}/LICENSE.txt)

target_link_libraries(Tolve PUBLIC tolve_binary_data tolve_font_data)

tolve_add_sources(Tolve
    ${tolve_resources_dir}/SvgLoading.cpp)

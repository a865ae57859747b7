# tolve-resource-art renders the embedded pictures at build time. It links only libpng, so it can
# run before the shared code that embeds its output is compiled.
add_executable(tolve-resource-art ${CMAKE_CURRENT_LIST_DIR}/ResourceArt.cpp)
target_link_libraries(tolve-resource-art PRIVATE PkgConfig::TOLVE_SYSTEM m)
target_compile_options(tolve-resource-art PRIVATE ${TOLVE_WARNING_FLAGS})

set(tolve_resource_art_dir ${CMAKE_BINARY_DIR}/resources/art)
set(tolve_resource_art_outputs
    ${tolve_resource_art_dir}/lock_natural_amber.png
    ${tolve_resource_art_dir}/panel_charcoal_texture.png
    ${tolve_resource_art_dir}/tolve_supplied_gem.png
    ${tolve_resource_art_dir}/carved_gemstones.png)
file(MAKE_DIRECTORY ${tolve_resource_art_dir})
add_custom_command(OUTPUT ${tolve_resource_art_outputs}
    COMMAND tolve-resource-art ${tolve_resource_art_dir}
    DEPENDS tolve-resource-art
    COMMENT "Rendering the embedded pictures"
    VERBATIM)

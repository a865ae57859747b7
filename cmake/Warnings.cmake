# Strict warnings for our own files only: the framework's sources compiled into the same targets
# keep the framework's own flags.
set(TOLVE_WARNING_FLAGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wunused -Wformat=2)
if(TOLVE_WERROR)
    list(APPEND TOLVE_WARNING_FLAGS -Werror)
endif()

function(tolve_add_sources target)
    target_sources(${target} PRIVATE ${ARGN})
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "${TOLVE_WARNING_FLAGS}")
endfunction()

# Includes for consumers of a JUCE shared-code target (tools, tests): the module headers are the
# target's private include directories.
function(tolve_link_shared_code target)
    target_link_libraries(${target} PRIVATE Tolve tolve::system_libs)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Tolve,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
endfunction()

# libFuzzer targets, only in the clang fuzzing build (TOLVE_FUZZ); scripts/test runs each one for a
# bounded time on its seed corpus in corpus/<name>.
if(TOLVE_FUZZ)
    foreach(name HostState PresetBytes Number)
        set(target tolve_fuzz_${name})
        add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/Fuzz${name}.cpp)
        tolve_link_shared_code(${target})
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
        set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/Fuzz${name}.cpp TARGET_DIRECTORY ${target}
            PROPERTIES COMPILE_OPTIONS "${TOLVE_WARNING_FLAGS}")
    endforeach()
endif()

# Sanitizer and fuzzing builds. Each lives in its own build folder, driven by scripts/test:
#   -DTOLVE_SANITIZE=thread                           (the concurrency stress test)
#   -DTOLVE_SANITIZE=address,undefined -DTOLVE_FUZZ=ON (clang; the libFuzzer targets)
# The flags apply to every target, the framework's sources included, so that the sanitizers see
# all the code the tests run.
set(TOLVE_SANITIZE "" CACHE STRING "Comma-separated sanitizers for every target, e.g. thread")
option(TOLVE_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(TOLVE_SANITIZE)
    add_compile_options(-fsanitize=${TOLVE_SANITIZE} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${TOLVE_SANITIZE})
    if(TOLVE_SANITIZE MATCHES "undefined")
        # A report must fail the run, not scroll past.
        add_compile_options(-fno-sanitize-recover=all)
    endif()
endif()

if(TOLVE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TOLVE_FUZZ needs clang (configure with CC=clang CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# cmake -D ttl=<bundle>/dsp.ttl -P Lv2ScalePoints.cmake
# Moves every scale point of the generated LV2 description from its normalised position to the
# plain value it stands for: minimum + position × (maximum − minimum), rounded to a whole number
# when the range has whole-number ends (choices and switches). Runs once per generated file.
find_program(TOLVE_AWK NAMES awk mawk gawk REQUIRED)
file(READ "${ttl}" text)
if(text MATCHES "# scale points at plain values")
    return()
endif()
execute_process(
    COMMAND ${TOLVE_AWK} -f ${CMAKE_CURRENT_LIST_DIR}/lv2-scale-points.awk "${ttl}"
    OUTPUT_FILE "${ttl}.plain"
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "Could not rewrite the scale points of ${ttl}")
endif()
file(RENAME "${ttl}.plain" "${ttl}")

# juceaide's original-file-name look-up hands its argument straight to strcmp; a null name must
# give null instead of a crash, like the look-up by name already does.
# juceaide writes the look-up functions next to the first resource.
set(sources ${DIR}/BinaryData1.cpp)
set(guarded FALSE)
set(loop "    for (unsigned int i = 0; i < (sizeof (namedResourceList)")
foreach(source IN LISTS sources)
    file(READ ${source} text)
    string(FIND "${text}" "${loop}" at)
    if(NOT at EQUAL -1)
        string(REPLACE "${loop}" "    if (resourceNameUTF8 == nullptr)\n        return nullptr;\n\n${loop}" text "${text}")
        file(WRITE ${source} "${text}")
        set(guarded TRUE)
    endif()
endforeach()
if(NOT guarded)
    message(FATAL_ERROR "The generated resource look-up in ${DIR} has an unexpected form")
endif()

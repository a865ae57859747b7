tolve_add_test(tolve_engine_tests SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ProcessorShellTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DelayTimeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LockLoopTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EvolvingEchoTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FilterAndRampTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputTrimTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UiFeedTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RealtimeSafetyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReferenceEquivalenceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VectorMathsTest.cpp)

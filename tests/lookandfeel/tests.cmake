tolve_add_test(tolve_lookandfeel_tests GUI SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/LookAndFeelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BarComboTest.cpp)

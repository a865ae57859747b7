tolve_add_test(tolve_panelart_tests GUI SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PanelEngravingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TimeHandleArtTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrandMarkTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HalvedImagesTest.cpp)

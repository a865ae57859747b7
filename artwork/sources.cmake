# Sources of this folder, added to the shared-code target.
tolve_add_sources(Tolve
    ${CMAKE_CURRENT_LIST_DIR}/HeaderBrand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InlaidLogo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogoTreatments.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PanelEngraving.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PressedMetalMark.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RaisedAmberShadow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TimeHandleArt.cpp)

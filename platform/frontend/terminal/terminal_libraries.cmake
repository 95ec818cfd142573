# The terminal front end, with its libraries: terminfo (ncurses' libtinfo) for the terminal's
# capabilities, chafa for pictures. Included by platform/CMakeLists.txt; the programs open it
# as a module (platform/frontend/frontend_modules.cmake), the tests link it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TINFO REQUIRED IMPORTED_TARGET tinfo)
pkg_check_modules(CHAFA REQUIRED IMPORTED_TARGET chafa)
add_library(terminal_frontend STATIC
    ${CMAKE_CURRENT_LIST_DIR}/terminal_capabilities.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal_device.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal_frontend.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal_picture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal_renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal_signals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminfo_entry.cpp
)
target_link_libraries(terminal_frontend PUBLIC platform terminal_input
                                        PRIVATE PkgConfig::TINFO PkgConfig::CHAFA)

# The libraries of the terminal front end: terminfo (ncurses' libtinfo) for the terminal's
# capabilities, chafa for pictures. Included by platform/CMakeLists.txt.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TINFO REQUIRED IMPORTED_TARGET tinfo)
pkg_check_modules(CHAFA REQUIRED IMPORTED_TARGET chafa)
target_sources(platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/terminfo_entry.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/terminal_picture.cpp)
target_link_libraries(platform PRIVATE PkgConfig::TINFO PkgConfig::CHAFA)

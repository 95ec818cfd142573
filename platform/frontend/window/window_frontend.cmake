# The window front end (SDL2); included by platform/CMakeLists.txt after the platform library.
# The programs open it as a module (platform/frontend/frontend_modules.cmake), the tests link
# it. Without SDL2 it is not built, and --display=window is refused.
find_package(SDL2 CONFIG QUIET)
if(TARGET SDL2::SDL2)
    # Seen from the tests' folders too.
    set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_GLOBAL TRUE)
    set(ATELIER_SDL2_TARGET SDL2::SDL2)
else()
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
        pkg_check_modules(ATELIER_SDL2 QUIET IMPORTED_TARGET GLOBAL sdl2)
        if(ATELIER_SDL2_FOUND)
            set(ATELIER_SDL2_TARGET PkgConfig::ATELIER_SDL2)
        endif()
    endif()
endif()

if(ATELIER_SDL2_TARGET)
    message(STATUS "Window front end: SDL2 found")
    # The pure mappings of keys and pointer positions, which the unit tests link alone.
    add_library(window_input STATIC
        ${CMAKE_CURRENT_LIST_DIR}/window_keys.cpp
        ${CMAKE_CURRENT_LIST_DIR}/window_layout.cpp
    )
    target_link_libraries(window_input PUBLIC key_names codepage ${ATELIER_SDL2_TARGET})
    add_library(window_frontend STATIC
        ${CMAKE_CURRENT_LIST_DIR}/window_bell.cpp
        ${CMAKE_CURRENT_LIST_DIR}/window_frame.cpp
        ${CMAKE_CURRENT_LIST_DIR}/window_frontend.cpp
        ${CMAKE_CURRENT_LIST_DIR}/window_overlay.cpp
        ${CMAKE_CURRENT_LIST_DIR}/window_x11.cpp
    )
    target_link_libraries(window_frontend PUBLIC platform window_input)
    target_compile_definitions(platform PRIVATE ATELIER_WINDOW_FRONTEND=1)
else()
    message(STATUS "Window front end: SDL2 not found, --display=window is not built")
endif()

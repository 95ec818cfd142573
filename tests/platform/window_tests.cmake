# Tests of the window front end; included by this folder's CMakeLists.txt. Nothing to test
# where SDL2 is not installed.
if(NOT TARGET window_input)
    return()
endif()

atelier_test(window_input_test ${CMAKE_CURRENT_LIST_DIR}/window_input_test.cpp)
target_link_libraries(window_input_test PRIVATE window_input)

atelier_test(window_overlay_test ${CMAKE_CURRENT_LIST_DIR}/window_overlay_test.cpp)
target_link_libraries(window_overlay_test PRIVATE window_frontend)

# A program of the package's kind that tells on standard output what reaches it.
add_executable(window_probe ${CMAKE_CURRENT_LIST_DIR}/window_probe.cpp)
target_link_libraries(window_probe PRIVATE platform)
add_dependencies(window_probe atelier_frontend_modules)

function(window_e2e_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE GTest::gtest_main test_support platform util)
    target_compile_definitions(${name} PRIVATE ATELIER_DEMO_DIR="${CMAKE_BINARY_DIR}/demo")
    add_dependencies(${name} hyperreader terminal_probe window_probe demo_course)
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 30
                         PROPERTIES TIMEOUT 60)
endfunction()

# SDL's dummy video driver: no display needed.
window_e2e_test(window_e2e_test ${CMAKE_CURRENT_LIST_DIR}/window_e2e_test.cpp)

# A real window under Xvfb, driven by xdotool (skipped where they are not installed).
window_e2e_test(window_xvfb_test ${CMAKE_CURRENT_LIST_DIR}/window_xvfb_test.cpp)

# With the X headers: a library preloaded into a window run, an X server that serves the
# program's second connection late; the tests' keyboard and window manager.
find_package(X11 QUIET)
if(X11_FOUND)
    add_library(window_late_wake MODULE ${CMAKE_CURRENT_LIST_DIR}/window_late_wake.cpp)
    target_include_directories(window_late_wake PRIVATE ${X11_INCLUDE_DIR})
    target_link_libraries(window_late_wake PRIVATE ${CMAKE_DL_LIBS})
    # Loaded before a sanitized program's own libraries: it carries no sanitizer runtime.
    target_compile_options(window_late_wake PRIVATE -fno-sanitize=all)
    target_link_options(window_late_wake PRIVATE -fno-sanitize=all)
    add_dependencies(window_xvfb_test window_late_wake)
    target_compile_definitions(window_xvfb_test
                               PRIVATE ATELIER_LATE_WAKE="$<TARGET_FILE:window_late_wake>")
    # Characters that the server's keyboard lacks get keys of their own; a window manager for
    # full screen and the close button.
    target_sources(window_xvfb_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/window_xvfb_keys.cpp
                                            ${CMAKE_CURRENT_LIST_DIR}/window_xvfb_wm.cpp)
    target_include_directories(window_xvfb_test PRIVATE ${X11_INCLUDE_DIR})
    target_link_libraries(window_xvfb_test PRIVATE ${X11_X11_LIB})
    target_compile_definitions(window_xvfb_test PRIVATE ATELIER_XLIB=1)
endif()

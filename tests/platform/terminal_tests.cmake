# Tests of the terminal front end; included by this folder's CMakeLists.txt.
atelier_test(terminal_renderer_test ${CMAKE_CURRENT_LIST_DIR}/terminal_renderer_test.cpp)
target_link_libraries(terminal_renderer_test PRIVATE terminal_frontend test_support)

atelier_test(terminal_signals_test ${CMAKE_CURRENT_LIST_DIR}/terminal_signals_test.cpp)
target_link_libraries(terminal_signals_test PRIVATE terminal_frontend)

atelier_test(terminal_handover_test ${CMAKE_CURRENT_LIST_DIR}/terminal_handover_test.cpp)
target_link_libraries(terminal_handover_test PRIVATE platform)

# A program of the package's kind that the end-to-end tests run under the terminal front end.
add_executable(terminal_probe ${CMAKE_CURRENT_LIST_DIR}/terminal_probe.cpp)
target_link_libraries(terminal_probe PRIVATE platform)
add_dependencies(terminal_probe atelier_frontend_modules)

# An end-to-end test with a time limit on each of its tests: a terminal that hangs fails it.
function(terminal_e2e_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE GTest::gtest_main test_support)
    target_compile_definitions(${name} PRIVATE ATELIER_DEMO_DIR="${CMAKE_BINARY_DIR}/demo")
    add_dependencies(${name} hyperreader picstub terminal_probe exec_probe demo_course)
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 30
                         PROPERTIES TIMEOUT 60)
endfunction()

# The front end on a pseudo-terminal: the screen through a model of a terminal, the bytes.
terminal_e2e_test(terminal_pty_e2e_test ${CMAKE_CURRENT_LIST_DIR}/terminal_pty_e2e_test.cpp)
target_link_libraries(terminal_pty_e2e_test PRIVATE util)

# The front end in tmux, a real terminal emulator (skipped where tmux is not installed).
terminal_e2e_test(terminal_tmux_e2e_test ${CMAKE_CURRENT_LIST_DIR}/terminal_tmux_e2e_test.cpp)
target_link_libraries(terminal_tmux_e2e_test PRIVATE codepage)

atelier_test(terminal_capabilities_test ${CMAKE_CURRENT_LIST_DIR}/terminal_capabilities_test.cpp)
target_link_libraries(terminal_capabilities_test PRIVATE terminal_frontend)

atelier_test(terminal_picture_test ${CMAKE_CURRENT_LIST_DIR}/terminal_picture_test.cpp)
target_link_libraries(terminal_picture_test PRIVATE terminal_frontend)

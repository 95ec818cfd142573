# Unit tests of the platform's devices and services, each on a machine of its own; included by
# this folder's CMakeLists.txt.
foreach(name pc_memory machine memory_arena program_loader machine_options video_bios keyboard_bios
             mouse_driver dos_services dos_execute script screen_dump)
    atelier_test(platform_${name}_test ${CMAKE_CURRENT_LIST_DIR}/${name}_test.cpp)
    target_link_libraries(platform_${name}_test PRIVATE platform)
endforeach()

# The machine without the board or any device: it links platform_machine alone.
atelier_test(platform_bus_test ${CMAKE_CURRENT_LIST_DIR}/bus_test.cpp)
target_link_libraries(platform_bus_test PRIVATE platform_machine)

atelier_test(platform_file_size_limit_e2e_test ${CMAKE_CURRENT_LIST_DIR}/file_size_limit_e2e_test.cpp)
target_link_libraries(platform_file_size_limit_e2e_test PRIVATE platform test_support
                                                                hypertext_writer)
add_dependencies(platform_file_size_limit_e2e_test hyperreader taperbench postboard)

# Processes of the chain that die asleep or holding the lock: a wait that never ends fails it.
add_executable(platform_chain_wake_test ${CMAKE_CURRENT_LIST_DIR}/chain_wake_test.cpp)
target_link_libraries(platform_chain_wake_test PRIVATE GTest::gtest_main platform)
gtest_discover_tests(platform_chain_wake_test WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                     DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 60)

# The seven executables' command lines, and the front end chosen for the user.
add_executable(platform_command_line_e2e_test ${CMAKE_CURRENT_LIST_DIR}/command_line_e2e_test.cpp)
target_link_libraries(platform_command_line_e2e_test PRIVATE GTest::gtest_main test_support util)
target_compile_definitions(platform_command_line_e2e_test
                           PRIVATE ATELIER_DEMO_DIR="${CMAKE_BINARY_DIR}/demo"
                                   ATELIER_MAN_DIR="${CMAKE_BINARY_DIR}/man"
                                   ATELIER_README="${CMAKE_SOURCE_DIR}/README.md")
if(TARGET window_input)
    target_compile_definitions(platform_command_line_e2e_test PRIVATE ATELIER_WINDOW_BUILT=1)
endif()
add_dependencies(platform_command_line_e2e_test hyperreader picstub picstub-svga taperbench
                 postboard mkhyper mkpicture demo_course demo_pictures)
gtest_discover_tests(platform_command_line_e2e_test WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                     DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 60)

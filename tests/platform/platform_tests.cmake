# Unit tests of the platform's devices and services, each on a machine of its own; included by
# this folder's CMakeLists.txt.
foreach(name pc_memory memory_arena program_loader machine_options video_bios keyboard_bios
             mouse_driver dos_services script screen_dump)
    atelier_test(platform_${name}_test ${CMAKE_CURRENT_LIST_DIR}/${name}_test.cpp)
    target_link_libraries(platform_${name}_test PRIVATE platform)
endforeach()

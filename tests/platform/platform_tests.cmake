# Unit tests of the platform's devices and services, each on a machine of its own; included by
# this folder's CMakeLists.txt.
foreach(name pc_memory memory_arena program_loader machine_options)
    atelier_test(${name}_test ${CMAKE_CURRENT_LIST_DIR}/${name}_test.cpp)
    target_link_libraries(${name}_test PRIVATE platform)
endforeach()

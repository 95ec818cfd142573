# The front ends' shared core: its pacing decisions and its screen comparison, pure; included
# by tests/platform/CMakeLists.txt.
atelier_test(platform_frontend_core_test ${CMAKE_CURRENT_LIST_DIR}/frontend_core_test.cpp)
target_link_libraries(platform_frontend_core_test PRIVATE platform)

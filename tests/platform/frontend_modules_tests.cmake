# Tests of the front ends as modules; included by this folder's CMakeLists.txt.
set(stand_in ${CMAKE_CURRENT_LIST_DIR}/frontend_module_stand_in.cpp)
add_library(frontend_module_other_build MODULE ${stand_in})
target_compile_definitions(frontend_module_other_build PRIVATE ATELIER_OTHER_BUILD=1)
add_library(frontend_module_foreign MODULE ${stand_in})

add_executable(frontend_modules_e2e_test ${CMAKE_CURRENT_LIST_DIR}/frontend_modules_e2e_test.cpp)
target_link_libraries(frontend_modules_e2e_test PRIVATE GTest::gtest_main test_support)
target_compile_definitions(
    frontend_modules_e2e_test
    PRIVATE ATELIER_DEMO_DIR="${CMAKE_BINARY_DIR}/demo"
            ATELIER_MODULE_DIR_FROM_BIN="${ATELIER_MODULE_DIR_FROM_BIN}"
            ATELIER_OTHER_BUILD_MODULE="$<TARGET_FILE:frontend_module_other_build>"
            ATELIER_FOREIGN_LIBRARY="$<TARGET_FILE:frontend_module_foreign>")
if(TARGET window_frontend)
    target_compile_definitions(frontend_modules_e2e_test PRIVATE ATELIER_WINDOW_BUILT=1)
endif()
add_dependencies(frontend_modules_e2e_test hyperreader picstub picstub-svga taperbench postboard
                 demo_course frontend_module_other_build frontend_module_foreign)
gtest_discover_tests(frontend_modules_e2e_test WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                     DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 60)

# Tests of the code page, the key names and the terminal input decoder; included by this
# folder's CMakeLists.txt.
atelier_test(codepage_test ${CMAKE_CURRENT_LIST_DIR}/codepage_test.cpp)
target_link_libraries(codepage_test PRIVATE codepage)

atelier_test(key_names_test ${CMAKE_CURRENT_LIST_DIR}/key_names_test.cpp)
target_link_libraries(key_names_test PRIVATE key_names)

atelier_test(input_decoder_test ${CMAKE_CURRENT_LIST_DIR}/input_decoder_test.cpp)
target_link_libraries(input_decoder_test PRIVATE terminal_input)

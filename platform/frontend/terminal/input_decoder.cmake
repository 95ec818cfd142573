# The terminal front end's input decoder (bytes to PC key codes and mouse events); included by
# the frontend's CMakeLists.txt.
add_library(terminal_input STATIC ${CMAKE_CURRENT_LIST_DIR}/input_decoder.cpp)
target_link_libraries(terminal_input PUBLIC key_names codepage)

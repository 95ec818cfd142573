# Script key names and the BIOS key codes of typed characters; included by this folder's
# CMakeLists.txt.
add_library(key_names STATIC ${CMAKE_CURRENT_LIST_DIR}/key_names.cpp)
target_link_libraries(key_names PUBLIC codepage)

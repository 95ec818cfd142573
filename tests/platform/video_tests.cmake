# The display adapters as devices: planes and windows, palettes and the DAC, the renderer.
# Included by this folder's CMakeLists.txt.
foreach(name video_memory video_palette video_renderer)
    atelier_test(platform_${name}_test ${CMAKE_CURRENT_LIST_DIR}/${name}_test.cpp)
    target_link_libraries(platform_${name}_test PRIVATE platform)
endforeach()

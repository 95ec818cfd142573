# The terminal and window front ends as modules of their own, atelier-frontend-terminal.so
# and atelier-frontend-window.so: a program opens one (dlopen) for a run on that display only,
# so that neither their libraries nor the cost of loading them burdens any other run. Each
# carries its own copy of the platform code it needs; it exports its factory alone. Included
# by platform/CMakeLists.txt after the front ends' libraries.
function(atelier_frontend_module kind)
    set(module atelier-frontend-${kind})
    add_library(${module} MODULE ${ARGN})
    target_link_libraries(${module} PRIVATE ${kind}_frontend)
    set_target_properties(${module} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY
                                               ${ATELIER_MODULE_BUILD_DIR}
                                               CXX_VISIBILITY_PRESET hidden
                                               VISIBILITY_INLINES_HIDDEN ON)
    target_link_options(${module} PRIVATE -Wl,--exclude-libs,ALL)
    # Every symbol resolved when it is linked, not at the first run on its display; the
    # sanitizers' runtimes are the program's, which a module only finds when it is opened.
    if(NOT (ATELIER_SANITIZE OR ATELIER_TSAN OR ATELIER_FUZZ))
        target_link_options(${module} PRIVATE -Wl,--no-undefined)
    endif()
    add_dependencies(atelier_frontend_modules ${module})
endfunction()

# What a program needs built to run on every display.
add_custom_target(atelier_frontend_modules)
atelier_frontend_module(terminal ${CMAKE_CURRENT_LIST_DIR}/terminal/terminal_module.cpp)
if(TARGET window_frontend)
    atelier_frontend_module(window ${CMAKE_CURRENT_LIST_DIR}/window/window_module.cpp)
endif()
# Where a program looks for them, relative to its own directory.
target_compile_definitions(platform
                           PRIVATE ATELIER_MODULE_DIR_FROM_BIN="${ATELIER_MODULE_DIR_FROM_BIN}")

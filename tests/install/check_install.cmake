# Installs BUILD_DIR into PREFIX and checks what is there: the files EXPECTED (comma-separated,
# relative to PREFIX) and nothing else; the demo's links reach the installed programs; the
# installed reader runs the installed course and opens the installed front-end modules (the
# window's when WINDOW is ON).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

string(REPLACE "," ";" expected "${EXPECTED}")
list(SORT expected)
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT found)
set(missing ${expected})
list(REMOVE_ITEM missing ${found})
set(extra ${found})
list(REMOVE_ITEM extra ${expected})
if(missing OR extra)
    string(REPLACE ";" "\n  " missing "${missing}")
    string(REPLACE ";" "\n  " extra "${extra}")
    message(FATAL_ERROR "installed files differ\nmissing: ${missing}\nnot expected: ${extra}")
endif()

foreach(link TAPER.EXE NOUVELLE.EXE)
    set(path ${PREFIX}/${DEMO}/${link})
    file(READ_SYMLINK ${path} target)
    if(NOT target MATCHES "^${PREFIX}/${BIN}/" OR NOT EXISTS ${target})
        message(FATAL_ERROR "${link} leads to '${target}', not to a program in ${PREFIX}/${BIN}")
    endif()
endforeach()

execute_process(COMMAND ${PREFIX}/${BIN}/hyperreader --version
                RESULT_VARIABLE status OUTPUT_VARIABLE version)
if(NOT status EQUAL 0 OR NOT version STREQUAL "${VERSION_LINE}\n")
    message(FATAL_ERROR "installed hyperreader --version: ${status} '${version}'")
endif()

# The installed course starts the installed calculator (the summary page's "Calcul de
# conicité", clicked twice) and comes back to its page when the calculator quits (F).
file(WRITE ${PREFIX}/script.txt
     "mouse 400 48 1\nmouse 400 48 0\nmouse 400 48 1\nmouse 400 48 0\ndump\n"
     "key F\nkey Enter\ndump\n")
execute_process(COMMAND ${PREFIX}/${BIN}/hyperreader --display=headless
                        --script=${PREFIX}/script.txt COURS.EXE
                WORKING_DIRECTORY ${PREFIX}/${DEMO}
                RESULT_VARIABLE status OUTPUT_VARIABLE dumps ERROR_VARIABLE errors)
string(FIND "${dumps}" "CONTROLE DES CONES" calculator)
string(FIND "${dumps}" "Sommaire" summary REVERSE)
if(NOT status EQUAL 250 OR calculator LESS 0 OR summary LESS calculator OR
   NOT errors STREQUAL "")
    message(FATAL_ERROR
            "the installed course did not run the installed calculator (${status}):\n"
            "${errors}${dumps}")
endif()

# The modules open: what stops the runs is each front end's own refusal, past the loading. The
# terminal's needs a run without a controlling terminal (setsid), which it then lacks.
find_program(SETSID setsid)
if(SETSID)
    execute_process(COMMAND ${SETSID} --wait ${PREFIX}/${BIN}/hyperreader --display=terminal
                            COURS.EXE
                    WORKING_DIRECTORY ${PREFIX}/${DEMO} INPUT_FILE /dev/null
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT status EQUAL 2 OR NOT errors MATCHES "^hyperreader: no terminal to show the screen on")
        message(FATAL_ERROR "the installed terminal front end did not open (${status}): ${errors}")
    endif()
endif()
if(WINDOW)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=no-such-driver
                            ${PREFIX}/${BIN}/hyperreader --display=window COURS.EXE
                    WORKING_DIRECTORY ${PREFIX}/${DEMO} INPUT_FILE /dev/null
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT status EQUAL 2 OR NOT errors MATCHES "^hyperreader: cannot open the window: ")
        message(FATAL_ERROR "the installed window front end did not open (${status}): ${errors}")
    endif()
endif()
file(REMOVE_RECURSE ${PREFIX})

# Runs zandorik-check on a package and compares its report with the expected one.
#   -DTOOL=program -DPACKAGE=folder -DEXPECTED=file -DEXIT=status
#   -DOUTPUT=folder (for the report it wrote) [-DARGS=a|b] [-DEMULATOR=wine-run|--dir|...]
#   [-DUPDATE=ON writes EXPECTED instead]
# With -DMESSAGE=text instead of EXPECTED, only the exit status counts and the text
# must be said (on standard error; Wine may pass it on through standard output).
# Output goes to a file, never through a pipe: Wine's services would hold it open.
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" arguments "${ARGS}")
if(MESSAGE)
    # Tests run in parallel: each message test needs an output file of its own.
    string(MD5 digest "${MESSAGE}|${ARGS}|${PACKAGE}")
    set(name "message-${digest}")
else()
    get_filename_component(name "${EXPECTED}" NAME)
endif()
file(MAKE_DIRECTORY "${OUTPUT}")
set(actual "${OUTPUT}/${name}.actual")
execute_process(COMMAND ${emulator} ${TOOL} ${arguments} ${PACKAGE}
                OUTPUT_FILE "${actual}" ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL EXIT)
    message(FATAL_ERROR "exit status ${status}, expected ${EXIT}: ${errors}")
endif()
if(MESSAGE)
    file(READ "${actual}" said)
    string(APPEND said "${errors}")
    string(FIND "${said}" "${MESSAGE}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "\"${MESSAGE}\" not said: ${said}")
    endif()
    return()
endif()
if(UPDATE)
    file(COPY_FILE "${actual}" "${EXPECTED}")
    return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${actual}" "${EXPECTED}"
                RESULT_VARIABLE different)
if(different)
    message(FATAL_ERROR "the report differs from ${EXPECTED}; see ${actual}")
endif()

cmake_minimum_required(VERSION 3.25)
# Fails unless PROGRAM imports only Windows' known DLLs.
#   cmake -DOBJDUMP=objdump -DPROGRAM=Install.exe -P check_imports.cmake
#
# Windows looks for any other DLL a program imports in the program's own folder first,
# before the program's first instruction runs: a DLL of that name left beside
# Install.exe (a downloads folder) would run with administrator rights. Known DLLs are
# always taken from the system folder. The list holds those that Windows 7 and 10 both
# name as known (and ntdll, which every process has before anything else).
set(known advapi32 clbcatq comdlg32 gdi32 imagehlp imm32 kernel32 msctf msvcrt normaliz nsi
          ntdll ole32 oleaut32 psapi rpcrt4 sechost setupapi shell32 shlwapi user32 wldap32
          ws2_32)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read the import table of ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
if(NOT lines)
    message(FATAL_ERROR "no imports found in ${PROGRAM}: not a program objdump can read?")
endif()
set(imported)
set(foreign)
foreach(line ${lines})
    string(REGEX REPLACE "^DLL Name: *" "" name "${line}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" name)
    list(APPEND imported ${name})
    string(REGEX REPLACE "\\.dll$" "" base "${name}")
    if(NOT base IN_LIST known)
        list(APPEND foreign ${name})
    endif()
endforeach()
if(foreign)
    message(FATAL_ERROR "${PROGRAM} imports DLLs that are not known DLLs: ${foreign} "
                        "(load them late from the system folder instead)")
endif()
message(STATUS "${PROGRAM} imports only known DLLs: ${imported}")

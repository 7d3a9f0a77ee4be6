# Test programs: GoogleTest from the system natively, from Debian's googletest
# source for Windows. Windows test programs run under Wine through the emulator
# (scripts/wine-run), inside the fixture that prepares the prefix and display.

if(WIN32)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

    set(WINE_DIR ${CMAKE_BINARY_DIR}/wine)
    set(WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run --dir ${WINE_DIR} --arch ${WINDOWS_ARCH})
    set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_RUN})

    add_test(NAME wine.setup COMMAND ${WINE_RUN} --setup)
    set_tests_properties(wine.setup PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
    add_test(NAME wine.teardown COMMAND ${WINE_RUN} --teardown)
    set_tests_properties(wine.teardown PROPERTIES FIXTURES_CLEANUP wine)
else()
    find_package(GTest REQUIRED)
endif()

# installer_add_test(NAME SOURCES... [LIBS...] [LOCKS...])
# One CTest entry per program; under Wine a program's cases share one Wine start.
# LOCKS name shared state (for example the uninstall entry in the registry) that
# no two test programs may touch at the same time.
function(installer_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;LOCKS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest)
    add_test(NAME ${name} COMMAND ${name})
    if(WIN32)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600)
    else()
        set_tests_properties(${name} PROPERTIES TIMEOUT 120)
    endif()
    if(T_LOCKS)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
    endif()
endfunction()

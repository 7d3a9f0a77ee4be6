# Test programs: GoogleTest from the system natively, from Debian's googletest
# source for Windows. Windows test programs run under Wine through the emulator
# (scripts/wine-run), inside the fixture that prepares the prefix and display.

# The Windows tests' time limits are for an ordinary machine. An emulated one
# (scripts/test-win32-vm) runs them several times slower: INSTALLER_TEST_SLOWDOWN
# stretches CTest's limits and, through the tests' environment, every wait of the
# test driver by the same whole factor. What the tests check stays the same.
set(INSTALLER_TEST_SLOWDOWN 1 CACHE STRING
    "How many times slower than an ordinary machine this one runs the Windows tests")
if(NOT INSTALLER_TEST_SLOWDOWN MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "INSTALLER_TEST_SLOWDOWN must be a whole number from 1 up")
endif()

# A release build's laid-out sample package (build/win32-release/sample/package): when
# given, the test demo_walk_shipped walks it, so that the bytes that ship install and
# uninstall too.
set(INSTALLER_SHIPPED_PACKAGE "" CACHE PATH
    "A release build's laid-out sample package, for the walk demo_walk_shipped")
if(INSTALLER_SHIPPED_PACKAGE AND NOT IS_DIRECTORY "${INSTALLER_SHIPPED_PACKAGE}")
    message(FATAL_ERROR "INSTALLER_SHIPPED_PACKAGE: no folder ${INSTALLER_SHIPPED_PACKAGE}")
endif()

# installer_time_limit(TEST SECONDS): the test's time limit on an ordinary machine.
function(installer_time_limit name seconds)
    math(EXPR limit "${seconds} * ${INSTALLER_TEST_SLOWDOWN}")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${limit}
                         ENVIRONMENT INSTALLER_TEST_SLOWDOWN=${INSTALLER_TEST_SLOWDOWN})
endfunction()

# What tests write while they run (screenshots, signed copies, reports) goes below this
# folder and nowhere else in the build, so that whoever runs them needs nothing else
# of the build to be writable: Wine run for root runs as a user of its own
# (scripts/wine-run), who is given this folder.
set(INSTALLER_TEST_OUTPUT ${CMAKE_BINARY_DIR}/test-output)

if(WIN32)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

    set(WINE_DIR ${CMAKE_BINARY_DIR}/wine)
    set(WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run --dir ${WINE_DIR} --arch ${WINDOWS_ARCH})
    set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_RUN})

    # A program that keeps the session's desktop up for the whole run (its file says
    # why). The release build has no tests.
    if(INSTALLER_RELEASE)
        add_test(NAME wine.setup COMMAND ${WINE_RUN} --setup --output ${INSTALLER_TEST_OUTPUT})
    else()
        add_executable(desktop_keeper ${CMAKE_SOURCE_DIR}/tests/support/desktop_keeper.cpp)
        add_test(NAME wine.setup
                 COMMAND ${WINE_RUN} --setup --keep-desktop $<TARGET_FILE:desktop_keeper>
                         --output ${INSTALLER_TEST_OUTPUT})
    endif()
    set_tests_properties(wine.setup PROPERTIES FIXTURES_SETUP wine)
    installer_time_limit(wine.setup 300)
    add_test(NAME wine.teardown COMMAND ${WINE_RUN} --teardown)
    set_tests_properties(wine.teardown PROPERTIES FIXTURES_CLEANUP wine)
else()
    find_package(GTest REQUIRED)
endif()

# GoogleTest's and Windows' headers are most of what a test file reads: they are
# compiled once, here, and every test program and test library reuses the result
# (installer_add_test). Only code compiled with the same options can reuse it.
set(test_headers <gtest/gtest.h> <algorithm> <functional> <map> <memory> <optional>
    <string> <string_view> <vector>)
if(WIN32)
    list(APPEND test_headers <windows.h>)
endif()
add_library(test_headers OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/support/test_headers.cpp)
target_link_libraries(test_headers PRIVATE GTest::gtest)
target_precompile_headers(test_headers PRIVATE ${test_headers})

# installer_add_test(NAME SOURCES... [LIBS...] [LOCKS...])
# One CTest entry per program; under Wine a program's cases share one Wine start.
# LOCKS name shared state (for example the uninstall entry in the registry) that
# no two test programs may touch at the same time.
function(installer_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;LOCKS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest)
    target_precompile_headers(${name} REUSE_FROM test_headers)
    add_test(NAME ${name} COMMAND ${name})
    if(WIN32)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine)
        installer_time_limit(${name} 600)
    else()
        set_tests_properties(${name} PROPERTIES TIMEOUT 120)
    endif()
    if(T_LOCKS)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
    endif()
endfunction()

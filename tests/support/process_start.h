#pragma once

// Starting a process from a test, as CreateProcessA does. Wine answers
// ERROR_INTERNAL_ERROR when the new process died before its start-up was done:
// before the loader handed over to any code of the started program, so nothing of
// the program under test is passed over by starting it once more. It has been seen
// rarely, on a busy machine, right after another program from the same folder ended;
// each time, a line on the standard output says so. A start is begun again at most
// kStartAttempts times, and no more than kStartRetriesPerRun times in one run of a
// test program: beyond that the start fails, so that a regression of Wine or of the
// prefix fails the tests instead of passing as slowness.

#include <windows.h>

#include <string>

namespace installer::testing {

inline constexpr int kStartAttempts = 3;
inline constexpr int kStartRetriesPerRun = 2;

struct ProcessStart {
    PROCESS_INFORMATION started{};
    DWORD error = ERROR_SUCCESS; // the last attempt's, when none started
    int attempts = 0;
};

ProcessStart StartProcess(const char* exe, const std::string& commandLine, bool inheritHandles,
                          const STARTUPINFOA& startup, const char* folder);

} // namespace installer::testing

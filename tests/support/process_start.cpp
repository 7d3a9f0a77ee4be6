#include "tests/support/process_start.h"

#include <cstdio>

namespace installer::testing {

ProcessStart StartProcess(const char* exe, const std::string& commandLine, bool inheritHandles,
                          const STARTUPINFOA& startup, const char* folder) {
    constexpr int kAttempts = 3;
    ProcessStart result;
    while (result.attempts < kAttempts) {
        ++result.attempts;
        STARTUPINFOA info = startup;
        std::string line = commandLine; // CreateProcessA may write into it
        if (CreateProcessA(exe, line.data(), nullptr, nullptr, inheritHandles ? TRUE : FALSE, 0,
                           nullptr, folder, &info, &result.started)) {
            result.error = ERROR_SUCCESS;
            return result;
        }
        result.error = GetLastError();
        if (result.error != ERROR_INTERNAL_ERROR) {
            break;
        }
        std::printf("note: the system could not bring up %s (error %lu)%s\n", commandLine.c_str(),
                    result.error, result.attempts < kAttempts ? "; starting it again" : "");
        std::fflush(stdout);
    }
    return result;
}

} // namespace installer::testing

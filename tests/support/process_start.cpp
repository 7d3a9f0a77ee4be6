#include "tests/support/process_start.h"

#include <atomic>
#include <cstdio>

namespace installer::testing {

namespace {

// Starts begun again in this program so far. One now and then is the rare case the
// header describes; more than a few in one run is a fault of Wine or of the prefix,
// which must fail the run rather than pass as a slow machine.
std::atomic<int> retriesInThisRun{0};

} // namespace

ProcessStart StartProcess(const char* exe, const std::string& commandLine, bool inheritHandles,
                          const STARTUPINFOA& startup, const char* folder) {
    ProcessStart result;
    while (result.attempts < kStartAttempts) {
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
        const bool again =
            result.attempts < kStartAttempts && ++retriesInThisRun <= kStartRetriesPerRun;
        std::printf("note: the system could not bring up %s (error %lu)%s\n", commandLine.c_str(),
                    result.error,
                    again ? "; starting it again"
                    : result.attempts < kStartAttempts
                        ? "; not again: this run has begun too many starts again already"
                        : "");
        std::fflush(stdout);
        if (!again) {
            break;
        }
    }
    return result;
}

} // namespace installer::testing

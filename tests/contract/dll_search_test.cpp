// DLLs come from the system folder only: a probe program started from a folder that
// holds a DLL of the tests' own loads it when asked plainly (so it could be planted
// there), and never after the program's start-up narrowing or through its loader,
// while the system's own DLLs still load every way.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// The probe and the DLL beside it, in a folder of their own beside this program.
std::string ProbeFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1) + "dll-search\\";
}

// The probe's exit code for `how` and `name`.
DWORD Probe(const std::string& how, const std::string& name) {
    const std::string exe = ProbeFolder() + "dll_search_probe.exe";
    std::string commandLine = "\"" + exe + "\" " + how + " " + name;
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    // Started from its own folder, as a user starts Install.exe from the package.
    if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        ProbeFolder().c_str(), &startup, &started)) {
        ADD_FAILURE() << "cannot start " << exe << " (error " << GetLastError() << ")";
        return 99;
    }
    CloseHandle(started.hThread);
    DWORD code = 98;
    if (WaitForSingleObject(started.hProcess, 60000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(started.hProcess, &code);
    } else {
        TerminateProcess(started.hProcess, 97);
    }
    CloseHandle(started.hProcess);
    return code;
}

TEST(DllSearch, ADllBesideTheProgramIsNeverLoadedOnceNarrowed) {
    constexpr DWORD kLoaded = 0;
    constexpr DWORD kNotLoaded = 1;
    const struct {
        const char* how;
        const char* name;
        DWORD expected;
    } cases[] = {
        // The planted DLL is found where it lies when nothing stops it.
        {"plain", "planted.dll", kLoaded},
        {"narrowed", "planted.dll", kNotLoaded},
        {"library", "planted.dll", kNotLoaded},
        {"full-paths", "planted.dll", kNotLoaded},
        // The system's own are still there.
        {"narrowed", "comctl32.dll", kLoaded},
        {"library", "comctl32.dll", kLoaded},
        {"library", "shell32.dll", kLoaded},
        {"full-paths", "comctl32.dll", kLoaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.name);
        EXPECT_EQ(Probe(c.how, c.name), c.expected);
    }
}

TEST(DllSearch, EarlyLoadsKeepLateLoadsByNameOffTheProgramsFolderWithoutTheNarrowingCall) {
    constexpr DWORD kBeside = 0;
    constexpr DWORD kSystems = 1;
    // Without the narrowing call the program's own folder stays first for a load by
    // bare name, as a system DLL makes it; the DLL loaded early is found instead.
    EXPECT_EQ(Probe("late-full-paths", "msimg32.dll"), kBeside);
    EXPECT_EQ(Probe("late-full-paths-preloaded", "msimg32.dll"), kSystems);
}

} // namespace

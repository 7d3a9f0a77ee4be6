#include "tests/e2e/driver/driver.h"

#include "tests/support/process_start.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <thread>

namespace installer::e2e {

int Slowdown() {
    static const int factor = [] {
        char value[16] = {};
        const DWORD length =
            GetEnvironmentVariableA("INSTALLER_TEST_SLOWDOWN", value, sizeof(value));
        if (length == 0 || length >= sizeof(value)) {
            return 1;
        }
        const int parsed = std::atoi(value);
        return parsed > 1 ? parsed : 1;
    }();
    return factor;
}

std::chrono::milliseconds Stretched(std::chrono::milliseconds time) {
    return time * Slowdown();
}

DWORD StretchedMs(std::chrono::milliseconds time) {
    return static_cast<DWORD>(Stretched(time).count());
}

void Pause(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(Stretched(time));
}

void GiveUp(const std::string& message, std::source_location where) {
    if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << message;
    }
    throw DriverError(message);
}

void WaitUntil(const std::function<bool()>& condition, std::string_view what,
               std::chrono::milliseconds timeout, std::source_location where,
               const std::function<std::string()>& seen) {
    timeout = Stretched(timeout);
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            GiveUp("timed out after " + std::to_string(timeout.count()) + " ms waiting for " +
                       std::string(what) + (seen ? "; " + seen() : std::string()),
                   where);
        }
        std::this_thread::sleep_for(10ms);
    }
}

namespace {

// One argument as the C runtime splits command lines: in quotes, with a quote
// escaped by a backslash and backslashes doubled where they precede a quote.
std::string Quoted(const std::string& argument) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

} // namespace

PROCESS_INFORMATION StartProcess(const char* exe, std::string commandLine, bool inheritHandles,
                                 const STARTUPINFOA& startup, const char* folder,
                                 std::source_location where) {
    const testing::ProcessStart start =
        testing::StartProcess(exe, commandLine, inheritHandles, startup, folder);
    if (start.error != ERROR_SUCCESS) {
        GiveUp("cannot start " + commandLine + " (error " + std::to_string(start.error) + ", " +
                   std::to_string(start.attempts) +
                   (start.attempts == 1 ? " attempt)" : " attempts)"),
               where);
    }
    return start.started;
}

Program::Program(const std::string& exe, const std::vector<std::string>& arguments,
                 const std::string& folder, std::source_location where) {
    std::string commandLine = Quoted(exe);
    for (const std::string& argument : arguments) {
        commandLine += " " + Quoted(argument);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    const PROCESS_INFORMATION started = StartProcess(
        exe.c_str(), commandLine, false, startup, folder.empty() ? nullptr : folder.c_str(), where);
    const platform::win32::UniqueKernelHandle thread(started.hThread);
    process_.reset(started.hProcess);
    id_ = started.dwProcessId;
    WaitForInputIdle(started.hProcess, StretchedMs(5s));
}

Program::Program(DWORD processId)
    : process_(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE |
                               PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                           FALSE, processId)),
      id_(processId) {
    if (!process_) {
        throw DriverError("cannot open process " + std::to_string(processId));
    }
}

std::vector<std::string> LoadedModules(HANDLE process) {
    std::vector<HMODULE> modules(1024);
    DWORD needed = 0;
    if (!EnumProcessModulesEx(process, modules.data(),
                              static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed,
                              LIST_MODULES_ALL)) {
        throw DriverError("cannot list the modules of the program");
    }
    modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
    std::vector<std::string> names;
    for (HMODULE module : modules) {
        char name[MAX_PATH] = {};
        if (GetModuleBaseNameA(process, module, name, MAX_PATH) > 0) {
            std::string lower = name;
            for (char& c : lower) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            names.push_back(std::move(lower));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

DWORD FindProcess(std::string_view exeName, DWORD ancestor) {
    platform::win32::UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE) {
        return 0;
    }
    std::map<DWORD, DWORD> parents;
    std::vector<DWORD> named;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32First(snapshot.get(), &entry); more;
         more = Process32Next(snapshot.get(), &entry)) {
        parents[entry.th32ProcessID] = entry.th32ParentProcessID;
        if (lstrcmpiA(entry.szExeFile, std::string(exeName).c_str()) == 0) {
            named.push_back(entry.th32ProcessID);
        }
    }
    for (DWORD id : named) {
        // Up the chain of parents; a chain that loops (reused ids) ends the search.
        DWORD at = id;
        for (std::size_t step = 0; step <= parents.size() && at != 0; ++step) {
            auto parent = parents.find(at);
            if (parent == parents.end()) {
                break;
            }
            at = parent->second;
            if (at == ancestor) {
                return id;
            }
        }
    }
    return 0;
}

Program::~Program() {
    if (WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.get(), 99);
        WaitForSingleObject(process_.get(), StretchedMs(5s));
    }
}

namespace {

struct WindowSearch {
    DWORD process;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM data) {
    auto& search = *reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == search.process && IsWindowVisible(hwnd)) {
        search.found.push_back(hwnd);
    }
    return TRUE;
}

} // namespace

std::vector<HWND> VisibleWindowsOf(DWORD processId) {
    WindowSearch search{processId, {}};
    EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> Program::Windows() const {
    return VisibleWindowsOf(id_);
}

namespace {

// A top-level window's caption, read without a message to its program: a program
// busy for a moment still shows its windows by their captions.
std::string Caption(HWND window) {
    char caption[256] = {};
    GetWindowTextA(window, caption, sizeof(caption));
    return caption;
}

// The captions of the program's visible windows, for a wait that gave up.
std::string Shown(const Program& program) {
    std::string shown;
    for (HWND hwnd : program.Windows()) {
        shown += (shown.empty() ? "\"" : ", \"") + Caption(hwnd) + "\" (" + ClassOf(hwnd) +
                 (IsWindowEnabled(hwnd) ? "" : ", disabled") + ")";
    }
    const bool ended = WaitForSingleObject(program.Process(), 0) == WAIT_OBJECT_0;
    return "its visible windows: " + (shown.empty() ? std::string("none") : shown) +
           (ended ? "; the program has ended" : "");
}

} // namespace

HWND Program::WaitWindow(std::string_view caption, std::source_location where) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND hwnd : Windows()) {
                if (Caption(hwnd) == caption) {
                    found = hwnd;
                    return true;
                }
            }
            return false;
        },
        "a window \"" + std::string(caption) + "\"", kTimeout, where, [&] { return Shown(*this); });
    return found;
}

HWND Program::WaitBox(std::source_location where) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND hwnd : Windows()) {
                if (ClassOf(hwnd) == "#32770" && IsWindowEnabled(hwnd)) {
                    found = hwnd;
                    return true;
                }
            }
            return false;
        },
        "a box", kTimeout, where, [&] { return Shown(*this); });
    return found;
}

DWORD Program::WaitExit(std::chrono::milliseconds timeout, std::source_location where) {
    WaitUntil([&] { return WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; },
              "the program to end", timeout, where, [&] { return Shown(*this); });
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return code;
}

} // namespace installer::e2e

// A window that a modal form hides wholly paints once the program has gone idle, still
// behind that form; a window that stays in sight paints before, as ever. The host's
// window behind holds its first painting until the test lets it go, so the moment the
// program first waits for input tells which came first.

#include "tests/e2e/e2e_host.h"
#include "platform/win32/unique_handle.h"

#include <gtest/gtest.h>

#include <string>

namespace installer::e2e {
namespace {

struct Started {
    platform::win32::UniqueKernelHandle release;
    platform::win32::UniqueKernelHandle process;
};

Started StartBehind(const char* front,
                    std::source_location where = std::source_location::current()) {
    static int count = 0;
    const std::string name = "ZandorikPaintRelease-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(++count);
    Started started;
    started.release.reset(CreateEventA(nullptr, TRUE, FALSE, name.c_str()));
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    const PROCESS_INFORMATION process = StartProcess(
        HostPath().c_str(), "toolkit_host.exe behind " + std::string(front) + " " + name, false,
        startup, nullptr, where);
    CloseHandle(process.hThread);
    started.process.reset(process.hProcess);
    return started;
}

void CloseFront(const Started& started) {
    Program host(GetProcessId(started.process.get()));
    PostMessageA(host.WaitWindow("Davor"), WM_CLOSE, 0, 0);
    EXPECT_EQ(host.WaitExit(), 0u);
}

TEST(CoveredPainting, AWindowHiddenByAMaximisedModalFormPaintsAfterTheFirstWaitForInput) {
    const Started started = StartBehind("covered");
    // Idle although the window behind has not painted: its painting was put off.
    EXPECT_EQ(WaitForInputIdle(started.process.get(), StretchedMs(kTimeout)), 0u);
    SetEvent(started.release.get());
    // And it does paint, while the modal form still covers it.
    Program host(GetProcessId(started.process.get()));
    host.WaitWindow("Dahinter gemalt");
    EXPECT_TRUE(IsWindowVisible(host.WaitWindow("Davor")));
    CloseFront(started);
}

TEST(CoveredPainting, AWindowInSightPaintsBeforeTheFirstWaitForInput) {
    const Started started = StartBehind("beside");
    // Held in its painting, the program cannot wait for input yet.
    EXPECT_EQ(WaitForInputIdle(started.process.get(), StretchedMs(1s)),
              static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(started.release.get());
    EXPECT_EQ(WaitForInputIdle(started.process.get(), StretchedMs(kTimeout)), 0u);
    Program host(GetProcessId(started.process.get()));
    host.WaitWindow("Dahinter gemalt");
    CloseFront(started);
}

} // namespace
} // namespace installer::e2e

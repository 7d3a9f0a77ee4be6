// A window that a modal form hides wholly paints, and makes the controls it put off,
// once the program has gone idle, still behind that form; a window that stays in sight
// makes them and paints before, as ever. Each of the host's two forms holds its first
// painting until the test lets it go, and the window behind holds the making of its
// button, so the moment the program first waits for input tells which came first.

#include "tests/e2e/e2e_host.h"
#include "platform/win32/unique_handle.h"

#include <gtest/gtest.h>

#include <string>

namespace installer::e2e {
namespace {

struct Held {
    platform::win32::UniqueKernelHandle front;  // lets "Davor" paint
    platform::win32::UniqueKernelHandle behind; // lets "Dahinter" paint
    platform::win32::UniqueKernelHandle button; // lets "Dahinter" make its button
    platform::win32::UniqueKernelHandle process;
};

constexpr int kLaterButton = 503;

Held StartHeld(const char* place, std::source_location where = std::source_location::current()) {
    static int count = 0;
    const std::string events =
        "ZandorikPainting-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
    Held held;
    held.front.reset(CreateEventA(nullptr, TRUE, FALSE, (events + "-vorn").c_str()));
    held.behind.reset(CreateEventA(nullptr, TRUE, FALSE, (events + "-hinten").c_str()));
    held.button.reset(CreateEventA(nullptr, TRUE, FALSE, (events + "-knopf").c_str()));
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    const PROCESS_INFORMATION process = StartProcess(
        HostPath().c_str(), "toolkit_host.exe behind " + std::string(place) + " " + events, false,
        startup, nullptr, where);
    CloseHandle(process.hThread);
    held.process.reset(process.hProcess);
    return held;
}

// Whether the program has waited for input within `time`.
bool WentIdle(const Held& held, std::chrono::milliseconds time) {
    return WaitForInputIdle(held.process.get(), StretchedMs(time)) == 0;
}

void CloseFront(const Held& held) {
    Program host(GetProcessId(held.process.get()));
    PostMessageA(host.WaitWindow("Davor gemalt"), WM_CLOSE, 0, 0);
    EXPECT_EQ(host.WaitExit(), 0u);
}

TEST(CoveredPainting, AWindowHiddenByAMaximisedModalFormPaintsAfterTheFirstWaitForInput) {
    const Held held = StartHeld("covered");
    // The form on top paints before the program may call itself ready.
    EXPECT_FALSE(WentIdle(held, 1s));
    SetEvent(held.front.get());
    // Idle although the window behind has neither made its button nor painted.
    EXPECT_TRUE(WentIdle(held, kTimeout));
    Program host(GetProcessId(held.process.get()));
    const HWND behind = host.WaitWindow("Dahinter");
    EXPECT_EQ(GetDlgItem(behind, kLaterButton), nullptr);
    // It makes the button and paints with it, while the modal form still covers it.
    SetEvent(held.button.get());
    SetEvent(held.behind.get());
    host.WaitWindow("Dahinter gemalt mit Knopf");
    EXPECT_TRUE(IsWindowVisible(host.WaitWindow("Davor gemalt")));
    CloseFront(held);
}

TEST(CoveredPainting, AWindowInSightPaintsWithItsControlsBeforeTheFirstWaitForInput) {
    const Held held = StartHeld("beside");
    SetEvent(held.front.get());
    SetEvent(held.button.get());
    // Held in the painting of the window behind, the program cannot wait for input.
    EXPECT_FALSE(WentIdle(held, 1s));
    SetEvent(held.behind.get());
    EXPECT_TRUE(WentIdle(held, kTimeout));
    Program host(GetProcessId(held.process.get()));
    host.WaitWindow("Dahinter gemalt mit Knopf");
    CloseFront(held);
}

} // namespace
} // namespace installer::e2e

// The driver itself, where its waits meet the system's rules.

#include "tests/e2e/driver/driver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace installer::e2e {
namespace {

// A thread that has not looked at its messages for five seconds counts as hung, and
// a send that gives up on hung threads fails at once. A program is often that busy
// just before it shows a box (on a slow machine the install itself takes longer),
// and the driver must wait for its answer as for any other busy program.
TEST(Driver, ReadsTheTextOfAWindowWhoseThreadWasBusyForSeconds) {
    HANDLE created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND window = nullptr;
    std::thread owner([&] {
        window = CreateWindowA("STATIC", "Geduld", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
        SetEvent(created);
        Sleep(6500); // busy, without a look at the queue
        MSG message{};
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            DispatchMessageA(&message);
        }
        DestroyWindow(window);
    });
    WaitForSingleObject(created, INFINITE);
    Sleep(5500);
    std::string text;
    EXPECT_NO_THROW(text = Text(window));
    EXPECT_EQ(text, "Geduld");
    PostThreadMessageA(GetWindowThreadProcessId(window, nullptr), WM_QUIT, 0, 0);
    owner.join();
    CloseHandle(created);
}

// A click on a program that is busy for a moment (loading a library, or slow under
// load) reaches it all the same: a send that times out before the program takes it
// is taken back from its queue.
TEST(Driver, APressReachesAProgramBusyWhenItComes) {
    HANDLE created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE awake = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND box = nullptr;
    std::thread owner([&] {
        box = CreateWindowA("BUTTON", "Option", WS_POPUP | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 80,
                            20, nullptr, nullptr, nullptr, nullptr);
        SetEvent(created);
        Sleep(1500); // busy, without a look at the queue
        SetEvent(awake);
        MSG message{};
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            DispatchMessageA(&message);
        }
        DestroyWindow(box);
    });
    WaitForSingleObject(created, INFINITE);
    Press(box);
    WaitForSingleObject(awake, INFINITE);
    WaitUntil([&] { return IsChecked(box); }, "the click to check the box");
    PostThreadMessageA(GetWindowThreadProcessId(box, nullptr), WM_QUIT, 0, 0);
    owner.join();
    CloseHandle(awake);
    CloseHandle(created);
}

// A wait that gives up fails the test where it was called, naming what it waited
// for and the case the test was in: the exception that then ends the test carries
// neither the line nor the scoped traces.
TEST(Driver, AWaitThatGivesUpFailsTheTestWithItsCase) {
    EXPECT_NONFATAL_FAILURE(
        {
            SCOPED_TRACE("the case \"-uninstall\"");
            try {
                WaitUntil([] { return false; }, "a sign", 50ms);
            } catch (const DriverError& error) {
                EXPECT_NE(std::string(error.what()).find("ms waiting for a sign"),
                          std::string::npos)
                    << error.what();
            }
        },
        "the case \"-uninstall\"");
}

} // namespace
} // namespace installer::e2e

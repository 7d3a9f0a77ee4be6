// The driver itself, where its waits meet the system's rules.

#include "tests/e2e/driver/driver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace installer::e2e {
namespace {

// The driver waits for a busy program's answer as for anything else. A thread that
// has not looked at its messages for five seconds counts as hung, and a send that
// gives up on hung threads fails at once; a program is often that busy just before
// it shows a box (on a slow machine the install itself takes longer). On a loaded
// machine a program goes without a look at its messages for seconds at a time.
TEST(Driver, ReadsTheTextOfAWindowWhoseThreadWasBusyForSeconds) {
    const struct {
        const char* name;
        DWORD busy;       // ms the window's thread does not look at its messages
        DWORD readsAfter; // ms into that when the text is read
    } cases[] = {
        {"read once the thread counts as hung", 6500, 5500},
        {"read at once, a few seconds' answer", 4000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        HWND window = nullptr;
        std::thread owner([&] {
            window = CreateWindowA("STATIC", "Geduld", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
            SetEvent(created);
            Sleep(c.busy); // busy, without a look at the queue
            MSG message{};
            while (GetMessageA(&message, nullptr, 0, 0) > 0) {
                DispatchMessageA(&message);
            }
            DestroyWindow(window);
        });
        WaitForSingleObject(created, INFINITE);
        Sleep(c.readsAfter);
        std::string text;
        EXPECT_NO_THROW(text = Text(window));
        EXPECT_EQ(text, "Geduld");
        PostThreadMessageA(GetWindowThreadProcessId(window, nullptr), WM_QUIT, 0, 0);
        owner.join();
        CloseHandle(created);
    }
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

// So does a program that cannot be started, with the command line and the error.
TEST(Driver, AProgramThatCannotBeStartedFailsTheTestWithItsCase) {
    EXPECT_NONFATAL_FAILURE(
        {
            SCOPED_TRACE("the case \"-uninstall\"");
            try {
                Program missing("C:\\no such folder\\Install.exe", {"-uninstall"}, "");
            } catch (const DriverError& error) {
                EXPECT_NE(std::string(error.what()).find("(error 3, 1 attempt)"), std::string::npos)
                    << error.what();
            }
        },
        "the case \"-uninstall\"");
}

} // namespace
} // namespace installer::e2e

// The driver itself, where its waits meet the system's rules.

#include "tests/e2e/driver/driver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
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

// A button's thread that turns busy for a while once the driver has read the
// button's caption, so that the click comes while it does not look at its messages;
// its parent counts the clicks.
struct ClickSeen {
    std::atomic<int> clicks{0};
    WNDPROC buttonProc = nullptr;
    bool busyOnce = false;
};
constexpr UINT kTurnBusy = WM_APP + 1;

LRESULT CALLBACK CountingParent(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_COMMAND && HIWORD(w) == BN_CLICKED) {
        ++reinterpret_cast<ClickSeen*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA))->clicks;
    }
    return DefWindowProcA(hwnd, message, w, l);
}

LRESULT CALLBACK BusyAfterItsCaption(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    auto& seen = *reinterpret_cast<ClickSeen*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (message == WM_GETTEXT && !seen.busyOnce) {
        seen.busyOnce = true;
        PostMessageA(hwnd, kTurnBusy, 0, 0);
    } else if (message == kTurnBusy) {
        Sleep(1500);
        return 0;
    }
    return CallWindowProcA(seen.buttonProc, hwnd, message, w, l);
}

// A click reaches a program that is busy when it comes, once: neither dropped (Wine
// takes a sent message back out of the queue when the sender's time runs out before
// the program looked) nor waited for without end (a click that opens a box returns
// only when the box closes).
TEST(Driver, AClickReachesAProgramBusyWhenItComes) {
    ClickSeen seen;
    WNDCLASSA parentClass{};
    parentClass.lpfnWndProc = &CountingParent;
    parentClass.hInstance = GetModuleHandleA(nullptr);
    parentClass.lpszClassName = "DriverTestParent";
    RegisterClassA(&parentClass);

    HANDLE created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND button = nullptr;
    std::thread owner([&] {
        HWND parent = CreateWindowA("DriverTestParent", "Eltern", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                                    40, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        SetWindowLongPtrA(parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen));
        button = CreateWindowA("BUTTON", "Los", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 60, 20,
                               parent, reinterpret_cast<HMENU>(1), nullptr, nullptr);
        SetWindowLongPtrA(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen));
        seen.buttonProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BusyAfterItsCaption)));
        SetEvent(created);
        MSG message{};
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            DispatchMessageA(&message);
        }
        DestroyWindow(parent);
    });
    WaitForSingleObject(created, INFINITE);
    EXPECT_NO_THROW(Press(button));
    EXPECT_NO_THROW(WaitUntil([&] { return seen.clicks > 0; }, "the click to arrive"));
    Pause(500ms);
    EXPECT_EQ(seen.clicks, 1);
    PostThreadMessageA(GetWindowThreadProcessId(button, nullptr), WM_QUIT, 0, 0);
    owner.join();
    CloseHandle(created);
    UnregisterClassA("DriverTestParent", GetModuleHandleA(nullptr));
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

// The driver itself, where its waits meet the system's rules.

#include "tests/e2e/driver/driver.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace installer::e2e

#include "tests/e2e/driver/driver.h"

#include <cctype>
#include <vector>

namespace installer::e2e {

namespace {
// How long a sent message may wait for the program's answer: as long as the driver
// waits for anything. A loaded machine leaves a program without a look at its
// messages for seconds (2 s was too short there). Sends never give up on a "hung"
// program (SMTO_ABORTIFHUNG): a thread that has not looked at its messages for five
// seconds counts as hung, and a program is often that busy just before it shows a
// box; such a send would fail at once, or drop a click.
constexpr auto kSendTimeout = kTimeout;
} // namespace

std::string Text(HWND window, std::source_location where) {
    if (!IsWindow(window)) {
        return {};
    }
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, StretchedMs(kSendTimeout),
                             &length)) {
        if (!IsWindow(window)) {
            return {}; // it has just closed
        }
        GiveUp("cannot read the text of a " + ClassOf(window) + " window (id " +
                   std::to_string(GetDlgCtrlID(window)) + ", error " +
                   std::to_string(GetLastError()) + ")",
               where);
    }
    std::vector<char> buffer(length + 1);
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                        SMTO_NORMAL, StretchedMs(kSendTimeout), &copied);
    return std::string(buffer.data(), copied);
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

namespace {

struct ItemSearch {
    int id;
    HWND found;
};

BOOL CALLBACK MatchItem(HWND hwnd, LPARAM data) {
    auto& search = *reinterpret_cast<ItemSearch*>(data);
    if (GetDlgCtrlID(hwnd) == search.id) {
        search.found = hwnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND Item(HWND parent, int id) {
    HWND item = GetDlgItem(parent, id);
    if (item == nullptr) {
        // Controls on a scrolling area are grandchildren of their window.
        ItemSearch search{id, nullptr};
        EnumChildWindows(parent, &MatchItem, reinterpret_cast<LPARAM>(&search));
        item = search.found;
    }
    if (item == nullptr) {
        throw DriverError("no control " + std::to_string(id) + " in \"" + Text(parent) + "\"");
    }
    return item;
}

void Press(HWND button, std::source_location where) {
    WaitUntil(
        [&] {
            return IsWindowEnabled(button) && IsWindowEnabled(GetAncestor(button, GA_ROOT)) &&
                   IsWindowVisible(button);
        },
        "button \"" + Text(button) + "\" to be enabled", kTimeout, where);
    // The click is queued without waiting for it: a click whose handler opens a box
    // only returns when the box closes. A send with a time-out would not do: Wine takes
    // a sent message that the program has not yet picked up back out of its queue when
    // the time runs out, and a busy program (an emulated one often) lost the click.
    if (!SendNotifyMessageA(button, BM_CLICK, 0, 0)) {
        GiveUp("cannot click \"" + Text(button) + "\" (error " + std::to_string(GetLastError()) +
                   ")",
               where);
    }
    // Then until the program has taken it: sent messages are taken in order, also by
    // the loop of a box the click opened. One still busy with it afterwards is waited
    // for by whatever the test waits for next.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(button, WM_NULL, 0, 0, SMTO_NORMAL, StretchedMs(kSendTimeout), &ignored);
}

void WaitGone(HWND window, std::source_location where) {
    std::string what = "window \"" + Text(window) + "\" to close";
    WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, what, kTimeout, where);
}

void Answer(HWND box, int id, std::source_location where) {
    Press(Item(box, id), where);
    WaitGone(box, where);
}

void Type(HWND edit, std::string_view text) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(edit, EM_SETSEL, 0, -1, SMTO_NORMAL, StretchedMs(kSendTimeout), &ignored);
    SendMessageTimeoutA(edit, WM_CHAR, VK_BACK, 0x000E0001, SMTO_NORMAL, StretchedMs(kSendTimeout),
                        &ignored);
    for (char c : text) {
        SendMessageTimeoutA(edit, WM_CHAR, static_cast<unsigned char>(c), 1, SMTO_NORMAL,
                            StretchedMs(kSendTimeout), &ignored);
    }
    if (Text(edit) != text) {
        throw DriverError("typing gave \"" + Text(edit) + "\" instead of \"" + std::string(text) +
                          "\"");
    }
}

void PostKey(HWND window, WORD key) {
    auto scan = static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageA(window, WM_KEYDOWN, key, 1 | scan);
    PostMessageA(window, WM_KEYUP, key, 1 | scan | (LPARAM{3} << 30));
}

void PostAltKey(HWND window, char letter) {
    constexpr LPARAM kAltDown = LPARAM{1} << 29;
    WORD key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(letter)));
    auto scan = static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageA(window, WM_SYSKEYDOWN, key, 1 | scan | kAltDown);
    PostMessageA(window, WM_SYSCHAR, static_cast<unsigned char>(letter), 1 | scan | kAltDown);
    PostMessageA(window, WM_SYSKEYUP, key, 1 | scan | kAltDown | (LPARAM{3} << 30));
}

void PressCloseButton(HWND window) {
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

HWND Focused(HWND anyWindowOfTheThread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    DWORD thread = GetWindowThreadProcessId(anyWindowOfTheThread, nullptr);
    HWND focus = nullptr;
    WaitUntil(
        [&] {
            focus = GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
            return focus != nullptr;
        },
        "a focused control");
    return focus;
}

} // namespace installer::e2e

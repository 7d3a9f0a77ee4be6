// The installer itself, windows and all, over the real Windows with one fault: once
// "&Agree with licence" has written its answer, memory runs out as the answer is read
// back. The end-to-end tests start it in place of Install.exe to show that an answer
// the program cannot read never lets the user into the main window.

#include "tests/e2e/host/licence_marker_host.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Set while the next allocation of the program is to fail.
bool failNextAllocation = false;

bool agreed = false;

LRESULT CALLBACK ForgetfulMarker(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        const auto* text = reinterpret_cast<const char*>(lParam);
        agreed = text != nullptr && std::strcmp(text, "yes") == 0;
    } else if (message == WM_GETTEXTLENGTH && agreed) {
        // The reader allocates room for the text next.
        failNextAllocation = true;
    }
    return installer::e2e::CallMarker(hwnd, message, wParam, lParam);
}

} // namespace

void* operator new(std::size_t size) {
    if (!std::exchange(failNextAllocation, false)) {
        if (void* memory = std::malloc(size != 0 ? size : 1)) {
            return memory;
        }
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return installer::e2e::RunWithLicenceMarker(&ForgetfulMarker);
}

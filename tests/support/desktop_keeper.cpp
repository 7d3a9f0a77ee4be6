// Keeps the desktop of a test run's Wine session up until the session is stopped.
//
// Wine starts its desktop process with the first window of a session and waits at
// most 10 s for it. On a loaded machine, or the first time in a fresh prefix, the
// start takes longer (12 s and more were measured), and a program whose first
// window meets that state may fail to make it at all. Wine also ends the desktop a
// second after the last program on it has gone, so without a program that stays,
// every test program started it anew and paid that wait. This program makes one
// hidden window, writes the file named by its argument once it has it (the set-up
// waits for that file), and then waits for messages until the session ends.

#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: desktop_keeper READY_FILE\n");
        return 2;
    }
    HWND window = nullptr;
    // The first tries may come while the desktop process is still starting.
    for (int attempt = 0; window == nullptr && attempt < 120; ++attempt) {
        window = CreateWindowExA(0, "STATIC", "desktop keeper", WS_POPUP, 0, 0, 0, 0, nullptr,
                                 nullptr, nullptr, nullptr);
        if (window == nullptr) {
            Sleep(1000);
        }
    }
    if (window == nullptr) {
        std::fprintf(stderr, "desktop_keeper: no window could be made (error %lu)\n",
                     GetLastError());
        return 1;
    }
    if (std::FILE* ready = std::fopen(argv[1], "w")) {
        std::fclose(ready);
    } else {
        std::fprintf(stderr, "desktop_keeper: cannot write %s\n", argv[1]);
        return 1;
    }
    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        DispatchMessageA(&message);
    }
    DestroyWindow(window);
    return 0;
}

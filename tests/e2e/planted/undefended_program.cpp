// undefended_program [DLL...]: the work Install.exe does that makes Windows' own DLLs
// load others (a themed window with both scroll bars drawn, the shell link object, the
// user's shell folders, the common controls loaded late), without any of its defences:
// no narrowed search, nothing loaded early. Then loads each DLL named on the command
// line by its bare name. Exit code 0 when the work was done.
//
// Started beside the planted stand-ins, it shows that they are found and run when
// nothing stops them, so that a walk of Install.exe without markers means something.

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

namespace {

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

bool ShowScrolledWindow(HINSTANCE instance) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "UndefendedProgram";
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    if (RegisterClassA(&windowClass) == 0) {
        return false;
    }
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, "Undefended",
                                  WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, 10, 10, 300, 200,
                                  nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return false;
    }
    SCROLLINFO range{sizeof(range), SIF_RANGE | SIF_PAGE, 0, 100, 10, 0, 0};
    SetScrollInfo(window, SB_VERT, &range, FALSE);
    SetScrollInfo(window, SB_HORZ, &range, FALSE);
    ShowWindow(window, SW_SHOWNORMAL);
    // The frame, scroll bars included, drawn now rather than whenever the queue is read.
    RedrawWindow(window, nullptr, nullptr,
                 RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
    DestroyWindow(window);
    return true;
}

bool MakeShellLink() {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link)))) {
        return false;
    }
    link->SetPath("C:\\windows\\notepad.exe");
    link->Release();
    return true;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (FAILED(CoInitialize(nullptr))) {
        return 1;
    }
    char desktop[MAX_PATH] = {};
    const bool done =
        MakeShellLink() &&
        SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop)) &&
        LoadLibraryA("comctl32.dll") != nullptr && ShowScrolledWindow(instance);
    for (int i = 1; i < __argc; ++i) {
        LoadLibraryA(__argv[i]);
    }
    CoUninitialize();
    return done ? 0 : 1;
}

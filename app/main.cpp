// The program entry: COM for the one thread, the application object, the windows in
// their fixed order, and the message loop until the main window closes.

#include "app/program.h"
#include "assets/resource_ids.h"
#include "common/error.h"
#include "common/texts.h"
#include "platform/win32/com.h"
#include "platform/win32/dll_search.h"
#include "platform/win32/library.h"
#include "platform/win32/preloaded_dlls.h"
#include "platform/win32/win32_system.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/guard.h"

#include <windows.h>

namespace {

int Run() {
    using namespace installer;
    // The DLLs loaded late are freed last, after COM and every window they served.
    platform::win32::SystemLibraries libraries;
    // Shortcuts are written through the shell's COM object.
    const platform::win32::ComApartment com;
    ui::Application application(libraries);
    application.SetTitle(texts::kApplicationTitle);
    application.SetIcon(LoadIconA(application.Instance(), MAKEINTRESOURCEA(IDI_PROGRAM)));
    platform::win32::Win32System system;
    // Large files take a while: the windows keep painting meanwhile.
    system.SetWhileCopying(
        [](void* context) {
            static_cast<ui::Application*>(context)->DispatchPendingAndDropInput();
        },
        &application);
    return RunProgram(application, system);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    namespace win32 = installer::platform::win32;
    // Before anything loads a DLL: the program runs as administrator from wherever the
    // package was unpacked, and a DLL planted beside it must never be loaded.
    const win32::DllSearch search = win32::NarrowDllSearch(win32::AvailableDllSearch());
    // The folder tree lists every drive: an empty removable drive or a lost network
    // drive must show nothing, not stop the program with a system box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Before the first window: Windows' own DLLs then find these by name already loaded.
    const win32::PreloadedDlls preloaded(search);
    try {
        return Run();
    } catch (const installer::Error& error) {
        // A window that could not be created: no window is left to own the box.
        installer::ui::ShowErrorBoxWithoutApplication(error.Text(),
                                                      installer::texts::kApplicationTitle);
        return 1;
    }
}

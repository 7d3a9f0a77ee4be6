// The program entry: COM for the one thread, the application object, the windows in
// their fixed order, and the message loop until the main window closes.

#include "common/error.h"
#include "common/texts.h"
#include "engine/state.h"
#include "platform/win32/com.h"
#include "platform/win32/win32_system.h"
#include "ui/install_folder.h"
#include "ui/install_license.h"
#include "ui/install_main.h"
#include "ui/toolkit/application.h"

#include <windows.h>

#include <string>

namespace {

int Run() {
    using namespace installer;
    // Shortcuts are written through the shell's COM object.
    const platform::win32::ComApartment com;
    ui::Application application;
    application.SetTitle(texts::kApplicationTitle);
    platform::win32::Win32System system;
    // Large files take a while: the windows keep painting meanwhile.
    system.SetWhileCopying([&application] { application.KeepPainting(); });
    engine::State state(system);

    // Start-up runs inside the main window's creation; an error there is shown in
    // the error box and the entry goes on with the next window.
    ui::TInstallForm installForm(state);
    application.SetMainForm(installForm);
    installForm.Show();

    // In install mode the licence gate, in uninstall mode the whole uninstallation;
    // either may close the main window, and the next step still runs.
    ui::TLizenzForm lizenzForm(installForm);

    // The chooser opens its tree at the path the main window shows now.
    ui::TFolderForm folderForm(system, installForm.Edit1.Text(), installForm.Handle());
    installForm.UseFolderForm(folderForm);

    // Ends at once when a window closed the main window during creation.
    return application.Run();
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The folder tree lists every drive: an empty removable drive or a lost network
    // drive must show nothing, not stop the program with a system box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    try {
        return Run();
    } catch (const installer::Error& error) {
        // A window that could not be created: no window is left to own the box.
        std::string text = error.Text();
        if (text.empty() || text.back() != '.') {
            text += '.';
        }
        MessageBoxA(nullptr, text.c_str(), std::string(installer::texts::kApplicationTitle).c_str(),
                    MB_OK | MB_ICONSTOP);
        return 1;
    }
}

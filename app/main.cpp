// The program entry: COM for the one thread, the application object, the windows in
// their fixed order, and the message loop until the main window closes.

#include "common/texts.h"
#include "engine/state.h"
#include "platform/win32/com.h"
#include "platform/win32/win32_system.h"
#include "ui/install_folder.h"
#include "ui/install_license.h"
#include "ui/install_main.h"
#include "ui/toolkit/application.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace installer;
    // Shortcuts are written through the shell's COM object.
    const platform::win32::ComApartment com;
    ui::Application application;
    application.SetTitle(texts::kApplicationTitle);
    platform::win32::Win32System system;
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
    ui::TFolderForm folderForm(system, installForm.Edit1.Text());
    installForm.UseFolderForm(folderForm);

    // Ends at once when a window closed the main window during creation.
    return application.Run();
}

#include "app/program.h"

#include "engine/state.h"
#include "ui/install_folder.h"
#include "ui/install_license.h"
#include "ui/install_main.h"

namespace installer {

int RunProgram(ui::Application& application, platform::System& system) {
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

} // namespace installer

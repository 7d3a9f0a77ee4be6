#include "engine/startup.h"

#include "common/error.h"
#include "common/texts.h"
#include "engine/run_mode.h"
#include "engine/seal_check.h"
#include "engine/uninstall_entry.h"

namespace installer::engine {

namespace {

// A missing value leaves the suffix alone ("\" for the desktop).
void ReadShellFolders(State& state) {
    platform::Registry& registry = *state.SettingsRegistry;
    registry.SetRoot(platform::RegistryRoot::CurrentUser);
    registry.OpenKey(texts::kShellFoldersKey, true);
    state.DesktopDir =
        registry.ReadString(texts::kShellFolderDesktop) + std::string(texts::kDesktopSuffix);
    state.StartMenuDir =
        registry.ReadString(texts::kShellFolderPrograms) + std::string(texts::kStartMenuSuffix);
    state.QuickLaunchDir =
        registry.ReadString(texts::kShellFolderAppData) + std::string(texts::kQuickLaunchSuffix);
    registry.CloseKey();
}

std::string FolderPart(const std::string& path) {
    const auto slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether the window may show the manifest's product section: a sealed program shows
// only the sealed manifest's (the default folder among it) and the defaults otherwise;
// the licence step or the uninstall then refuses the package with its box.
bool Trusted(State& state) {
    if (IsUninstallMode(state.system)) {
        return RefuseManifestCopy(state).empty();
    }
    try {
        CheckPackageAtStart(state);
        return true;
    } catch (const Error&) {
        return false;
    }
}

} // namespace

MainWindowTexts StartUp(State& state) {
    platform::System& system = state.system;
    state.WinDir = system.WindowsFolder() + '\\';
    state.SysDir = system.SystemFolder() + '\\';

    state.SettingsRegistry = system.CreateRegistry();
    ReadShellFolders(state);

    // In uninstall mode the manifest is the copy the installation left in its folder.
    state.SourceDir =
        IsUninstallMode(system) ? ReadInstalledFolder(state) : FolderPart(system.ProgramPath());

    // Without a folder there is no manifest: a bare file name would find another
    // product's "Install.ini" (in the current or the Windows folder), which would then
    // decide what gets deleted.
    if (state.SourceDir.empty()) {
        state.Manifest.Unbind();
    } else {
        state.Manifest.Bind(state.SourceDir + std::string(texts::kManifestName));
    }

    // Read once, here: every later lookup, in either mode, answers from these bytes.
    state.Manifest.Load();
    if (!Trusted(state)) {
        state.Manifest.Distrust();
    }
    const ProductInfo product = ReadProductInfo(state.Manifest);
    return MainWindowTexts{
        .productLine = product.name + " (" + product.version + ")",
        .copyrightLine = product.copyright,
        .path = product.path,
    };
}

} // namespace installer::engine

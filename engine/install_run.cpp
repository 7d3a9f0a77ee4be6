#include "engine/install_run.h"

#include "common/texts.h"
#include "engine/links.h"
#include "engine/uninstall_entry.h"

namespace installer::engine {

namespace {

// Everything up to and including the last backslash or colon.
std::string_view FolderPart(std::string_view path) {
    const auto end = path.find_last_of("\\:");
    return end == std::string_view::npos ? std::string_view() : path.substr(0, end + 1);
}

void InstallFile(State& state, Prompts& prompts, const FileEntry& entry) {
    platform::System& system = state.system;
    // One level only: a failure shows up as a failed copy.
    if (!system.FolderExists(entry.folder)) {
        system.CreateFolder(entry.folder);
    }
    const std::string source = state.SourceDir + entry.name;
    const std::string target = entry.folder + entry.name;
    if (system.FileExists(target) &&
        !prompts.Confirm(texts::Format(texts::kOverwriteQuestion, target))) {
        return;
    }
    if (!system.CopyFileTo(source, target, false)) {
        prompts.Inform(texts::Format(texts::kCopyFailedFrom, source) +
                       texts::Format(texts::kCopyFailedTo, target));
    }
}

// The options compare folder texts, not tokens: a shortcut obeys a box whenever
// its folder is that box's folder, whatever token put it there.
bool IsWanted(const State& state, const ShortcutOptions& options, const ShortcutEntry& entry) {
    const std::string_view folder = FolderPart(entry.linkPath);
    return !((!options.startMenu && folder == state.StartMenuDir) ||
             (!options.desktop && folder == state.DesktopDir) ||
             (!options.quickLaunch && folder == state.QuickLaunchDir));
}

} // namespace

bool RunInstall(State& state, Prompts& prompts, std::string& pathText,
                const ShortcutOptions& options) {
    if (pathText.empty() || pathText.back() != '\\') {
        pathText += '\\';
    }
    state.InstallDir = pathText;

    WriteUninstallEntry(state);

    WalkFiles(state.Manifest, state,
              [&](const FileEntry& entry) { InstallFile(state, prompts, entry); });

    if (options.startMenu) {
        state.system.CreateFolder(state.StartMenuDir);
    }

    WalkShortcuts(state.Manifest, state, [&](const ShortcutEntry& entry) {
        const bool wanted = IsWanted(state, options, entry);
        prompts.Inform(texts::kFileLink);
        if (wanted) {
            MakeShellLink(state.system, entry.targetFolder + entry.targetName, "",
                          entry.targetFolder, entry.linkPath);
        }
    });

    prompts.Inform(texts::kInstallFarewell);
    return true;
}

} // namespace installer::engine

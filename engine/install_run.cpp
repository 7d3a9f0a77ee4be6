#include "engine/install_run.h"

#include "common/texts.h"
#include "engine/links.h"
#include "engine/shortcut_boxes.h"
#include "engine/uninstall_entry.h"

namespace installer::engine {

namespace {

void InstallFile(State& state, Prompts& prompts, const FileEntry& entry) {
    platform::System& system = state.system;
    // One level only: a failure shows up as a failed copy.
    if (!system.FolderExists(entry.folder)) {
        system.CreateFolder(entry.folder);
    }
    const std::string source = state.SourceDir + entry.name;
    const std::string target = entry.folder + entry.name;
    if (system.FileExists(target)) {
        if (!prompts.Confirm(texts::Format(texts::kOverwriteQuestion, target))) {
            return;
        }
        // A read-only file (of an installation from read-only media, or made so by the
        // user) refuses to be overwritten: the Yes is what allows taking that off.
        system.ClearReadOnly(target);
    }
    if (!system.CopyFileTo(source, target, false)) {
        prompts.Inform(texts::Format(texts::kCopyFailedFrom, source) +
                       texts::Format(texts::kCopyFailedTo, target));
        return;
    }
    // A copy keeps its source's attributes, and a package on a CD, or unpacked from
    // an archive that keeps them, is read-only: the installed file would then refuse
    // the uninstall's deletion. The medium's attribute is not the installation's.
    system.ClearReadOnly(target);
}

} // namespace

std::string WithTrailingBackslash(std::string pathText) {
    if (pathText.empty() || pathText.back() != '\\') {
        pathText += '\\';
    }
    return pathText;
}

bool RunInstall(State& state, Prompts& prompts, std::string_view installDir,
                const ShortcutOptions& options) {
    state.InstallDir = installDir;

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

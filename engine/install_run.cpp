#include "engine/install_run.h"

#include "common/texts.h"
#include "engine/links.h"
#include "engine/seal_check.h"
#include "engine/sealed_copies.h"
#include "engine/shortcut_boxes.h"
#include "engine/uninstall_entry.h"

#include <vector>

namespace installer::engine {

namespace {

void InstallFile(State& state, Prompts& prompts, SealedCopies& copies, std::size_t index,
                 const FileEntry& entry) {
    platform::System& system = state.system;
    // One level only: a failure shows up as a failed copy. A folder made for what is
    // installed is the program's own, so that no user can replace what lands in it,
    // wherever the folder lies; one that exists keeps the rights its owner gave it.
    if (!system.FolderExists(entry.folder) && system.CreateProtectedFolder(entry.folder)) {
        copies.FolderMade(entry.folder);
    }
    const std::string source = state.SourceDir + entry.name;
    const std::string target = entry.folder + entry.name;
    if (system.FileExists(target)) {
        // Every box comes after the checks of the copies before it.
        copies.CheckAll();
        if (!prompts.Confirm(texts::Format(texts::kOverwriteQuestion, target))) {
            return;
        }
        // A read-only file (of an installation from read-only media, or made so by the
        // user) refuses to be overwritten: the Yes is what allows taking that off.
        system.ClearReadOnly(target);
    }
    if (!copies.Copy(index, source, target)) {
        copies.CheckAll();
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
    // Again, right before anything is written: the run must not rely on the window
    // having checked.
    CheckPackageAtStart(state);

    // The entry gives the size of the files, so the list is read before it; the
    // copies follow the same reading.
    const std::vector<FileEntry> files = ReadFileList(state.Manifest, state);
    WriteUninstallEntry(state, files);

    {
        // A sealed copy is checked by the bytes written, not by the file as it is
        // afterwards: the package folder may change after start-up, and so may the
        // installation folder while the run goes on.
        SealedCopies copies(state);
        for (std::size_t index = 0; index < files.size(); ++index) {
            InstallFile(state, prompts, copies, index, files[index]);
        }
        copies.CheckAll();
    }

    // Only shortcuts go there, in the user's own profile: it keeps the user's rights.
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

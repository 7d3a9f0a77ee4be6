#include "engine/uninstall_run.h"

#include "common/texts.h"
#include "engine/seal_check.h"
#include "engine/uninstall_entry.h"
#include "engine/uninstall_leftovers.h"

#include <vector>

namespace installer::engine {

namespace {

// Removed last or never: the manifest copy drives this run, and the batch file
// belongs to the package.
bool IsKept(const std::string& programPath, const FileEntry& entry, const std::string& path) {
    return path == programPath || entry.name == texts::kKeptBatchName ||
           entry.name == texts::kManifestName;
}

// Both lists as the manifest held them when the run started, resolved once.
struct Listed {
    std::vector<FileEntry> files;
    std::vector<ShortcutEntry> shortcuts;
};

Listed ReadLists(const State& state) {
    Listed listed;
    WalkFiles(state.Manifest, state,
              [&](const FileEntry& entry) { listed.files.push_back(entry); });
    WalkShortcuts(state.Manifest, state,
                  [&](const ShortcutEntry& entry) { listed.shortcuts.push_back(entry); });
    return listed;
}

} // namespace

bool RunUninstall(State& state, Prompts& prompts) {
    platform::System& system = state.system;
    // A sealed program deletes only by the sealed manifest: otherwise nothing is
    // deleted, the entry stays for another try, and the program ends.
    if (const std::string refusal = RefuseManifestCopy(state); !refusal.empty()) {
        prompts.Inform(refusal);
        return true;
    }
    state.InstallDir = TakeUninstallEntry(state);
    const Listed listed = ReadLists(state);
    // Held since start-up, read and checked then; the copy is one of the files this
    // run deletes, under whatever spelling the lists give it.
    state.Manifest.Release();

    const std::string programPath = system.ProgramPath();
    Leftovers leftovers(system, state.InstallDir, listed.files);
    std::string manifestCopy;
    for (const FileEntry& entry : listed.files) {
        const std::string path = entry.folder + entry.name;
        if (entry.name == texts::kManifestName) {
            manifestCopy = path;
        }
        if (IsKept(programPath, entry, path)) {
            continue;
        }
        if (!leftovers.DeleteListedFile(path)) {
            prompts.Inform(texts::Format(texts::kDeleteFailed, path));
        }
    }

    // Shortcuts the user chose not to have are simply not there: no message.
    for (const ShortcutEntry& entry : listed.shortcuts) {
        system.DeleteOneFile(entry.linkPath);
    }

    if (!system.RemoveFolder(state.StartMenuDir)) {
        prompts.Inform(texts::Format(texts::kDeleteFailed, state.StartMenuDir));
    }

    // An empty path is a failed deletion, never a call with an empty name.
    if (manifestCopy.empty() || !leftovers.DeleteListedFile(manifestCopy)) {
        prompts.Inform(texts::Format(texts::kDeleteFailed, manifestCopy));
    }

    // A program cannot delete itself; started by hand from the installation folder it
    // would otherwise be left there for good.
    if (LiesIn(programPath, state.InstallDir)) {
        leftovers.DeleteAtRestart(programPath);
    }
    // The installation's own subfolders, so that they are not taken for user data.
    for (const std::string& folder : SubfoldersNamed(listed.files, state.InstallDir)) {
        if (system.FolderExists(folder)) {
            leftovers.RemoveFolder(folder);
        }
    }
    if (state.InstallDir.empty() || !leftovers.RemoveFolder(state.InstallDir)) {
        prompts.Inform(texts::Format(texts::kFolderKept, state.InstallDir));
    }

    prompts.Inform(std::string(texts::kUninstallFarewell) + std::string(texts::kMakerMail) + " - " +
                   std::string(texts::kMakerWeb));
    return true;
}

} // namespace installer::engine

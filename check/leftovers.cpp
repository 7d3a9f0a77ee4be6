#include "check/leftovers.h"

#include "platform/memory/memory_path.h"
#include "platform/memory/text_case.h"

#include <algorithm>

namespace installer::check {

namespace {

bool Contains(const std::vector<std::string>& paths, std::string_view path) {
    return std::ranges::find(paths, SamePath(path)) != paths.end();
}

std::vector<std::string> Failed(const Journal& work) {
    std::vector<std::string> failed;
    for (const Attempt& attempt : work.deletions) {
        if (!attempt.ok) {
            failed.push_back(SamePath(attempt.path));
        }
    }
    return failed;
}

std::string WhyKept(DryRun& run, const std::string& path, bool folder,
                    const std::vector<std::string>& failed,
                    const std::vector<std::string>& atRestart) {
    if (!folder && SamePath(path) == SamePath(run.report.uninstall.program)) {
        return "program";
    }
    if (Contains(atRestart, path)) {
        return "at-restart";
    }
    if (folder) {
        // The uninstall removes every folder the install made once it is empty.
        return "not-empty";
    }
    if (Contains(failed, path)) {
        return "failed";
    }
    for (const engine::FileEntry& entry : run.uninstallFiles) {
        if (SamePath(entry.folder + entry.name) == SamePath(path)) {
            return "skipped";
        }
    }
    return "unlisted";
}

} // namespace

std::string SamePath(std::string_view path) {
    const auto resolved = platform::memory::ResolvePath(path, platform::memory::MemoryPath{});
    return platform::memory::FoldCase(resolved ? resolved->Text() : std::string(path));
}

std::vector<Kept> Leftovers(DryRun& run) {
    struct Made {
        std::string path;
        bool folder;
    };
    std::vector<Made> made;
    for (const Copy& copy : run.installWork.copies) {
        if (copy.ok) {
            made.push_back({copy.target, false});
        }
    }
    for (const Attempt& folder : run.installWork.folders) {
        if (folder.ok) {
            made.push_back({folder.path, true});
        }
    }
    for (const LinkSave& link : run.installWork.links) {
        if (link.saved) {
            made.push_back({link.path, false});
        }
    }

    const std::vector<std::string> failed = Failed(run.uninstallWork);
    std::vector<std::string> atRestart;
    for (const std::string& recorded : run.uninstallWork.atRestart) {
        atRestart.push_back(SamePath(recorded));
    }
    std::vector<std::string> seen;
    std::vector<Kept> kept;
    for (const Made& item : made) {
        const bool there =
            item.folder ? run.memory.FolderExists(item.path) : run.memory.FileExists(item.path);
        if (!there || Contains(seen, item.path)) {
            continue;
        }
        seen.push_back(SamePath(item.path));
        kept.push_back({item.path, WhyKept(run, item.path, item.folder, failed, atRestart)});
    }
    return kept;
}

} // namespace installer::check

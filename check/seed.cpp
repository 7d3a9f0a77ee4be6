#include "check/seed.h"

#include "check/sealing.h"
#include "common/texts.h"

#include <ctime>
#include <stdexcept>

namespace installer::check {

namespace {

platform::Date HostToday() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (local == nullptr) {
        return {};
    }
    return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

using platform::RegistryRoot;

void AddDriveOf(platform::memory::MemorySystem& memory, const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') {
        memory.AddDrive(path[0]);
    }
}

} // namespace

std::vector<PackageProblem> SeedWindows(platform::memory::MemorySystem& memory,
                                        const Package& package, const Options& options) {
    for (const std::string* path :
         {&options.sourceFolder, &options.windowsFolder, &options.systemFolder, &options.desktop,
          &options.programs, &options.appData}) {
        AddDriveOf(memory, *path);
    }
    if (options.installPath) {
        AddDriveOf(memory, *options.installPath);
    }
    memory.SetWindowsFolder(options.windowsFolder);
    memory.SetSystemFolder(options.systemFolder);
    memory.SetToday(options.date.value_or(HostToday()));

    const std::pair<std::string_view, const std::string*> shellFolders[] = {
        {texts::kShellFolderDesktop, &options.desktop},
        {texts::kShellFolderPrograms, &options.programs},
        {texts::kShellFolderAppData, &options.appData},
    };
    for (const auto& [name, folder] : shellFolders) {
        memory.SetRegistryValue(RegistryRoot::CurrentUser, texts::kShellFoldersKey, name, *folder);
        memory.PutFolder(*folder);
    }

    memory.PutFolder(options.sourceFolder);
    std::vector<PackageProblem> problems;
    for (const PackageFile& file : package.files) {
        const std::string path = options.sourceFolder + file.name;
        // Host names that differ in case only are one file on Windows.
        if (memory.FileExists(path) || memory.FolderExists(path)) {
            problems.push_back({PackageProblem::Kind::CaseClash, file.name});
            continue;
        }
        try {
            memory.PutFile(path, file.bytes);
        } catch (const std::invalid_argument&) {
            problems.push_back({PackageProblem::Kind::CaseClash, file.name});
        }
    }
    memory.SetProgramPath(options.sourceFolder + std::string(kProgramName));
    // A sealed program checks the package in the runs as it would on Windows.
    if (const auto seal = SealPayloadOf(package)) {
        memory.SetSealPayload(*seal);
    }
    return problems;
}

void MakeParentFolders(platform::memory::MemorySystem& memory, const std::string& path) {
    std::string folder = path;
    while (!folder.empty() && folder.back() == '\\') {
        folder.pop_back();
    }
    const auto slash = folder.find_last_of('\\');
    if (slash == std::string::npos || slash < 2 || folder[1] != ':') {
        return;
    }
    try {
        memory.AddDrive(folder[0]);
        memory.PutFolder(folder.substr(0, slash + 1));
    } catch (const std::invalid_argument&) {
        // A file stands in the way: the run will find out on its own.
    }
}

} // namespace installer::check

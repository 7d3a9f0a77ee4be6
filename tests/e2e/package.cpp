#include "tests/e2e/package.h"

#include "tests/support/expected.h"

namespace installer::e2e {

namespace {

using Root = platform::RegistryRoot;

constexpr const char* kShellFolderNames[] = {"Desktop", "Programs", "AppData"};

} // namespace

Package::Package(testing::World& world, std::string_view manifest)
    : world_(world), scratch_(world.Scratch()), folder_(scratch_ + "Paket\\") {
    world_.PutFolder(folder_);
    const std::string program = folder_ + "Install.exe";
    if (!CopyFileA(BuiltInstaller().c_str(), program.c_str(), FALSE)) {
        throw DriverError("cannot copy " + BuiltInstaller() + " to " + program);
    }
    if (!manifest.empty()) {
        world_.PutFile(folder_ + "Install.ini", manifest);
    }

    for (const char* name : kShellFolderNames) {
        savedShellFolders_[name] =
            world_.RegistryString(Root::CurrentUser, testing::expected::kShellFolders, name);
    }
    world_.PutFolder(Desktop());
    world_.PutFolder(Programs());
    world_.PutFolder(QuickLaunch());
    const std::string desktop = Desktop();
    const std::string programs = Programs();
    world_.PutRegistryString(Root::CurrentUser, testing::expected::kShellFolders, "Desktop",
                             desktop.substr(0, desktop.size() - 1));
    world_.PutRegistryString(Root::CurrentUser, testing::expected::kShellFolders, "Programs",
                             programs.substr(0, programs.size() - 1));
    world_.PutRegistryString(Root::CurrentUser, testing::expected::kShellFolders, "AppData",
                             scratch_ + "AppData");
    RemoveEntry();
}

Package::~Package() {
    RemoveEntry();
    for (const auto& [name, value] : savedShellFolders_) {
        if (value) {
            world_.PutRegistryString(Root::CurrentUser, testing::expected::kShellFolders, name,
                                     *value);
        }
    }
}

void Package::RemoveEntry() const {
    auto registry = world_.System().CreateRegistry();
    registry->SetRoot(Root::LocalMachine);
    registry->DeleteKey(testing::expected::kEntryKey);
}

std::unique_ptr<Program> Package::Start(const std::vector<std::string>& arguments) const {
    return std::make_unique<Program>(folder_ + "Install.exe", arguments, folder_);
}

} // namespace installer::e2e

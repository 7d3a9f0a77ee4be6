#include "tests/e2e/package.h"

#include "tests/support/expected.h"
#include "ui/control_ids.h"

namespace installer::e2e {

namespace {

using Root = platform::RegistryRoot;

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
    world_.PutFile(folder_ + "Lizenz.txt", kLicenceText);

    shellFolders_ = std::make_unique<RedirectedShellFolders>(scratch_);
    RemoveEntry();
}

Package::~Package() {
    RemoveEntry();
}

void Package::RemoveEntry() const {
    auto registry = world_.System().CreateRegistry();
    registry->SetRoot(Root::LocalMachine);
    registry->DeleteKey(testing::expected::kEntryKey);
}

std::unique_ptr<Program> Package::Start(const std::vector<std::string>& arguments) const {
    return std::make_unique<Program>(folder_ + "Install.exe", arguments, folder_);
}

std::unique_ptr<Program> Package::StartAgreed() const {
    auto program = Start();
    const HWND licence = program->WaitWindow(kLicenceCaption);
    Press(Item(licence, ui::ids::kLicenceAgree));
    WaitGone(licence);
    return program;
}

} // namespace installer::e2e

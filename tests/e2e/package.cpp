#include "tests/e2e/package.h"

#include "tests/support/expected.h"
#include "platform/win32/unique_handle.h"
#include "ui/control_ids.h"
#include "ui/toolkit/box_ids.h"

#include <gtest/gtest.h>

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

void Package::TakeFilesOf(const std::string& hostFolder) const {
    const std::string from = WindowsPath(hostFolder + "/");
    WIN32_FIND_DATAA found{};
    platform::win32::UniqueFind find(FindFirstFileA((from + "*").c_str(), &found));
    if (!find) {
        throw DriverError("no package at " + from);
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || found.cFileName[0] == '.') {
            continue;
        }
        const std::string name = found.cFileName;
        if (!CopyFileA((from + name).c_str(), (folder_ + name).c_str(), FALSE)) {
            throw DriverError("cannot copy " + from + name);
        }
    } while (FindNextFileA(find.get(), &found));
}

void AnswerBoxes(Program& program, const std::vector<std::string>& texts) {
    for (const std::string& expected : texts) {
        HWND box = program.WaitBox();
        EXPECT_EQ(Text(Item(box, ui::ids::kBoxText)), expected);
        Answer(box, IDOK);
    }
}

std::unique_ptr<Program> Package::Start(const std::vector<std::string>& arguments,
                                        std::source_location where) const {
    return std::make_unique<Program>(folder_ + "Install.exe", arguments, folder_, where);
}

std::unique_ptr<Program> Package::StartAgreed() const {
    auto program = Start();
    const HWND licence = program->WaitWindow(kLicenceCaption);
    Press(Item(licence, ui::ids::kLicenceAgree));
    WaitGone(licence);
    return program;
}

void InstallSample(const Package& package, const std::string& target) {
    auto program = package.StartAgreed();
    HWND main = program->WaitWindow(kMainCaption);
    Type(Item(main, ui::ids::kPathEdit), target.substr(0, target.size() - 1));
    Press(Item(main, ui::ids::kInstallButton));
    AnswerBoxes(*program,
                {"FileLink", "FileLink", "FileLink", testing::expected::kInstallFarewell});
    EXPECT_EQ(program->WaitExit(), 0u);
}

} // namespace installer::e2e

// The sample package installed from the window and removed again through the batch
// file the registry entry names, as the system's list of installed software does.

#include "tests/e2e/package.h"
#include "tests/support/expected.h"
#include "ui/control_ids.h"
#include "ui/toolkit/box_ids.h"

#include <gtest/gtest.h>

namespace installer::e2e {
namespace {

namespace ids = ui::ids;
using Root = platform::RegistryRoot;

TEST(RoundTrip, TheSamplePackageGoesAndLeavesOnlyWhatTheUserAdded) {
    auto world = testing::MakeWorld(CurrentTestName());
    const std::string scratch = world->Scratch();
    const std::string batch = world->WindowsFolder() + "\\Zandorik_Uninstall.bat";
    DeleteFileA(batch.c_str());
    // The package's own files replace the test package's stand-ins.
    Package package(*world, "");
    package.TakeFilesOf(SAMPLE_PACKAGE_DIR);
    const std::string target = scratch + "Zandorik\\";

    auto program = package.StartAgreed();
    HWND main = program->WaitWindow(kMainCaption);
    Type(Item(main, ids::kPathEdit), target.substr(0, target.size() - 1));
    Press(Item(main, ids::kInstallButton));
    AnswerBoxes(*program,
                {"FileLink", "FileLink", "FileLink", testing::expected::kInstallFarewell});
    EXPECT_EQ(program->WaitExit(), 0u);
    for (const char* name : {"Zandorik.exe", "Liesmich.txt", "Install.ini", "Install.exe"}) {
        EXPECT_TRUE(world->FileContent(target + name)) << name;
    }
    EXPECT_TRUE(world->LinkAt(package.Desktop() + "Zandorik.lnk"));
    EXPECT_TRUE(world->LinkAt(package.Programs() + "Zandorik\\Liesmich.lnk"));
    world->PutFile(target + "Notizen.txt", "meine Notizen");

    const auto command =
        world->RegistryString(Root::LocalMachine, testing::expected::kEntryKey, "UninstallString");
    ASSERT_EQ(command, batch);
    Program cmd(world->WindowsFolder() + "\\system32\\cmd.exe", {"/c", *command}, "");
    DWORD id = 0;
    WaitUntil([&] { return (id = FindProcess("Install.exe", cmd.Id())) != 0; },
              "the batch file to start Install.exe");
    Program uninstaller(id);
    // The running program and the user's notes keep the folder.
    AnswerBoxes(uninstaller,
                {testing::expected::FolderKept(target), testing::expected::kUninstallFarewell});
    EXPECT_EQ(cmd.WaitExit(), 0u);

    EXPECT_FALSE(world->RegistryKeyExists(Root::LocalMachine, testing::expected::kEntryKey));
    for (const char* name : {"Zandorik.exe", "Liesmich.txt", "Install.ini", "Install.exe"}) {
        EXPECT_FALSE(world->FileContent(target + name)) << name;
    }
    EXPECT_EQ(world->FileContent(target + "Notizen.txt"), "meine Notizen");
    EXPECT_FALSE(world->FileContent(package.Desktop() + "Zandorik.lnk"));
    EXPECT_FALSE(world->StoredName(package.Programs() + "Zandorik"));
    EXPECT_FALSE(world->FileContent(batch));
    DeleteFileA(batch.c_str());
}

} // namespace
} // namespace installer::e2e

// What the uninstall leaves until the next restart, and that the restart takes it:
// the sample package installed, the product running or one of its files held open,
// uninstalled, then Windows restarted (Wine's wineboot -r carries out the
// deletions recorded for the next start, as Windows does). This program runs in a
// prefix of its own (tests/e2e/own-prefix): a restart reaches every record and every
// start-up task of its prefix.

#include "tests/e2e/package.h"
#include "tests/support/expected.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace installer::e2e {
namespace {

using testing::expected::FolderKept;
using testing::expected::kUninstallFarewell;
using testing::expected::NotDeleted;

// The build's sample package, or the release build's (its Install.exe the bytes that
// ship) where the run names one.
std::string PackageFolder() {
    const char* shipped = std::getenv("INSTALLER_RESTART_PACKAGE");
    return shipped != nullptr && *shipped != '\0' ? shipped : SAMPLE_PACKAGE_DIR;
}

class Restart : public ::testing::Test {
protected:
    Restart() {
        DeleteFileA(batch.c_str());
        package.TakeFilesOf(PackageFolder());
        InstallSample(package, target);
    }
    ~Restart() override { DeleteFileA(batch.c_str()); }

    void RestartWindows() {
        Program wineboot(world->WindowsFolder() + "\\system32\\wineboot.exe", {"-r"}, "");
        EXPECT_EQ(wineboot.WaitExit(), 0u);
    }

    std::unique_ptr<testing::World> world = testing::MakeWorld(CurrentTestName());
    const std::string batch = world->WindowsFolder() + "\\Zandorik_Uninstall.bat";
    const std::string target = world->Scratch() + "Zandorik\\";
    const std::string product = target + "Zandorik.exe";
    Package package{*world, ""};
};

TEST_F(Restart, TakesFilesInUseAndTheFolderAfterTheBatchFileUninstall) {
    // The product still running, and its readme open in another program that lets
    // nobody else in: Windows refuses the first as "access denied", the second as a
    // sharing violation.
    Program running(product, {}, target);
    running.WaitWindow("Zandorik 2001");
    const std::string readme = target + "Liesmich.txt";
    auto held = world->HoldOpen(readme);
    Program cmd(world->WindowsFolder() + "\\system32\\cmd.exe", {"/c", batch}, "");
    DWORD id = 0;
    WaitUntil([&] { return (id = FindProcess("Install.exe", cmd.Id())) != 0; },
              "the batch file to start Install.exe");
    Program uninstaller(id);
    // Each file's own box, and no word of user data.
    AnswerBoxes(uninstaller, {NotDeleted(product), NotDeleted(readme), kUninstallFarewell});
    EXPECT_EQ(cmd.WaitExit(), 0u);

    // The batch file took the program; the files in use keep the folder for now.
    EXPECT_FALSE(world->StoredName(target + "Install.exe"));
    EXPECT_TRUE(world->StoredName(product));
    EXPECT_EQ(world->RestartDeletions(),
              (std::vector<std::string>{product, readme, target + "Install.exe", target}));
    PostMessageA(running.WaitWindow("Zandorik 2001"), WM_CLOSE, 0, 0);
    EXPECT_EQ(running.WaitExit(), 0u);
    held.reset();

    RestartWindows();

    EXPECT_FALSE(world->StoredName(product));
    EXPECT_FALSE(world->StoredName(readme));
    EXPECT_FALSE(FolderExists(target));
    EXPECT_TRUE(world->RestartDeletions().empty());
}

TEST_F(Restart, LeavesAFileTheUserMadeReadOnlyAndItsFolder) {
    const std::string readme = target + "Liesmich.txt";
    world->SetReadOnly(readme);
    auto held = world->HoldOpen(product);
    // Started by hand from the installation folder: its own file goes at the restart.
    Program uninstaller(target + "Install.exe", {"-uninstall"}, target);
    AnswerBoxes(uninstaller,
                {NotDeleted(product), NotDeleted(readme), FolderKept(target), kUninstallFarewell});
    EXPECT_EQ(uninstaller.WaitExit(), 0u);
    EXPECT_EQ(world->RestartDeletions(),
              (std::vector<std::string>{product, target + "Install.exe"}));
    held.reset();

    RestartWindows();

    EXPECT_FALSE(world->StoredName(product));
    EXPECT_FALSE(world->StoredName(target + "Install.exe"));
    EXPECT_TRUE(world->FileContent(readme));
    EXPECT_TRUE(world->IsReadOnly(readme));
    EXPECT_TRUE(FolderExists(target));
}

} // namespace
} // namespace installer::e2e

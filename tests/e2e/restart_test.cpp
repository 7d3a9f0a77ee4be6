// What the uninstall leaves until the next restart, and that the restart takes it
// and nothing else: the sample package installed, the product running or one of its
// files held open, uninstalled (and installed again), then Windows restarted (Wine's
// wineboot -r carries out the deletions recorded for the next start, as Windows does). This program
// runs in a prefix of its own (tests/e2e/own-prefix): a restart reaches every record and every
// start-up task of its prefix.

#include "tests/e2e/package.h"
#include "tests/support/expected.h"
#include "tests/support/restart_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace installer::e2e {
namespace {

using Root = platform::RegistryRoot;
using testing::expected::FolderKept;
using testing::expected::kEntryKey;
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

// Every record for the next restart in the whole Windows, without the kernel's prefix.
std::vector<std::string> AllRestartRecords() {
    std::vector<std::string> paths;
    for (const auto& [source, target] : testing::PendingOperations()) {
        paths.push_back(testing::WithoutNtPrefix(source));
    }
    return paths;
}

TEST_F(Restart, TakesFilesInUseAndTheFolderAfterTheBatchFileUninstall) {
    InstallSample(package, target);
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

    // The batch file took the program; the files in use keep the folder for now. The
    // running product waits under a name of its own; the readme, whose holder shares
    // nothing, cannot be renamed and waits under its own.
    EXPECT_FALSE(world->StoredName(target + "Install.exe"));
    EXPECT_FALSE(world->StoredName(target + "Install.exe.1.tmp"));
    EXPECT_FALSE(world->StoredName(product));
    EXPECT_TRUE(world->StoredName(product + ".1.tmp"));
    EXPECT_EQ(world->RestartDeletions(),
              (std::vector<std::string>{product + ".1.tmp", readme, target + "Install.exe.1.tmp",
                                        target}));
    PostMessageA(running.WaitWindow("Zandorik 2001"), WM_CLOSE, 0, 0);
    EXPECT_EQ(running.WaitExit(), 0u);
    held.reset();

    RestartWindows();

    EXPECT_FALSE(world->StoredName(product + ".1.tmp"));
    EXPECT_FALSE(world->StoredName(readme));
    EXPECT_FALSE(FolderExists(target));
    EXPECT_TRUE(world->RestartDeletions().empty());
}

TEST_F(Restart, LeavesAFileTheUserMadeReadOnlyAndItsFolder) {
    InstallSample(package, target);
    const std::string readme = target + "Liesmich.txt";
    world->SetReadOnly(readme);
    auto held = world->HoldOpen(product);
    // Started by hand from the installation folder: its own file goes at the restart.
    Program uninstaller(target + "Install.exe", {"-uninstall"}, target);
    AnswerBoxes(uninstaller,
                {NotDeleted(product), NotDeleted(readme), FolderKept(target), kUninstallFarewell});
    EXPECT_EQ(uninstaller.WaitExit(), 0u);
    EXPECT_EQ(world->RestartDeletions(),
              (std::vector<std::string>{product, target + "Install.exe.1.tmp"}));
    held.reset();

    RestartWindows();

    EXPECT_FALSE(world->StoredName(product));
    EXPECT_FALSE(world->StoredName(target + "Install.exe.1.tmp"));
    EXPECT_TRUE(world->FileContent(readme));
    EXPECT_TRUE(world->IsReadOnly(readme));
    EXPECT_TRUE(FolderExists(target));
}

// The usual repair: uninstalled through the installed program, installed again into
// the same folder before the restart, then restarted. What waited for the restart did
// so under a name the new installation does not use.
TEST_F(Restart, AnInstallationBeforeTheRestartStaysWhole) {
    InstallSample(package, target);
    Program uninstaller(target + "Install.exe", {"-uninstall"}, target);
    AnswerBoxes(uninstaller, {kUninstallFarewell});
    EXPECT_EQ(uninstaller.WaitExit(), 0u);
    EXPECT_FALSE(world->StoredName(target + "Install.exe"));
    EXPECT_EQ(world->RestartDeletions(),
              (std::vector<std::string>{target + "Install.exe.1.tmp", target}));

    // Its boxes are the shortcuts' and the farewell: no question about an old file.
    InstallSample(package, target);
    RestartWindows();

    for (const char* name : {"Install.exe", "Install.ini", "Zandorik.exe", "Liesmich.txt"}) {
        SCOPED_TRACE(name);
        const auto installed = world->FileContent(target + name);
        ASSERT_TRUE(installed);
        EXPECT_TRUE(installed == world->FileContent(package.Folder() + name));
    }
    EXPECT_TRUE(world->FileContent(batch) ==
                world->FileContent(package.Folder() + "Zandorik_Uninstall.bat"));
    EXPECT_FALSE(world->StoredName(target + "Install.exe.1.tmp"));
    EXPECT_EQ(world->RegistryString(Root::LocalMachine, kEntryKey, "Pfad"), target);

    Program cmd(world->WindowsFolder() + "\\system32\\cmd.exe", {"/c", batch}, "");
    DWORD id = 0;
    WaitUntil([&] { return (id = FindProcess("Install.exe", cmd.Id())) != 0; },
              "the batch file to start Install.exe");
    Program second(id);
    AnswerBoxes(second, {kUninstallFarewell});
    EXPECT_EQ(cmd.WaitExit(), 0u);
    EXPECT_FALSE(world->RegistryKeyExists(Root::LocalMachine, kEntryKey));
    EXPECT_FALSE(FolderExists(target));
}

// A listed file in use outside the installation folder is most likely another
// program's (a DLL in the system folder that others share): it keeps its box, and the
// restart leaves it alone.
TEST_F(Restart, LeavesAFileInUseOutsideTheInstallationFolder) {
    const std::string name = "Zandorik_Gemeinsam.dll";
    const std::string shared = world->WindowsFolder() + "\\" + name;
    DeleteFileA(shared.c_str());
    world->PutFile(package.Folder() + name, "geteilt");
    std::string manifest = *world->FileContent(package.Folder() + "Install.ini");
    const std::size_t batchEntry = manifest.find("ea={windir}");
    ASSERT_NE(batchEntry, std::string::npos);
    manifest.insert(manifest.find('\n', batchEntry) + 1, "f=" + name + "\r\nfa={windir}\r\n");
    world->PutFile(package.Folder() + "Install.ini", manifest);
    InstallSample(package, target);
    ASSERT_EQ(world->FileContent(shared), "geteilt");

    auto held = world->HoldOpen(shared);
    Program uninstaller(target + "Install.exe", {"-uninstall"}, target);
    AnswerBoxes(uninstaller, {NotDeleted(shared), kUninstallFarewell});
    EXPECT_EQ(uninstaller.WaitExit(), 0u);
    const std::vector<std::string> records = AllRestartRecords();
    EXPECT_TRUE(std::ranges::none_of(records, [&](const std::string& path) {
        return lstrcmpiA(path.c_str(), shared.c_str()) == 0;
    })) << shared;
    held.reset();

    RestartWindows();

    EXPECT_EQ(world->FileContent(shared), "geteilt");
    EXPECT_FALSE(FolderExists(target));
    DeleteFileA(shared.c_str());
}

} // namespace
} // namespace installer::e2e

#include "engine/install_run.h"
#include "engine/startup.h"
#include "engine/uninstall_run.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/expected.h"
#include "wine_fixture.h"

namespace installer::testing {
namespace {

using expected::FolderKept;
using expected::kUninstallFarewell;

// Installs a scratch package into scratch\Ziel, with shell folders inside the
// scratch folder; then each test uninstalls it as "-uninstall" would.
class WineUninstallTest : public WineEngineTest {
protected:
    WineUninstallTest() {
        const std::string package = scratch + "Paket\\";
        world->PutFile(package + "Tool.exe", "tool");
        world->PutFile(package + "Install.exe", "me");
        world->PutFile(package + "\xDC"
                                 "bersicht.txt",
                       "docs");
        world->PutFile(package + "Install.ini", "[Installationsdateien]\r\n"
                                                "a=Tool.exe\r\n"
                                                "b=\xDC"
                                                "bersicht.txt\r\n"
                                                "c=Install.ini\r\nca={InstallDir}\r\n"
                                                "d=Install.exe\r\n"
                                                "[ShortCuts]\r\n"
                                                "aa=Tool.exe\r\nab=Zandorik\r\nad={desktop}\r\n"
                                                "ba=Tool.exe\r\nbb=Zandorik\r\nbd={startmenu}\r\n");
        target = scratch + "Ziel\\";

        os.programPath = package + "Install.exe";
        engine::State installing(os);
        StartUpWithShellFoldersInScratch(installing);
        ScriptedPrompts silent;
        std::string path = target;
        engine::RunInstall(installing, silent, path, {});
        EXPECT_TRUE(os.FileExists(scratch + "Programs\\Zandorik\\Zandorik.lnk"));
    }

    void Uninstall() {
        os.firstArgument = "-uninstall";
        StartUpWithShellFoldersInScratch(state);
        EXPECT_TRUE(engine::RunUninstall(state, prompts));
    }

    std::string target;
    ScriptedPrompts prompts;
};

TEST_F(WineUninstallTest, RemovesTheInstallation) {
    Uninstall();
    EXPECT_EQ(prompts.Boxes(), std::vector<Box>{Info(kUninstallFarewell)});
    EXPECT_FALSE(os.FolderExists(target));
    EXPECT_FALSE(os.FolderExists(scratch + "Programs\\Zandorik"));
    EXPECT_FALSE(os.FileExists(scratch + "Desktop\\Zandorik.lnk"));
    EXPECT_FALSE(world->RegistryKeyExists(Root::LocalMachine, kEntryKey));
}

TEST_F(WineUninstallTest, KeepsWhatTheUserAdded) {
    world->PutFile(target + "Notizen.txt", "mine");
    Uninstall();
    EXPECT_EQ(prompts.Boxes(),
              (std::vector<Box>{Info(FolderKept(target)), Info(kUninstallFarewell)}));
    EXPECT_EQ(world->FileContent(target + "Notizen.txt"), "mine");
    EXPECT_FALSE(os.FileExists(target + "Tool.exe"));
    EXPECT_FALSE(os.FileExists(target + "\xDC"
                                        "bersicht.txt"));
    EXPECT_FALSE(os.FileExists(target + "Install.ini"));
    EXPECT_FALSE(os.FileExists(target + "Install.exe"));
    EXPECT_FALSE(world->RegistryKeyExists(Root::LocalMachine, kEntryKey));
}

TEST_F(WineUninstallTest, ProgramInTheInstallationFolderGoesWithItAtTheNextRestart) {
    os.programPath = target + "Install.exe";
    Uninstall();
    EXPECT_EQ(prompts.Boxes(), std::vector<Box>{Info(kUninstallFarewell)});
    // Set aside under a name of its own, which no later installation uses.
    EXPECT_EQ(world->FileContent(target + "Install.exe.1.tmp"), "me");
    EXPECT_FALSE(world->StoredName(target + "Install.exe"));
    EXPECT_FALSE(os.FileExists(target + "Tool.exe"));
    EXPECT_EQ(world->RestartDeletions(),
              (std::vector<std::string>{target + "Install.exe.1.tmp", target}));
}

} // namespace
} // namespace installer::testing

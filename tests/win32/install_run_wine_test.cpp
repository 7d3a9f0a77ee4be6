#include "engine/install_run.h"
#include "engine/startup.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/expected.h"
#include "tests/support/folder_rights.h"
#include "wine_fixture.h"

namespace installer::testing {
namespace {

using expected::kInstallFarewell;

const std::string kToolBytes("MZ\x90\0\x03\0\xFF\xFE tool", 12);

// A package in the scratch folder, and shell folders that point into it too, so
// that nothing lands on the prefix's real desktop or start menu.
class WineInstallTest : public WineEngineTest {
protected:
    WineInstallTest() {
        package = scratch + "Paket\\";
        world->PutFile(package + "Tool.exe", kToolBytes);
        world->PutFile(package + "\xDC"
                                 "bersicht.txt",
                       "\xC4\xD6\xDC\x80\x9F");
        world->PutFile(package + "Install.ini",
                       "[Installationsdateien]\r\n"
                       "a=Tool.exe\r\n"
                       "b=Install.ini\r\nba={installdir}\r\n"
                       "c=\xDC"
                       "bersicht.txt\r\nca=Docs\\\r\n"
                       "[ShortCuts]\r\n"
                       "aa=Tool.exe\r\nab=Gr\xFC\xDF"
                       "e\r\nad={desktop}\r\n"
                       "ba=\xDC"
                       "bersicht.txt\r\nbb=\xDC"
                       "bersicht\r\nbc=docs\\\r\n"
                       "bd={startmenu}\r\n"
                       "ca=Tool.exe\r\ncb=Schnell\r\ncd={quicklaunch}\r\n");
        os.programPath = package + "Install.exe";
        StartUpWithShellFoldersInScratch(state);
        target = scratch + "Ziel\\";
    }

    // Another manifest for this test, read at a start-up of its own: the one read
    // before is held until let go.
    void StartWithManifest(std::string_view manifest) {
        state.Manifest.Unbind();
        world->PutFile(package + "Install.ini", manifest);
        StartUpWithShellFoldersInScratch(state);
    }

    std::string package;
    std::string target;
    ScriptedPrompts prompts;
};

TEST_F(WineInstallTest, InstallsIntoAScratchFolder) {
    EXPECT_TRUE(engine::RunInstall(state, prompts, engine::WithTrailingBackslash(scratch + "Ziel"),
                                   {.quickLaunch = false}));

    EXPECT_EQ(state.InstallDir, target);
    EXPECT_EQ(prompts.Boxes(), (std::vector<Box>{Info("FileLink"), Info("FileLink"),
                                                 Info("FileLink"), Info(kInstallFarewell)}));
    EXPECT_EQ(world->FileContent(target + "Tool.exe"), kToolBytes);
    EXPECT_EQ(world->FileContent(target + "docs\\\xDC"
                                          "bersicht.txt"),
              "\xC4\xD6\xDC\x80\x9F");
    EXPECT_EQ(world->StoredName(target + "docs"), "docs");
    EXPECT_TRUE(world->FileContent(target + "Install.ini"));
    EXPECT_EQ(EntryValue("DisplayName"), "Zandorik 2001");
    EXPECT_EQ(EntryValue("UninstallString"), state.WinDir + "Zandorik_Uninstall.bat");
    EXPECT_EQ(EntryValue("Pfad"), target);

    const auto desktop = world->LinkAt(state.DesktopDir + "Gr\xFC\xDF"
                                                          "e.lnk");
    ASSERT_TRUE(desktop);
    EXPECT_EQ(desktop->path, target + "Tool.exe");
    EXPECT_EQ(desktop->arguments, "");
    EXPECT_EQ(desktop->workingDirectory, target);
    EXPECT_EQ(desktop->showCommand, 2);
    const auto menu = world->LinkAt(state.StartMenuDir + "\xDC"
                                                         "bersicht.lnk");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->path, target + "docs\\\xDC"
                                   "bersicht.txt");
    EXPECT_EQ(menu->workingDirectory, target + "docs\\");
    EXPECT_EQ(menu->showCommand, 2);
    EXPECT_FALSE(os.FileExists(state.QuickLaunchDir + "Schnell.lnk"));

    // The folders made for the files are the program's own; the start-menu folder,
    // made plainly, stays as the user's profile has it.
    EXPECT_FALSE(GrantsEveryone(target));
    EXPECT_FALSE(GrantsEveryone(target + "docs"));
    if (UnderWine()) {
        EXPECT_TRUE(GrantsEveryone(state.StartMenuDir));
    }
}

TEST_F(WineInstallTest, AsksBeforeOverwritingAndObeysBothAnswers) {
    std::string path = target;
    ASSERT_TRUE(engine::RunInstall(state, prompts, path, {}));
    world->PutFile(target + "Tool.exe", "alt");
    world->PutFile(target + "Install.ini", "alt");
    // Read-only, as an earlier installation from a CD left them: Yes must still replace.
    world->SetReadOnly(target + "Tool.exe");
    world->SetReadOnly(target + "Install.ini");
    prompts.Clear();
    prompts.Answer(true);
    prompts.Answer(false);
    prompts.Answer(true);

    EXPECT_TRUE(engine::RunInstall(state, prompts, path, {}));

    const auto question = [](const std::string& file) {
        return Question(expected::OverwriteQuestion(file));
    };
    EXPECT_EQ(prompts.Boxes(),
              (std::vector<Box>{question(target + "Tool.exe"), question(target + "Install.ini"),
                                question(target + "docs\\\xDC"
                                                  "bersicht.txt"),
                                Info("FileLink"), Info("FileLink"), Info("FileLink"),
                                Info(kInstallFarewell)}));
    EXPECT_EQ(world->FileContent(target + "Tool.exe"), kToolBytes);
    EXPECT_FALSE(world->IsReadOnly(target + "Tool.exe"));
    EXPECT_EQ(world->FileContent(target + "Install.ini"), "alt");
    EXPECT_TRUE(world->IsReadOnly(target + "Install.ini")) << "a No leaves the file as it was";
}

TEST_F(WineInstallTest, ReportsACopyIntoAMissingFolder) {
    StartWithManifest("[Installationsdateien]\r\n"
                      "a=Tool.exe\r\naa=Tief\\Tiefer\\\r\n");
    std::string path = target;
    EXPECT_TRUE(engine::RunInstall(state, prompts, path, {}));
    EXPECT_EQ(prompts.Boxes(),
              (std::vector<Box>{Info("Konnte \"" + package + "Tool.exe\" nicht\n\rnach \"" +
                                     target + "tief\\tiefer\\Tool.exe\" kopieren!?"),
                                Info(kInstallFarewell)}));
}

TEST_F(WineInstallTest, ShortcutIntoAMissingFolderFailsSilently) {
    StartWithManifest("[Installationsdateien]\r\na=Tool.exe\r\n"
                      "[ShortCuts]\r\n"
                      "aa=Tool.exe\r\nab=Fehlt\\Tool\r\nad={desktop}\r\n"
                      "ba=Tool.exe\r\nbb=Tool\r\nbd={desktop}\r\n");
    std::string path = target;
    EXPECT_TRUE(engine::RunInstall(state, prompts, path, {}));
    EXPECT_EQ(prompts.Boxes(),
              (std::vector<Box>{Info("FileLink"), Info("FileLink"), Info(kInstallFarewell)}));
    EXPECT_FALSE(os.FolderExists(state.DesktopDir + "Fehlt"));
    EXPECT_FALSE(world->LinkAt(state.DesktopDir + "Fehlt\\Tool.lnk"));
    EXPECT_TRUE(world->LinkAt(state.DesktopDir + "Tool.lnk"));
}

} // namespace
} // namespace installer::testing

#include "engine/install_run.h"
#include "engine/startup.h"
#include "engine/uninstall_run.h"
#include "change_log.h"
#include "engine_fixture.h"
#include "tests/support/expected.h"
#include "tests/support/scripted_prompts.h"

namespace installer::testing {
namespace {

using expected::FolderKept;
using expected::kUninstallFarewell;
using expected::NotDeleted;

// Installs a package from C:\Setup, then uninstalls it as the program started with
// "-uninstall" would.
class UninstallRunTest : public EngineTest {
protected:
    UninstallRunTest() {
        os.PutFolder(kDesktop);
        os.PutFolder("C:\\Users\\Ann\\Start Menu\\Programs");
        os.PutFolder("C:\\Programme");
        for (const char* name : {"Tool.exe", "Install.exe", "Liesmich.txt", "AUninstall.bat",
                                 "Zandorik_Uninstall.bat", "Hilfe.txt", "Bild.txt"}) {
            os.PutFile(std::string("C:\\Setup\\") + name, name);
        }
    }

    void Install(std::string_view files, std::string_view shortcuts = "",
                 const engine::ShortcutOptions& options = {}) {
        os.PutFile("C:\\Setup\\Install.ini", std::string("[Installationsdateien]\r\n") +
                                                 std::string(files) + "[ShortCuts]\r\n" +
                                                 std::string(shortcuts));
        os.SetFirstArgument("");
        os.SetProgramPath("C:\\Setup\\Install.exe");
        ScriptedPrompts installing;
        engine::State fresh(os);
        engine::StartUp(fresh);
        std::string path = kTarget;
        ASSERT_TRUE(engine::RunInstall(fresh, installing, path, options));
    }

    // Start-up and the run in uninstall mode, with the program at `program`, on `on`
    // (the memory Windows itself unless a test watches it).
    void Uninstall(std::string program = "C:\\Setup\\Install.exe", platform::System* on = nullptr) {
        os.SetFirstArgument("-uninstall");
        os.SetProgramPath(std::move(program));
        engine::State fresh(on != nullptr ? *on : os);
        engine::StartUp(fresh);
        EXPECT_TRUE(engine::RunUninstall(fresh, prompts));
    }

    ScriptedPrompts prompts;
};

constexpr const char* kPackage = "a=Tool.exe\r\n"
                                 "b=Install.ini\r\nba={installdir}\r\n"
                                 "c=Zandorik_Uninstall.bat\r\nca={windir}\r\n"
                                 "d=Liesmich.txt\r\nda={installdir}\r\n";
constexpr const char* kLinks = "aa=Tool.exe\r\nab=Zandorik\r\nad={desktop}\r\n"
                               "ba=Liesmich.txt\r\nbb=Lies mich\r\nbd={startmenu}\r\n"
                               "ca=Tool.exe\r\ncb=Schnell\r\ncd={quicklaunch}\r\n";

TEST_F(UninstallRunTest, RemovesEverythingTheInstallationLeft) {
    // Every option on, the quick launch one included, which is off unless chosen.
    os.PutFolder(kQuickLaunch);
    Install(kPackage, kLinks, {.startMenu = true, .desktop = true, .quickLaunch = true});
    ASSERT_TRUE(os.LinkAt(std::string(kDesktop) + "Zandorik.lnk"));
    ASSERT_TRUE(os.LinkAt(std::string(kStartMenu) + "Lies mich.lnk"));
    ASSERT_TRUE(os.LinkAt(std::string(kQuickLaunch) + "Schnell.lnk"));

    Uninstall();

    EXPECT_EQ(prompts.Boxes(), std::vector<Box>{Info(kUninstallFarewell)});
    EXPECT_FALSE(os.FolderExists(kTarget));
    EXPECT_FALSE(os.FolderExists(kStartMenu));
    EXPECT_FALSE(os.FileExists("C:\\WINDOWS\\Zandorik_Uninstall.bat"));
    EXPECT_FALSE(os.FileExists(std::string(kDesktop) + "Zandorik.lnk"));
    EXPECT_FALSE(os.FileExists(std::string(kQuickLaunch) + "Schnell.lnk"));
    EXPECT_TRUE(os.FolderExists(kQuickLaunch)); // the user's, not ours
    EXPECT_FALSE(os.RegistryKeyExists(Root::LocalMachine, kEntryKey));
    // The package beside the installer is not the installation.
    EXPECT_TRUE(os.FileExists("C:\\Setup\\Install.ini"));
    EXPECT_TRUE(os.FileExists("C:\\Setup\\Tool.exe"));
}

TEST_F(UninstallRunTest, DeletesOnlyWhatIsListedNeverAShortcutsTarget) {
    // The shortcut starts a program the package does not install.
    os.PutFile("C:\\WINDOWS\\notepad.exe", "system's own");
    Install("a=Tool.exe\r\nb=Install.ini\r\n",
            "aa=notepad.exe\r\nab=Notizen\r\nac={windir}\r\nad={desktop}\r\n");
    ASSERT_TRUE(os.LinkAt(std::string(kDesktop) + "Notizen.lnk"));

    Uninstall();

    EXPECT_EQ(prompts.Boxes(), std::vector<Box>{Info(kUninstallFarewell)});
    EXPECT_FALSE(os.FileExists(std::string(kDesktop) + "Notizen.lnk"));
    EXPECT_EQ(os.FileContent("C:\\WINDOWS\\notepad.exe"), "system's own");
}

TEST_F(UninstallRunTest, AManifestListingItselfInAnotherCaseIsWalkedToTheEnd) {
    // "install.ini" is an ordinary entry and is deleted first; the run still knows
    // every entry and shortcut the manifest had when it started.
    Install("a=install.ini\r\nb=Tool.exe\r\nc=Liesmich.txt\r\n", kLinks);

    Uninstall();

    EXPECT_EQ(prompts.Boxes(), (std::vector<Box>{Info(NotDeleted("")), Info(kUninstallFarewell)}));
    EXPECT_FALSE(os.FolderExists(kTarget));
    EXPECT_FALSE(os.FolderExists(kStartMenu));
    EXPECT_FALSE(os.FileExists(std::string(kDesktop) + "Zandorik.lnk"));
}

TEST_F(UninstallRunTest, TheLastInstallIniEntryIsTheManifestCopy) {
    Install("a=Install.ini\r\naa={windir}\r\nb=Tool.exe\r\nc=Install.ini\r\n");
    os.PutFile("C:\\WINDOWS\\Install.ini", "another product's");

    Uninstall();

    EXPECT_EQ(prompts.Boxes(), std::vector<Box>{Info(kUninstallFarewell)});
    EXPECT_FALSE(os.FolderExists(kTarget));
    EXPECT_EQ(os.FileContent("C:\\WINDOWS\\Install.ini"), "another product's");
}

TEST_F(UninstallRunTest, TheEntryGoesBeforeAnythingElse) {
    Install(kPackage, kLinks);
    ChangeLog log(os);

    Uninstall("C:\\Setup\\Install.exe", &log);

    ASSERT_GT(log.changes.size(), 1u);
    EXPECT_EQ(log.changes.front(), "key " + std::string(kEntryKey));
    EXPECT_FALSE(os.FolderExists(kTarget));
}

TEST_F(UninstallRunTest, AUninstallBatKeepsItselfAndTheFolder) {
    Install("a=Tool.exe\r\nb=Install.ini\r\nc=AUninstall.bat\r\n");
    Uninstall();
    EXPECT_EQ(prompts.Boxes(),
              (std::vector<Box>{Info(FolderKept(kTarget)), Info(kUninstallFarewell)}));
    EXPECT_TRUE(os.FileExists(std::string(kTarget) + "AUninstall.bat"));
    EXPECT_FALSE(os.FileExists(std::string(kTarget) + "Tool.exe"));
    EXPECT_FALSE(os.FileExists(std::string(kTarget) + "Install.ini"));
}

TEST_F(UninstallRunTest, SkipsCompareExactlyAndWithCase) {
    // Other spellings of the program's path and of the two kept names are ordinary
    // entries and go; the manifest copy then goes unrecognised.
    Install("a=Install.exe\r\nb=aUninstall.bat\r\nc=install.ini\r\n");
    Uninstall("C:\\PROGRAMME\\Zandorik\\Install.exe");
    EXPECT_EQ(prompts.Boxes(), (std::vector<Box>{Info(NotDeleted("")), Info(kUninstallFarewell)}));
    EXPECT_FALSE(os.FolderExists(kTarget));
}

TEST_F(UninstallRunTest, EveryFailedDeletionHasItsBoxAndTheEntryGoesAnyway) {
    Install(kPackage, kLinks);
    os.DeleteOneFile(std::string(kTarget) + "Tool.exe");
    os.FailDeleteOf("C:\\WINDOWS\\Zandorik_Uninstall.bat");

    Uninstall();

    EXPECT_EQ(prompts.Boxes(),
              (std::vector<Box>{Info(NotDeleted(std::string(kTarget) + "Tool.exe")),
                                Info(NotDeleted("C:\\WINDOWS\\Zandorik_Uninstall.bat")),
                                Info(kUninstallFarewell)}));
    EXPECT_FALSE(os.RegistryKeyExists(Root::LocalMachine, kEntryKey));
    EXPECT_FALSE(os.FolderExists(kTarget));
}

TEST_F(UninstallRunTest, APackageOfReadOnlyFilesInstallsWritableFilesAndGoesAgain) {
    // As from a CD: every file of the package, the manifest included, is read-only.
    os.PutFile("C:\\Setup\\Install.ini", std::string("[Installationsdateien]\r\n") + kPackage);
    for (const char* name : {"Tool.exe", "Liesmich.txt", "Zandorik_Uninstall.bat", "Install.ini"}) {
        os.SetReadOnly(std::string("C:\\Setup\\") + name);
    }
    ScriptedPrompts installing;
    engine::State fresh(os);
    engine::StartUp(fresh);
    std::string path = kTarget;
    ASSERT_TRUE(engine::RunInstall(fresh, installing, path, {}));
    ASSERT_EQ(installing.Boxes(), std::vector<Box>{Info(expected::kInstallFarewell)});
    for (const std::string& installed :
         {std::string(kTarget) + "Tool.exe", std::string(kTarget) + "Liesmich.txt",
          std::string(kTarget) + "Install.ini",
          std::string("C:\\WINDOWS\\Zandorik_Uninstall.bat")}) {
        EXPECT_TRUE(os.FileExists(installed)) << installed;
        EXPECT_FALSE(os.IsReadOnly(installed)) << installed;
    }
    EXPECT_TRUE(os.IsReadOnly("C:\\Setup\\Tool.exe")) << "the medium is not ours to change";

    Uninstall();

    EXPECT_EQ(prompts.Boxes(), std::vector<Box>{Info(kUninstallFarewell)});
    EXPECT_FALSE(os.FolderExists(kTarget));
    EXPECT_FALSE(os.FileExists("C:\\WINDOWS\\Zandorik_Uninstall.bat"));
}

TEST_F(UninstallRunTest, AFileTheUserMadeReadOnlySinceStaysWithItsBox) {
    Install(kPackage);
    os.SetReadOnly(std::string(kTarget) + "Liesmich.txt");

    Uninstall();

    EXPECT_EQ(prompts.Boxes(),
              (std::vector<Box>{Info(NotDeleted(std::string(kTarget) + "Liesmich.txt")),
                                Info(FolderKept(kTarget)), Info(kUninstallFarewell)}));
    EXPECT_TRUE(os.FileExists(std::string(kTarget) + "Liesmich.txt"));
}

TEST_F(UninstallRunTest, RemovesItsOwnSubfoldersDeepestFirstAndLeavesUserFilesAlone) {
    Install("a=Tool.exe\r\nb=Liesmich.txt\r\nba=Docs\\\r\nc=Bild.txt\r\nca=Docs\\Bilder\\\r\n"
            "d=Install.ini\r\n");
    ASSERT_TRUE(os.FileExists(std::string(kTarget) + "docs\\bilder\\Bild.txt"));

    Uninstall();

    EXPECT_EQ(prompts.Boxes(), std::vector<Box>{Info(kUninstallFarewell)});
    EXPECT_FALSE(os.FolderExists(kTarget));

    // Something of the user's keeps the folder it lies in, and the folders above.
    prompts.Clear();
    Install("a=Tool.exe\r\nb=Liesmich.txt\r\nba=Docs\\\r\nc=Bild.txt\r\nca=Docs\\Bilder\\\r\n"
            "d=Install.ini\r\n");
    os.PutFile(std::string(kTarget) + "docs\\Notiz.txt", "mine");

    Uninstall();

    EXPECT_EQ(prompts.Boxes(),
              (std::vector<Box>{Info(FolderKept(kTarget)), Info(kUninstallFarewell)}));
    EXPECT_EQ(os.FileContent(std::string(kTarget) + "docs\\Notiz.txt"), "mine");
    EXPECT_FALSE(os.FolderExists(std::string(kTarget) + "docs\\bilder"));
    EXPECT_FALSE(os.FileExists(std::string(kTarget) + "docs\\Liesmich.txt"));
    EXPECT_TRUE(os.RestartDeletions().empty());
}

TEST_F(UninstallRunTest, ATokenThatClimbsOutNamesNoFolderOfTheInstallation) {
    // "..\Andere\" puts the file beside the installation, into a folder the user had.
    os.PutFolder("C:\\Programme\\Andere");
    Install("a=Install.ini\r\nb=Tool.exe\r\nba=..\\Andere\\\r\n");
    ASSERT_TRUE(os.FileExists("C:\\Programme\\Andere\\Tool.exe"));

    Uninstall();

    EXPECT_EQ(prompts.Boxes(), std::vector<Box>{Info(kUninstallFarewell)});
    EXPECT_FALSE(os.FolderExists(kTarget));
    EXPECT_FALSE(os.FileExists("C:\\Programme\\Andere\\Tool.exe"));
    EXPECT_TRUE(os.FolderExists("C:\\Programme\\Andere"));
}

TEST_F(UninstallRunTest, AUserFileKeepsTheFolderWithItsBox) {
    Install("a=Tool.exe\r\nb=Install.ini\r\n");
    os.PutFile(std::string(kTarget) + "Spielstand.sav", "mine");

    Uninstall();

    EXPECT_EQ(prompts.Boxes(),
              (std::vector<Box>{Info(FolderKept(kTarget)), Info(kUninstallFarewell)}));
    EXPECT_EQ(os.FileContent(std::string(kTarget) + "Spielstand.sav"), "mine");
    EXPECT_FALSE(os.FileExists(std::string(kTarget) + "Tool.exe"));
    EXPECT_TRUE(os.RestartDeletions().empty());
}

TEST_F(UninstallRunTest, AFileInUseGoesAtTheNextRestartWithTheFoldersItKeeps) {
    Install("a=Tool.exe\r\nb=Hilfe.txt\r\nba=docs\\\r\nc=Liesmich.txt\r\nd=Install.ini\r\n");
    const std::string tool = std::string(kTarget) + "Tool.exe";
    const std::string help = std::string(kTarget) + "docs\\Hilfe.txt";
    os.HoldOpen(tool);
    os.HoldOpen(help);

    Uninstall();

    // Not deleted now, as the boxes say; but nothing is blamed on the user.
    EXPECT_EQ(prompts.Boxes(), (std::vector<Box>{Info(NotDeleted(tool)), Info(NotDeleted(help)),
                                                 Info(kUninstallFarewell)}));
    EXPECT_TRUE(os.FileExists(tool));
    EXPECT_FALSE(os.FileExists(std::string(kTarget) + "Liesmich.txt"));
    // Files before the folders that hold them, the deepest folder first.
    EXPECT_EQ(os.RestartDeletions(),
              (std::vector<std::string>{tool, help, std::string(kTarget) + "docs\\",
                                        std::string(kTarget)}));

    os.Restart();

    EXPECT_FALSE(os.FolderExists(kTarget));
    EXPECT_TRUE(os.FolderExists("C:\\Programme"));
}

TEST_F(UninstallRunTest, WhatTheRestartCannotTakeKeepsTheFolderAndItsBox) {
    const std::string tool = std::string(kTarget) + "Tool.exe";
    const std::string readme = std::string(kTarget) + "Liesmich.txt";
    const struct {
        const char* name;
        bool readOnlyReadme;
        bool refused; // as without administrator rights
        std::vector<std::string> recorded;
    } cases[] = {
        // Read-only is the user's doing: that file is neither deleted nor recorded.
        {"a read-only file beside it", true, false, {tool}},
        {"nothing can be recorded", false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install(kPackage);
        os.HoldOpen(tool);
        if (c.readOnlyReadme) {
            os.SetReadOnly(readme);
        }
        os.RefuseRestartDeletions(c.refused);
        prompts.Clear();

        Uninstall();

        std::vector<Box> boxes{Info(NotDeleted(tool))};
        if (c.readOnlyReadme) {
            boxes.push_back(Info(NotDeleted(readme)));
        }
        boxes.push_back(Info(FolderKept(kTarget)));
        boxes.push_back(Info(kUninstallFarewell));
        EXPECT_EQ(prompts.Boxes(), boxes);
        EXPECT_EQ(os.RestartDeletions(), c.recorded);

        os.Restart();
        EXPECT_TRUE(os.FolderExists(kTarget));
        EXPECT_EQ(os.FileExists(readme), c.readOnlyReadme);
        EXPECT_EQ(os.FileExists(tool), c.refused);
        if (c.readOnlyReadme) {
            os.SetReadOnly(readme, false);
        }
        os.RefuseRestartDeletions(false);
        os.HoldOpen(tool, false);
        os.DeleteOneFile(tool);
        os.DeleteOneFile(readme);
    }
}

// It waits under a name of its own, so that the restart cannot take a later
// installation's Install.exe; where it cannot be renamed, under its own.
TEST_F(UninstallRunTest, TheRunningProgramInTheInstallationFolderGoesAtTheNextRestart) {
    const std::string program = std::string(kTarget) + "Install.exe";
    const std::string aside = program + ".1.tmp";
    const struct {
        const char* name;
        const char* files;
        bool userFile;
        bool heldByAnother; // without sharing its deletion: it cannot be renamed
        bool refused;       // nothing can be recorded
        std::vector<Box> boxes;
        std::vector<std::string> recorded;
    } cases[] = {
        // As the batch file starts it: the farewell alone.
        {"listed", "a=Install.exe\r\nb=Tool.exe\r\nc=Install.ini\r\n", false, false, false,
         std::vector<Box>{Info(kUninstallFarewell)}, std::vector<std::string>{aside, kTarget}},
        {"not listed", "a=Tool.exe\r\nb=Install.ini\r\n", false, false, false,
         std::vector<Box>{Info(kUninstallFarewell)}, std::vector<std::string>{aside, kTarget}},
        {"beside a user's file", "a=Install.exe\r\nb=Install.ini\r\n", true, false, false,
         std::vector<Box>{Info(FolderKept(kTarget)), Info(kUninstallFarewell)},
         std::vector<std::string>{aside}},
        {"held open by another program", "a=Install.exe\r\nb=Install.ini\r\n", false, true, false,
         std::vector<Box>{Info(kUninstallFarewell)}, std::vector<std::string>{program, kTarget}},
        // Set aside and not recorded, it would stay for good under a name nobody knows.
        {"nothing can be recorded", "a=Install.exe\r\nb=Install.ini\r\n", false, false, true,
         std::vector<Box>{Info(FolderKept(kTarget)), Info(kUninstallFarewell)},
         std::vector<std::string>{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install(c.files);
        os.PutFile(program, "running");
        os.SetRunning(program);
        os.HoldOpen(program, c.heldByAnother);
        os.RefuseRestartDeletions(c.refused);
        if (c.userFile) {
            os.PutFile(std::string(kTarget) + "Spielstand.sav", "mine");
        }
        prompts.Clear();

        Uninstall(program);

        EXPECT_EQ(prompts.Boxes(), c.boxes);
        EXPECT_EQ(os.RestartDeletions(), c.recorded);
        const bool setAside = !c.heldByAnother && !c.refused;
        EXPECT_EQ(os.FileContent(setAside ? aside : program), "running");
        EXPECT_FALSE(os.FileExists(setAside ? program : aside));
        os.Restart();
        EXPECT_EQ(os.FileExists(program), c.refused);
        EXPECT_FALSE(os.FileExists(aside));
        EXPECT_EQ(os.FolderExists(kTarget), c.userFile || c.refused);
        os.RefuseRestartDeletions(false);
        os.DeleteOneFile(program);
        os.DeleteOneFile(std::string(kTarget) + "Spielstand.sav");
        os.RemoveFolder(kTarget);
    }
}

// The usual repair: uninstalled, installed again into the same folder, then restarted.
// What waited for the restart did so under names the new installation does not use.
TEST_F(UninstallRunTest, AnInstallationBeforeTheRestartKeepsEveryFile) {
    const std::string program = std::string(kTarget) + "Install.exe";
    const std::string tool = std::string(kTarget) + "Tool.exe";
    // A name the package itself uses is never taken for setting a file aside.
    constexpr const char* kFiles = "a=Install.ini\r\nb=Tool.exe\r\nc=Install.exe\r\n"
                                   "d=Tool.exe.1.tmp\r\n";
    os.PutFile("C:\\Setup\\Tool.exe.1.tmp", "listed");
    Install(kFiles);
    os.SetRunning(tool);
    os.SetRunning(program);

    Uninstall(program);

    EXPECT_EQ(prompts.Boxes(),
              (std::vector<Box>{Info(NotDeleted(tool)), Info(kUninstallFarewell)}));
    EXPECT_EQ(os.RestartDeletions(),
              (std::vector<std::string>{tool + ".2.tmp", program + ".1.tmp", kTarget}));

    ScriptedPrompts installing;
    os.SetFirstArgument("");
    os.SetProgramPath("C:\\Setup\\Install.exe");
    engine::State fresh(os);
    engine::StartUp(fresh);
    std::string path = kTarget;
    ASSERT_TRUE(engine::RunInstall(fresh, installing, path, {}));
    // Nothing of the old installation is in the way: no overwrite question.
    EXPECT_EQ(installing.Boxes(), std::vector<Box>{Info(expected::kInstallFarewell)});

    os.Restart();

    for (const char* name : {"Install.ini", "Tool.exe", "Install.exe", "Tool.exe.1.tmp"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(os.FileContent(std::string(kTarget) + name),
                  os.FileContent(std::string("C:\\Setup\\") + name));
    }
    EXPECT_FALSE(os.FileExists(tool + ".2.tmp"));
    EXPECT_EQ(EntryValue("Pfad"), kTarget);
}

// A file in use elsewhere is most likely another program's: it keeps its box and
// stays, even at the restart. Where a folder token leads is settled once ".." is
// taken out.
TEST_F(UninstallRunTest, OnlyTheInstallationFolderFilesInUseWaitForTheRestart) {
    const struct {
        const char* name;
        const char* files;
        const char* held;
        bool waits;
    } cases[] = {
        {"in the Windows folder", "b=Hilfe.txt\r\nba={windir}\r\n", "C:\\WINDOWS\\Hilfe.txt",
         false},
        {"climbing out", "b=Hilfe.txt\r\nba=..\\\r\n", "C:\\Programme\\Zandorik\\..\\Hilfe.txt",
         false},
        {"climbing out and back", "b=Hilfe.txt\r\nba=..\\Zandorik\\\r\n",
         "C:\\Programme\\Zandorik\\..\\zandorik\\Hilfe.txt", true},
        {"in a subfolder", "b=Hilfe.txt\r\nba=docs\\\r\n",
         "C:\\Programme\\Zandorik\\docs\\Hilfe.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install(std::string("a=Install.ini\r\n") + c.files);
        ASSERT_TRUE(os.FileExists(c.held));
        os.HoldOpen(c.held);
        prompts.Clear();

        Uninstall();

        EXPECT_EQ(prompts.Boxes().front(), Info(NotDeleted(c.held)));
        EXPECT_EQ(prompts.Boxes().back(), Info(kUninstallFarewell));
        EXPECT_EQ(os.RestartDeletions().empty(), !c.waits);
        os.Restart();
        EXPECT_EQ(os.FileExists(c.held), !c.waits);
        os.DeleteOneFile(c.held);
        os.RemoveFolder("C:\\Programme\\Zandorik\\docs");
        os.RemoveFolder(kTarget);
    }
}

TEST_F(UninstallRunTest, ManifestThatDoesNotListItself) {
    Install("a=Tool.exe\r\n");
    // Nothing tells the run where its manifest copy is: the copy stays, and so does
    // the folder. (The copy the test leaves there is what drives the run.)
    os.CopyFileTo("C:\\Setup\\Install.ini", std::string(kTarget) + "Install.ini", false);
    Uninstall();
    EXPECT_EQ(prompts.Boxes(), (std::vector<Box>{Info(NotDeleted("")), Info(FolderKept(kTarget)),
                                                 Info(kUninstallFarewell)}));
    EXPECT_FALSE(os.FileExists(std::string(kTarget) + "Tool.exe"));
}

TEST_F(UninstallRunTest, WithoutEntryNothingIsTouchedAndTheBoxesShowEmptyPaths) {
    // Another product's manifest where a bare "Install.ini" would be looked up, and
    // the files it lists.
    os.PutFile("C:\\WINDOWS\\Install.ini", "[Installationsdateien]\r\n"
                                           "a=fremd.dll\r\naa={winsysdir}\r\n"
                                           "b=fremd.txt\r\n"
                                           "[ShortCuts]\r\naa=fremd.exe\r\nab=Fremd\r\n"
                                           "ad={desktop}\r\n");
    os.PutFile("C:\\WINDOWS\\SYSTEM32\\fremd.dll", "dll");
    os.PutFile("C:\\fremd.txt", "txt");
    os.PutFile(std::string(kDesktop) + "Fremd.lnk", "link");

    const struct {
        const char* name;
        bool menuFolder;
        bool refused;
        std::vector<Box> boxes;
    } cases[] = {
        {"empty start-menu folder",
         true,
         false,
         {Info(NotDeleted("")), Info(FolderKept("")), Info(kUninstallFarewell)}},
        {"no start-menu folder",
         false,
         false,
         {Info(NotDeleted(kStartMenu)), Info(NotDeleted("")), Info(FolderKept("")),
          Info(kUninstallFarewell)}},
        {"no access to the machine's registry",
         true,
         true,
         {Info(NotDeleted("")), Info(FolderKept("")), Info(kUninstallFarewell)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.menuFolder) {
            os.PutFolder(kStartMenu);
        }
        os.RefuseRegistryAccess(Root::LocalMachine, c.refused);
        prompts.Clear();

        Uninstall();

        EXPECT_EQ(prompts.Boxes(), c.boxes);
        EXPECT_FALSE(os.FolderExists(kStartMenu));
        EXPECT_TRUE(os.FileExists("C:\\WINDOWS\\SYSTEM32\\fremd.dll"));
        EXPECT_TRUE(os.FileExists("C:\\fremd.txt"));
        EXPECT_TRUE(os.FileExists(std::string(kDesktop) + "Fremd.lnk"));
        EXPECT_TRUE(os.FileExists("C:\\WINDOWS\\Install.ini"));
        os.RefuseRegistryAccess(Root::LocalMachine, false);
        EXPECT_FALSE(os.RegistryKeyExists(Root::LocalMachine, kEntryKey));
    }
}

TEST_F(UninstallRunTest, EntryStaysWhenTheMachineRegistryIsRefused) {
    Install(kPackage);
    os.RefuseRegistryAccess(Root::LocalMachine);
    Uninstall();
    os.RefuseRegistryAccess(Root::LocalMachine, false);
    EXPECT_EQ(EntryValue("Pfad"), kTarget);
    EXPECT_TRUE(os.FileExists(std::string(kTarget) + "Tool.exe"));
}

TEST_F(UninstallRunTest, SecondRunFindsNoEntry) {
    Install(kPackage, kLinks);
    Uninstall();
    prompts.Clear();
    Uninstall();
    EXPECT_EQ(prompts.Boxes(), (std::vector<Box>{Info(NotDeleted(kStartMenu)), Info(NotDeleted("")),
                                                 Info(FolderKept("")), Info(kUninstallFarewell)}));
    EXPECT_FALSE(os.RegistryKeyExists(Root::LocalMachine, kEntryKey));
}

} // namespace
} // namespace installer::testing

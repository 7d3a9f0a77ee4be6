#include "engine/install_run.h"
#include "engine/startup.h"
#include "change_log.h"
#include "engine_fixture.h"
#include "tests/support/expected.h"
#include "tests/support/scripted_prompts.h"

#include "common/error.h"

#include <optional>
#include <utility>

namespace installer::testing {
namespace {

using expected::CopyFailed;
using expected::kInstallFarewell;
using expected::OverwriteQuestion;

using platform::memory::LinkRecord;

// The package beside the program in C:\Setup, and the user's shell folders.
class InstallRunTest : public EngineTest {
protected:
    InstallRunTest() {
        os.PutFolder(kDesktop);
        os.PutFolder("C:\\Users\\Ann\\Start Menu\\Programs");
        os.PutFolder(kQuickLaunch);
        os.PutFolder("C:\\Programme");
        os.PutFile("C:\\Setup\\Tool.exe", "tool bytes");
        os.PutFile("C:\\Setup\\Liesmich.txt", "readme");
        os.PutFile("C:\\Setup\\Zandorik_Uninstall.bat", "Install.exe -uninstall");
    }

    void Manifest(std::string_view text) { os.PutFile("C:\\Setup\\Install.ini", text); }

    // As the window does: the path box's text with its backslash.
    bool Run(std::string_view pathText, engine::ShortcutOptions options = {}) {
        engine::StartUp(state);
        return engine::RunInstall(state, prompts,
                                  engine::WithTrailingBackslash(std::string(pathText)), options);
    }

    ScriptedPrompts prompts;
};

TEST_F(InstallRunTest, InstallsATypicalPackage) {
    Manifest("[Installationsdateien]\r\n"
             "a=Tool.exe\r\n"
             "b=Install.ini\r\nba={InstallDir}\r\n"
             "c=Zandorik_Uninstall.bat\r\nca={windir}\r\n"
             "d=Liesmich.txt\r\nda=Docs\\\r\n"
             "[ShortCuts]\r\n"
             "aa=Tool.exe\r\nab=Zandorik\r\nad={desktop}\r\n"
             "ba=Liesmich.txt\r\nbb=Lies mich\r\nbc=docs\\\r\nbd={StartMenu}\r\n"
             "ca=Tool.exe\r\ncb=Zandorik\r\ncd={quicklaunch}\r\n");
    EXPECT_TRUE(Run("C:\\Programme\\Zandorik", {.quickLaunch = true}));

    EXPECT_EQ(state.InstallDir, kTarget);
    EXPECT_EQ(prompts.Boxes(), (std::vector<Box>{Info("FileLink"), Info("FileLink"),
                                                 Info("FileLink"), Info(kInstallFarewell)}));
    EXPECT_EQ(os.FileContent("C:\\Programme\\Zandorik\\Tool.exe"), "tool bytes");
    EXPECT_TRUE(os.FileContent("C:\\Programme\\Zandorik\\Install.ini"));
    EXPECT_EQ(os.FileContent("C:\\WINDOWS\\Zandorik_Uninstall.bat"), "Install.exe -uninstall");
    EXPECT_EQ(os.FileContent("C:\\Programme\\Zandorik\\docs\\Liesmich.txt"), "readme");
    EXPECT_EQ(os.StoredName("C:\\Programme\\Zandorik\\docs"), "docs");

    EXPECT_EQ(EntryValue("DisplayName"), "Zandorik 2001");
    EXPECT_EQ(EntryValue("UninstallString"), "C:\\WINDOWS\\Zandorik_Uninstall.bat");
    EXPECT_EQ(EntryValue("Pfad"), kTarget);

    const auto tool = LinkRecord{"C:\\Programme\\Zandorik\\Tool.exe", "", kTarget, 2};
    const auto desktop = os.LinkAt(std::string(kDesktop) + "Zandorik.lnk");
    ASSERT_TRUE(desktop);
    EXPECT_EQ(std::tie(desktop->path, desktop->arguments, desktop->workingDirectory,
                       desktop->showCommand),
              std::tie(tool.path, tool.arguments, tool.workingDirectory, tool.showCommand));
    const auto readme = os.LinkAt(std::string(kStartMenu) + "Lies mich.lnk");
    ASSERT_TRUE(readme);
    EXPECT_EQ(readme->path, "C:\\Programme\\Zandorik\\docs\\Liesmich.txt");
    EXPECT_EQ(readme->workingDirectory, "C:\\Programme\\Zandorik\\docs\\");
    EXPECT_TRUE(os.LinkAt(std::string(kQuickLaunch) + "Zandorik.lnk"));
}

// After the three values the program itself reads back, the entry tells Windows' list
// of installed programs what it shows beside the name.
TEST_F(InstallRunTest, TheEntryDescribesTheProductToTheListOfInstalledPrograms) {
    os.PutFile("C:\\Setup\\Daten.bin", std::string(2049, 'x'));
    os.SetToday({2026, 3, 7});
    const std::string files = "[Installationsdateien]\r\n"
                              "a=Tool.exe\r\n"                // 10 bytes
                              "b=Daten.bin\r\nba=Daten\\\r\n" // 2049 bytes
                              "c=Fehlt.txt\r\n";              // not in the package
    const struct {
        const char* name;
        std::string product;
        std::string version;
        bool details; // the icon and the publisher are given
    } cases[] = {
        {"given",
         "[Produktinformationen]\r\nVersion=Version 2.5\r\nSymbol=Tool.exe\r\n"
         "Hersteller=Zandorik Software \xA9\r\n",
         "Version 2.5", true},
        {"defaults", "", "Free Version 2001", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Manifest(c.product + files);
        ChangeLog log(os);
        engine::State logged(log);
        engine::StartUp(logged);
        const std::string target = "C:\\Programme\\" + std::string(c.name) + "\\";
        ASSERT_TRUE(engine::RunInstall(logged, prompts, target, {}));

        std::vector<std::string> written;
        for (const std::string& change : log.changes) {
            if (change.starts_with("value ")) {
                written.push_back(change.substr(6));
            }
        }
        std::vector<std::string> expected = {"DisplayName",    "UninstallString", "Pfad",
                                             "DisplayVersion", "InstallLocation", "EstimatedSize",
                                             "InstallDate",    "NoModify",        "NoRepair"};
        // Optional values the manifest does not give are deleted, not left alone.
        expected.push_back(c.details ? "DisplayIcon" : "DisplayIcon deleted");
        expected.push_back(c.details ? "Publisher" : "Publisher deleted");
        EXPECT_EQ(written, expected);
        EXPECT_EQ(EntryValue("Pfad"), target);
        EXPECT_EQ(EntryValue("DisplayVersion"), c.version);
        EXPECT_EQ(EntryValue("InstallLocation"), target);
        EXPECT_EQ(EntryValue("InstallDate"), "20260307");
        const auto number = [&](std::string_view name) {
            return os.RegistryValueOf(Root::LocalMachine, kEntryKey, name);
        };
        using platform::memory::RegistryValue;
        EXPECT_EQ(number("EstimatedSize"), RegistryValue(3u)); // 2059 bytes, rounded up
        EXPECT_EQ(number("NoModify"), RegistryValue(1u));
        EXPECT_EQ(number("NoRepair"), RegistryValue(1u));
        EXPECT_EQ(EntryValue("DisplayIcon"), c.details ? target + "Tool.exe,0" : "<missing>");
        EXPECT_EQ(EntryValue("Publisher"), c.details ? "Zandorik Software \xA9" : "<missing>");
        // The next case starts without an entry.
        auto registry = os.CreateRegistry();
        registry->SetRoot(Root::LocalMachine);
        registry->DeleteKey(kEntryKey);
    }
}

// Installing twice overwrites the entry: after the second installation (another
// folder, a manifest without icon and publisher, another day) every value is the
// second one's, and nothing of the first is left. The key is not deleted in between.
TEST_F(InstallRunTest, ASecondInstallationLeavesNothingOfTheFirstInTheEntry) {
    using platform::memory::RegistryValue;
    os.SetToday({2026, 3, 7});
    Manifest("[Produktinformationen]\r\nVersion=Version 1\r\nSymbol=Tool.exe\r\n"
             "Hersteller=Tavik\r\n[Installationsdateien]\r\na=Tool.exe\r\n");
    // A comma in the folder's name: the icon index after it still reads as one.
    std::string first = "C:\\Programme\\Erste, alte\\";
    ASSERT_TRUE(Run(first));
    EXPECT_EQ(EntryValue("DisplayIcon"), "C:\\Programme\\Erste, alte\\Tool.exe,0");
    ASSERT_EQ(EntryValue("Publisher"), "Tavik");

    os.SetToday({2026, 3, 8});
    Manifest("[Installationsdateien]\r\na=Liesmich.txt\r\n");
    engine::State restarted(os);
    engine::StartUp(restarted);
    std::string second = "C:\\Programme\\Zweite\\";
    ASSERT_TRUE(engine::RunInstall(restarted, prompts, second, {}));

    const std::pair<const char*, std::optional<RegistryValue>> values[] = {
        {"DisplayName", "Zandorik 2001"},
        {"UninstallString", "C:\\WINDOWS\\Zandorik_Uninstall.bat"},
        {"Pfad", second},
        {"DisplayVersion", "Free Version 2001"},
        {"InstallLocation", second},
        {"EstimatedSize", 1u}, // "readme": 6 bytes, rounded up
        {"InstallDate", "20260308"},
        {"NoModify", 1u},
        {"NoRepair", 1u},
        {"DisplayIcon", std::nullopt},
        {"Publisher", std::nullopt},
    };
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(name);
        EXPECT_EQ(os.RegistryValueOf(Root::LocalMachine, kEntryKey, name), value);
    }
}

TEST_F(InstallRunTest, EmptyManifestStillRegistersCreatesTheMenuFolderAndSaysFarewell) {
    EXPECT_TRUE(Run("D:\\"));
    EXPECT_EQ(state.InstallDir, "D:\\"); // already ends in a backslash
    EXPECT_EQ(prompts.Boxes(), std::vector<Box>{Info(kInstallFarewell)});
    EXPECT_EQ(EntryValue("Pfad"), "D:\\");
    EXPECT_TRUE(os.FolderExists(kStartMenu));
    // Made for shortcuts only: it stays the user's, as the rest of the profile.
    EXPECT_FALSE(os.HasOwnAccessList(kStartMenu));
}

TEST_F(InstallRunTest, NoMenuFolderWhenItsOptionIsOff) {
    EXPECT_TRUE(Run(kTarget, {.startMenu = false}));
    EXPECT_FALSE(os.FolderExists(kStartMenu));
}

TEST_F(InstallRunTest, ExistingTargetIsReplacedOnlyOnYes) {
    Manifest("[Installationsdateien]\r\na=Tool.exe\r\nb=Liesmich.txt\r\n");
    const std::string tool = "C:\\Programme\\Zandorik\\Tool.exe";
    const struct {
        const char* name;
        bool yes;
        bool copyFails;
        const char* content;
        std::vector<Box> boxes;
        bool readOnly = false; // before the run; after it only when the file was kept
    } cases[] = {
        {"Yes",
         true,
         false,
         "tool bytes",
         {Question(OverwriteQuestion(tool)), Info(kInstallFarewell)}},
        {"No", false, false, "older", {Question(OverwriteQuestion(tool)), Info(kInstallFarewell)}},
        // Left read-only by an earlier installation or by the user.
        {"Yes, read-only",
         true,
         false,
         "tool bytes",
         {Question(OverwriteQuestion(tool)), Info(kInstallFarewell)},
         true},
        {"No, read-only",
         false,
         false,
         "older",
         {Question(OverwriteQuestion(tool)), Info(kInstallFarewell)},
         true},
        // Yes is no promise that the copy works: its failure is reported as any other.
        {"Yes, copy fails",
         true,
         true,
         "older",
         {Question(OverwriteQuestion(tool)), Info(CopyFailed("C:\\Setup\\Tool.exe", tool)),
          Info(kInstallFarewell)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        os.PutFile(tool, "older");
        os.SetReadOnly(tool, c.readOnly);
        if (c.copyFails) {
            os.FailCopyTo(tool);
        }
        prompts.Clear();
        prompts.Answer(c.yes);
        EXPECT_TRUE(Run(kTarget));
        EXPECT_EQ(prompts.Boxes(), c.boxes);
        EXPECT_EQ(os.FileContent(tool), c.content);
        EXPECT_EQ(os.IsReadOnly(tool), c.readOnly && !c.yes);
        os.DeleteOneFile("C:\\Programme\\Zandorik\\Liesmich.txt");
    }
}

TEST_F(InstallRunTest, FailedCopiesAreReportedAndTheRunGoesOn) {
    Manifest("[Installationsdateien]\r\n"
             "a=Fehlt.txt\r\n"
             "b=Tool.exe\r\n"
             "c=Liesmich.txt\r\nca={windir}\r\n");
    os.FailCopyTo("C:\\WINDOWS\\Liesmich.txt");
    EXPECT_TRUE(Run(kTarget));
    EXPECT_EQ(prompts.Boxes(),
              (std::vector<Box>{
                  Info(CopyFailed("C:\\Setup\\Fehlt.txt", "C:\\Programme\\Zandorik\\Fehlt.txt")),
                  Info(CopyFailed("C:\\Setup\\Liesmich.txt", "C:\\WINDOWS\\Liesmich.txt")),
                  Info(kInstallFarewell)}));
    EXPECT_EQ(os.FileContent("C:\\Programme\\Zandorik\\Tool.exe"), "tool bytes");
}

TEST_F(InstallRunTest, EachEntryCreatesOneFolderLevelInManifestOrder) {
    // The subfolder comes first: its parent, the installation folder, is not there yet.
    Manifest("[Installationsdateien]\r\n"
             "a=Liesmich.txt\r\naa=Docs\\\r\n"
             "b=Tool.exe\r\n"
             "c=Liesmich.txt\r\nca=Docs\\\r\n"
             "d=Tool.exe\r\nda=data\r\n");
    EXPECT_TRUE(Run(kTarget));
    EXPECT_EQ(prompts.Boxes(), (std::vector<Box>{Info(CopyFailed("C:\\Setup\\Liesmich.txt",
                                                                 "C:\\Programme\\Zandorik\\docs\\"
                                                                 "Liesmich.txt")),
                                                 Info(kInstallFarewell)}));
    // Entry b created the installation folder, so entry c found its parent.
    EXPECT_EQ(os.FileContent("C:\\Programme\\Zandorik\\docs\\Liesmich.txt"), "readme");
    // A token without a backslash glues onto the name, and its folder is still made.
    EXPECT_EQ(os.FileContent("C:\\Programme\\Zandorik\\dataTool.exe"), "tool bytes");
    EXPECT_TRUE(os.FolderExists("C:\\Programme\\Zandorik\\data"));
}

// Every folder the run makes for files gets an access list of its own, wherever it
// lies; a folder that was there keeps its rights.
TEST_F(InstallRunTest, FoldersMadeForFilesAreTheProgramsOwn) {
    Manifest("[Installationsdateien]\r\n"
             "a=Tool.exe\r\n"
             "b=Liesmich.txt\r\nba=Docs\\\r\n"
             "c=Zandorik_Uninstall.bat\r\nca={windir}\r\n"
             "d=Liesmich.txt\r\nda={startmenu}\r\n");
    EXPECT_TRUE(Run(kTarget));
    EXPECT_EQ(prompts.Boxes(), std::vector<Box>{Info(kInstallFarewell)});
    const struct {
        const char* folder;
        bool own;
    } cases[] = {
        {kTarget, true},                         // made by entry a
        {"C:\\Programme\\Zandorik\\Docs", true}, // made by entry b
        {"C:\\Programme", false},                // existed: above the installation folder
        {"C:\\WINDOWS", false},                  // existed: entry c's folder
        {kStartMenu, true}, // made by entry d, for a file, before the start-menu step
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_TRUE(os.FolderExists(c.folder));
        EXPECT_EQ(os.HasOwnAccessList(c.folder), c.own);
    }
}

TEST_F(InstallRunTest, UncheckedOptionsSkipShortcutsInTheirFolders) {
    os.PutFolder(kTarget);
    Manifest("[ShortCuts]\r\n"
             "aa=Tool.exe\r\nab=Menu\r\nad={startmenu}\r\n"
             "ba=Tool.exe\r\nbb=Desk\r\nbd={DESKTOP}\r\n"
             "ca=Tool.exe\r\ncb=Quick\r\ncd={quicklaunch}\r\n"
             "da=Tool.exe\r\ndb=Bin\r\ndd={installdir}\r\n"
             "ea=Tool.exe\r\neb=Win\r\ned={windir}\r\n");
    const struct {
        const char* name;
        engine::ShortcutOptions options;
        const char* skipped;
    } cases[] = {
        {"start menu off", {.startMenu = false, .desktop = true, .quickLaunch = true}, "Menu"},
        {"desktop off", {.startMenu = true, .desktop = false, .quickLaunch = true}, "Desk"},
        {"quick launch off", {.startMenu = true, .desktop = true, .quickLaunch = false}, "Quick"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        os.PutFolder(kStartMenu); // so that a start-menu link can land with the option off
        prompts.Clear();
        EXPECT_TRUE(Run(kTarget, c.options));
        EXPECT_EQ(prompts.Boxes(),
                  (std::vector<Box>{Info("FileLink"), Info("FileLink"), Info("FileLink"),
                                    Info("FileLink"), Info("FileLink"), Info(kInstallFarewell)}));
        const std::pair<const char*, std::string> links[] = {
            {"Menu", std::string(kStartMenu) + "Menu.lnk"},
            {"Desk", std::string(kDesktop) + "Desk.lnk"},
            {"Quick", std::string(kQuickLaunch) + "Quick.lnk"},
            {"Bin", std::string(kTarget) + "Bin.lnk"},
            {"Win", "C:\\WINDOWS\\Win.lnk"},
        };
        for (const auto& [name, file] : links) {
            EXPECT_EQ(os.LinkAt(file).has_value(), std::string_view(name) != c.skipped) << name;
            os.DeleteOneFile(file);
        }
    }
}

TEST_F(InstallRunTest, OptionsCompareFoldersNotTokens) {
    os.PutFolder(std::string(kDesktop) + "Spiele");
    Manifest("[Installationsdateien]\r\na=Tool.exe\r\n"
             "[ShortCuts]\r\n"
             "aa=Tool.exe\r\nab=Spiele\\Zandorik\r\nad={desktop}\r\n"
             "ba=Tool.exe\r\nbb=Hier\r\nbd={installdir}\r\n"
             "ca=Tool.exe\r\ncb=X:Y\r\ncd={desktop}\r\n");
    // The installation folder is the desktop itself: "{installdir}" obeys the desktop
    // option, but only when typed exactly as the desktop's folder. A name with a
    // backslash or a colon has a folder part of its own and never obeys it.
    const struct {
        const char* path;
        bool hier;
    } cases[] = {
        {"C:\\Users\\Ann\\Desktop", false},
        {"c:\\users\\ann\\desktop", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(Run(c.path, {.desktop = false}));
        EXPECT_EQ(os.LinkAt(std::string(kDesktop) + "Hier.lnk").has_value(), c.hier);
        EXPECT_TRUE(os.LinkAt(std::string(kDesktop) + "Spiele\\Zandorik.lnk"));
        EXPECT_TRUE(os.LinkAt(std::string(kDesktop) + "X:Y.lnk"));
        EXPECT_EQ(os.FileContent(std::string(kDesktop) + "Tool.exe"), "tool bytes");
        for (const char* link : {"Hier.lnk", "Spiele\\Zandorik.lnk", "X:Y.lnk", "Tool.exe"}) {
            os.DeleteOneFile(std::string(kDesktop) + link);
        }
    }
}

TEST_F(InstallRunTest, LeftOutOptionsAreThoseTheWindowStartsWith) {
    // The quick-launch box starts unchecked: leaving the options out must not give
    // the user a shortcut there that the window never offered.
    Manifest("[ShortCuts]\r\n"
             "aa=Tool.exe\r\nab=Desk\r\nad={desktop}\r\n"
             "ba=Tool.exe\r\nbb=Quick\r\nbd={quicklaunch}\r\n"
             "ca=Tool.exe\r\ncb=Menu\r\ncd={startmenu}\r\n");
    EXPECT_TRUE(Run(kTarget));
    EXPECT_TRUE(os.LinkAt(std::string(kDesktop) + "Desk.lnk"));
    EXPECT_TRUE(os.LinkAt(std::string(kStartMenu) + "Menu.lnk"));
    EXPECT_FALSE(os.LinkAt(std::string(kQuickLaunch) + "Quick.lnk"));
}

TEST_F(InstallRunTest, EmptyPathBoxInstallsIntoTheDriveRoot) {
    Manifest("[Installationsdateien]\r\na=Tool.exe\r\n");
    EXPECT_TRUE(Run(""));
    EXPECT_EQ(state.InstallDir, "\\");
    EXPECT_EQ(EntryValue("Pfad"), "\\");
    EXPECT_EQ(os.FileContent("C:\\Tool.exe"), "tool bytes");
}

TEST_F(InstallRunTest, RefusedRegistryStopsBeforeAnyCopyAndTheRunCanBeRepeated) {
    Manifest("[Installationsdateien]\r\na=Tool.exe\r\n");
    os.RefuseRegistryAccess(Root::LocalMachine);
    const std::string path = engine::WithTrailingBackslash("C:\\Programme\\Zandorik");
    engine::StartUp(state);
    try {
        engine::RunInstall(state, prompts, path, {});
        FAIL() << "a refused registry write must raise";
    } catch (const Error& error) {
        EXPECT_EQ(error.Text(), "Konnte Daten f\xFC"
                                "r 'DisplayName' nicht setzen");
    }
    EXPECT_TRUE(prompts.Boxes().empty());
    // Nothing is left behind: no file, and no folder either.
    EXPECT_FALSE(os.FolderExists(kTarget));
    EXPECT_FALSE(os.FolderExists(kStartMenu));

    os.RefuseRegistryAccess(Root::LocalMachine, false);
    EXPECT_TRUE(engine::RunInstall(state, prompts, path, {}));
    EXPECT_EQ(state.InstallDir, kTarget);
    EXPECT_EQ(os.FileContent("C:\\Programme\\Zandorik\\Tool.exe"), "tool bytes");
}

TEST_F(InstallRunTest, FailingShortcutObjectEndsTheRunWithoutFarewell) {
    Manifest("[Installationsdateien]\r\na=Tool.exe\r\n"
             "[ShortCuts]\r\naa=Tool.exe\r\nab=Zandorik\r\nad={desktop}\r\n"
             "ba=Tool.exe\r\nbb=Zweite\r\nbd={desktop}\r\n");
    os.FailShellLinkCreation();
    std::string path = kTarget;
    engine::StartUp(state);
    try {
        engine::RunInstall(state, prompts, path, {});
        FAIL() << "a shortcut object that cannot be created must raise";
    } catch (const Error& error) {
        EXPECT_EQ(error.Text(), expected::kShellLinkUnavailable);
    }
    EXPECT_EQ(prompts.Boxes(), std::vector<Box>{Info("FileLink")});
    EXPECT_EQ(os.FileContent("C:\\Programme\\Zandorik\\Tool.exe"), "tool bytes");
    EXPECT_EQ(EntryValue("Pfad"), kTarget);
}

TEST_F(InstallRunTest, WritingAShortcutTwiceKeepsTheSecondSettings) {
    Manifest("[Installationsdateien]\r\na=Tool.exe\r\n"
             "[ShortCuts]\r\naa=Tool.exe\r\nab=Zandorik\r\nad={desktop}\r\n"
             "ba=Liesmich.txt\r\nbb=ZANDORIK\r\nbd={desktop}\r\n");
    EXPECT_TRUE(Run(kTarget));
    const auto link = os.LinkAt(std::string(kDesktop) + "Zandorik.lnk");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->path, "C:\\Programme\\Zandorik\\Liesmich.txt");
}

} // namespace
} // namespace installer::testing

#include "engine/startup.h"
#include "engine/uninstall_entry.h"
#include "wine_fixture.h"

namespace installer::testing {
namespace {

std::vector<engine::FileEntry> Files(const engine::State& state) {
    std::vector<engine::FileEntry> entries;
    engine::WalkFiles(state.Manifest, state,
                      [&](const engine::FileEntry& e) { entries.push_back(e); });
    return entries;
}

TEST_F(WineEngineTest, StartUpReadsThePrefixFolders) {
    const auto texts = engine::StartUp(state);

    const auto shell = [&](std::string_view name) {
        const auto value = world->RegistryString(Root::CurrentUser, kShellFolders, name);
        EXPECT_TRUE(value && !value->empty()) << name;
        return value.value_or("");
    };
    EXPECT_EQ(state.DesktopDir, shell("Desktop") + "\\");
    EXPECT_EQ(state.StartMenuDir, shell("Programs") + "\\Zandorik\\");
    EXPECT_EQ(state.QuickLaunchDir,
              shell("AppData") + "\\Microsoft\\Internet Explorer\\Quick Launch\\");
    EXPECT_TRUE(os.FolderExists(state.DesktopDir));

    EXPECT_TRUE(os.FolderExists(state.WinDir));
    EXPECT_TRUE(os.FileExists(state.WinDir + "notepad.exe")) << state.WinDir;
    EXPECT_TRUE(os.FolderExists(state.SysDir));
    EXPECT_EQ(state.SysDir.back(), '\\');

    // Install mode: the manifest beside this very program, which has none.
    const std::string program = os.ProgramPath();
    EXPECT_EQ(state.SourceDir, program.substr(0, program.find_last_of('\\') + 1));
    EXPECT_EQ(state.Manifest.Path(), state.SourceDir + "Install.ini");
    EXPECT_EQ(texts.productLine, "Zandorik (Free Version 2001)");
    EXPECT_EQ(texts.path, "C:\\Programme\\Zandorik");
}

TEST_F(WineEngineTest, ReadsARealManifestWithWindows1252Names) {
    world->PutFile(scratch + "Install.ini", "[Produktinformationen]\r\n"
                                            "Name=Zandorik \xC4"
                                            "ra\r\n"
                                            "Version=2.1\r\n"
                                            "Copyrigth=\xA9 2001 M\xFC"
                                            "ller & S\xF6hne\r\n"
                                            "[Installationsdateien]\r\n"
                                            "a=\xDC"
                                            "bersicht.txt\r\n"
                                            "aa=Dokumente\\\xC4LTER\\\r\n"
                                            "b=Tool.exe\r\n"
                                            "ba={WINDIR}\r\n"
                                            "d=nie.txt\r\n"
                                            "[ShortCuts]\r\n"
                                            "aa=Tool.exe\r\nab=Gr\xFC\xDF"
                                            "e\r\nad={Desktop}\r\n");
    os.programPath = scratch + "Install.exe";
    const auto texts = engine::StartUp(state);
    state.InstallDir = "C:\\Ziel\\";

    EXPECT_EQ(texts.productLine, "Zandorik \xC4"
                                 "ra (2.1)");
    EXPECT_EQ(texts.copyrightLine, "\xA9 2001 M\xFC"
                                   "ller & S\xF6hne");
    EXPECT_EQ(Files(state), (std::vector<engine::FileEntry>{
                                {"\xDC"
                                 "bersicht.txt",
                                 "dokumente\\\xC4lter\\", "C:\\Ziel\\dokumente\\\xC4lter\\"},
                                {"Tool.exe", "{windir}", state.WinDir},
                            }));
    std::vector<engine::ShortcutEntry> shortcuts;
    engine::WalkShortcuts(state.Manifest, state,
                          [&](const engine::ShortcutEntry& e) { shortcuts.push_back(e); });
    ASSERT_EQ(shortcuts.size(), 1u);
    EXPECT_EQ(shortcuts[0].linkPath, state.DesktopDir + "Gr\xFC\xDF"
                                                        "e.lnk");
}

TEST_F(WineEngineTest, UninstallEntryLandsInTheRealRegistryAndGoes) {
    engine::StartUp(state);
    state.InstallDir = scratch;
    engine::WriteUninstallEntry(state);
    EXPECT_EQ(EntryValue("DisplayName"), "Zandorik 2001");
    EXPECT_EQ(EntryValue("UninstallString"), state.WinDir + "Zandorik_Uninstall.bat");
    EXPECT_EQ(EntryValue("Pfad"), scratch);

    // Start-up in uninstall mode finds the manifest copy through the entry.
    engine::State uninstalling(os);
    os.firstArgument = "-UNINSTALL";
    engine::StartUp(uninstalling);
    EXPECT_EQ(uninstalling.SourceDir, scratch);

    world->PutRegistryString(Root::LocalMachine, std::string(kEntryKey) + "\\Unter", "x", "y");
    EXPECT_EQ(engine::TakeUninstallEntry(state), scratch);
    EXPECT_FALSE(world->RegistryKeyExists(Root::LocalMachine, kEntryKey));
}

TEST_F(WineEngineTest, UninstallWithoutEntryIgnoresAManifestInTheWindowsFolder) {
    const std::string planted = os.WindowsFolder() + "\\Install.ini";
    ASSERT_FALSE(os.FileExists(planted)) << "the prefix already has " << planted;
    world->PutFile(planted, "[Produktinformationen]\r\nName=Fremd\r\n"
                            "[Installationsdateien]\r\na=fremd.dll\r\naa={winsysdir}\r\n");
    struct Unplant {
        platform::System& os;
        std::string path;
        ~Unplant() { os.DeleteOneFile(path); }
    } unplant{os, planted};
    // The profile reader itself would find it under its bare name.
    ASSERT_EQ(world->ReadProfileString("Produktinformationen", "Name", "", "Install.ini"), "Fremd");

    os.firstArgument = "-uninstall";
    const auto texts = engine::StartUp(state);
    EXPECT_EQ(state.SourceDir, "");
    EXPECT_EQ(texts.productLine, "Zandorik (Free Version 2001)");
    EXPECT_TRUE(Files(state).empty());
}

} // namespace
} // namespace installer::testing

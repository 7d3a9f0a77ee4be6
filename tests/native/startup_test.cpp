#include "engine/run_mode.h"
#include "engine/startup.h"
#include "engine/uninstall_entry.h"
#include "engine_fixture.h"

#include "common/error.h"

namespace installer::testing {
namespace {

using engine::RunMode;

TEST_F(EngineTest, RunModeComesFromTheFirstArgumentOnly) {
    const struct {
        const char* argument;
        RunMode mode;
    } cases[] = {
        {"-uninstall", RunMode::Uninstall},
        {"-UNINSTALL", RunMode::Uninstall},
        {"-Uninstall", RunMode::Uninstall},
        {"", RunMode::Install},
        // The platform hands over the first argument alone, without its quotes: a
        // second argument never gets here.
        {"/S", RunMode::Install},
        {"uninstall", RunMode::Install},
        {"-uninstall ", RunMode::Install},
        {"--uninstall", RunMode::Install},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("argument \"") + c.argument + "\"");
        os.SetFirstArgument(c.argument);
        EXPECT_EQ(engine::ReadRunMode(os), c.mode);
    }
}

TEST_F(EngineTest, StartUpInInstallModeUsesTheProgramFolder) {
    os.AddDrive('E');
    os.SetProgramPath("E:\\Setup\\Install.exe");
    os.PutFile("E:\\Setup\\Install.ini", "[Produktinformationen]\r\n"
                                         "Name=Zandorik\r\n"
                                         "Version=1.5\r\n"
                                         "Copyrigth=(c) 2001 Maker\r\n"
                                         "Pfad=C:\\Spiele\\Zandorik\r\n");

    const engine::MainWindowTexts texts = engine::StartUp(state);

    EXPECT_EQ(state.WinDir, "C:\\WINDOWS\\");
    EXPECT_EQ(state.SysDir, "C:\\WINDOWS\\SYSTEM32\\");
    EXPECT_EQ(state.DesktopDir, "C:\\Users\\Ann\\Desktop\\");
    EXPECT_EQ(state.StartMenuDir, "C:\\Users\\Ann\\Start Menu\\Programs\\Zandorik\\");
    EXPECT_EQ(state.QuickLaunchDir,
              "C:\\Users\\Ann\\AppData\\Microsoft\\Internet Explorer\\Quick Launch\\");
    EXPECT_EQ(state.InstallDir, "");
    EXPECT_EQ(state.SourceDir, "E:\\Setup\\");
    EXPECT_EQ(state.Manifest.Path(), "E:\\Setup\\Install.ini");
    EXPECT_EQ(texts.productLine, "Zandorik (1.5)");
    EXPECT_EQ(texts.copyrightLine, "(c) 2001 Maker");
    EXPECT_EQ(texts.path, "C:\\Spiele\\Zandorik");
}

TEST_F(EngineTest, StartUpWithoutManifestShowsTheDefaults) {
    const engine::MainWindowTexts texts = engine::StartUp(state);
    EXPECT_EQ(state.Manifest.Path(), "C:\\Setup\\Install.ini");
    EXPECT_EQ(texts.productLine, "Zandorik (Free Version 2001)");
    EXPECT_EQ(texts.copyrightLine, "Copyright \xA9 2001 Zandorik Software");
    EXPECT_EQ(texts.path, "C:\\Programme\\Zandorik");
}

TEST_F(EngineTest, MissingShellFoldersLeaveTheSuffixes) {
    platform::memory::MemorySystem bare; // no shell-folder values at all
    engine::State fresh(bare);
    engine::StartUp(fresh);
    EXPECT_EQ(fresh.DesktopDir, "\\");
    EXPECT_EQ(fresh.StartMenuDir, "\\Zandorik\\");
    EXPECT_EQ(fresh.QuickLaunchDir, "\\Microsoft\\Internet Explorer\\Quick Launch\\");
    // The key is opened with creation allowed.
    EXPECT_TRUE(bare.RegistryKeyExists(Root::CurrentUser, kShellFolders));
}

TEST_F(EngineTest, StartUpInUninstallModeReadsTheManifestCopy) {
    os.SetFirstArgument("-Uninstall");
    os.SetRegistryValue(Root::LocalMachine, kEntryKey, "Pfad",
                        std::string("C:\\Spiele\\Z\xFC"
                                    "rich\\"));
    os.PutFile("C:\\Spiele\\Z\xFC"
               "rich\\Install.ini",
               "[Produktinformationen]\r\nName=Kopie\r\n");

    const engine::MainWindowTexts texts = engine::StartUp(state);

    EXPECT_EQ(state.SourceDir, "C:\\Spiele\\Z\xFC"
                               "rich\\");
    EXPECT_EQ(state.Manifest.Path(), "C:\\Spiele\\Z\xFC"
                                     "rich\\Install.ini");
    EXPECT_EQ(texts.productLine, "Kopie (Free Version 2001)");
}

TEST_F(EngineTest, UninstallModeWithoutEntryReadsNoManifestAtAll) {
    os.SetFirstArgument("-uninstall");
    // Another product's manifest where a bare "Install.ini" would be looked up.
    os.PutFile("C:\\WINDOWS\\Install.ini", "[Produktinformationen]\r\n"
                                           "Name=Fremd\r\n"
                                           "[Installationsdateien]\r\n"
                                           "a=fremd.dll\r\n"
                                           "aa={winsysdir}\r\n");

    const engine::MainWindowTexts texts = engine::StartUp(state);

    EXPECT_EQ(state.SourceDir, "");
    EXPECT_FALSE(state.Manifest.Path().has_value());
    EXPECT_EQ(texts.productLine, "Zandorik (Free Version 2001)");
    int entries = 0;
    engine::WalkFiles(state.Manifest, state, [&](const engine::FileEntry&) { ++entries; });
    EXPECT_EQ(entries, 0);
    // Reading an absent entry leaves an empty key behind, as opening with creation does.
    EXPECT_TRUE(os.RegistryKeyExists(Root::LocalMachine, kEntryKey));
}

TEST_F(EngineTest, EntryOfTheWrongTypeRaisesAndBindsNoManifest) {
    os.SetFirstArgument("-uninstall");
    os.SetRegistryValue(Root::LocalMachine, kEntryKey, "Pfad", std::uint32_t{1});
    os.PutFile("C:\\WINDOWS\\Install.ini", "[Installationsdateien]\r\na=fremd.dll\r\n");
    try {
        engine::StartUp(state);
        FAIL() << "a value of another type must raise";
    } catch (const Error& error) {
        EXPECT_EQ(error.Text(), "Ung\xFC"
                                "ltiger Datentyp f\xFC"
                                "r 'Pfad'");
    }
    EXPECT_FALSE(state.Manifest.Path().has_value());
}

TEST_F(EngineTest, UninstallEntryIsWrittenOverwrittenReadAndDeleted) {
    engine::StartUp(state);
    state.InstallDir = "C:\\Programme\\Zandorik\\";
    engine::WriteUninstallEntry(state);
    EXPECT_EQ(EntryValue("DisplayName"), "Zandorik 2001");
    EXPECT_EQ(EntryValue("UninstallString"), "C:\\WINDOWS\\Zandorik_Uninstall.bat");
    EXPECT_EQ(EntryValue("Pfad"), "C:\\Programme\\Zandorik\\");

    state.InstallDir = "D:\\Zweite\\";
    engine::WriteUninstallEntry(state);
    EXPECT_EQ(EntryValue("Pfad"), "D:\\Zweite\\");
    EXPECT_EQ(engine::ReadInstalledFolder(state), "D:\\Zweite\\");

    os.CreateRegistryKey(Root::LocalMachine, std::string(kEntryKey) + "\\Extra\\Deeper");
    EXPECT_EQ(engine::TakeUninstallEntry(state), "D:\\Zweite\\");
    EXPECT_FALSE(os.RegistryKeyExists(Root::LocalMachine, kEntryKey));
    EXPECT_TRUE(os.RegistryKeyExists(Root::LocalMachine,
                                     "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"));
}

TEST_F(EngineTest, RefusedRegistryStopsAtTheFirstWrite) {
    engine::StartUp(state);
    state.InstallDir = "C:\\Programme\\Zandorik\\";
    os.RefuseRegistryAccess(Root::LocalMachine);
    try {
        engine::WriteUninstallEntry(state);
        FAIL() << "a refused write must raise";
    } catch (const Error& error) {
        EXPECT_EQ(error.Text(), "Konnte Daten f\xFC"
                                "r 'DisplayName' nicht setzen");
    }
    EXPECT_FALSE(os.RegistryKeyExists(Root::LocalMachine, kEntryKey));
    // Without access the entry reads as empty and its deletion does nothing.
    EXPECT_EQ(engine::TakeUninstallEntry(state), "");

    os.RefuseRegistryAccess(Root::LocalMachine, false);
    engine::WriteUninstallEntry(state);
    EXPECT_EQ(EntryValue("UninstallString"), "C:\\WINDOWS\\Zandorik_Uninstall.bat");
}

} // namespace
} // namespace installer::testing

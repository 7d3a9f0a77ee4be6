// What only the in-memory Windows has: injected faults, and paths resolved against
// its current folder. Everything both implementations share is in the contract.

#include "common/error.h"
#include "common/texts.h"
#include "platform/memory/memory_system.h"
#include "tests/support/expected.h"

#include <gtest/gtest.h>

namespace installer::platform::memory {
namespace {

TEST(MemoryModel, ResolvesRelativeAndRootRelativePaths) {
    MemorySystem system;
    system.AddDrive('D');
    system.PutFolder("D:\\Pakete\\Zandorik");
    system.SetCurrentFolder("d:\\pakete");
    system.PutFile("Zandorik\\Install.ini", "[A]\r\nB=relativ\r\n");
    system.PutFile("\\Wurzel.ini", "[A]\r\nB=wurzel\r\n");
    system.PutFile("C:\\WINDOWS\\Install.ini", "[A]\r\nB=windows\r\n");

    EXPECT_TRUE(system.FileExists("D:\\Pakete\\Zandorik\\Install.ini"));
    EXPECT_TRUE(system.FileExists("D:\\Wurzel.ini"));
    EXPECT_TRUE(system.FileExists("zandorik\\..\\.\\Zandorik\\install.ini"));
    EXPECT_TRUE(system.FileExists("D:/pakete/zandorik/install.ini"));
    EXPECT_TRUE(system.FolderExists("D:\\"));
    EXPECT_FALSE(system.FolderExists("E:\\"));
    EXPECT_FALSE(system.FileExists(""));
    EXPECT_FALSE(system.FileExists("\\\\server\\share\\Install.ini"));
    // A path with a separator is taken against the current folder, a bare name
    // against the Windows folder.
    EXPECT_EQ(system.ReadProfileString("A", "B", "-", "Zandorik\\Install.ini"), "relativ");
    EXPECT_EQ(system.ReadProfileString("A", "B", "-", "Install.ini"), "windows");
    EXPECT_EQ(system.Drives(), (std::vector<std::string>{"C:\\", "D:\\"}));
}

TEST(MemoryModel, ACopyOverAnExistingFileKeepsItsName) {
    MemorySystem system;
    system.PutFile("C:\\a.txt", "neu");
    system.PutFile("C:\\Ziel.TXT", "alt");
    EXPECT_TRUE(system.CopyFileTo("C:\\a.txt", "c:\\ziel.txt", false));
    EXPECT_EQ(system.StoredName("C:\\ziel.txt"), "Ziel.TXT");
    EXPECT_EQ(system.FileContent("C:\\ZIEL.txt"), "neu");
    EXPECT_FALSE(system.CopyFileTo("C:\\a.txt", "C:\\A.TXT", false));
}

// Under Wine a restart is proven end to end; here it is the model's own.
TEST(MemoryModel, ARestartReleasesHeldFilesThenCarriesOutTheRecordsInOrder) {
    MemorySystem system;
    system.PutFile("C:\\Z\\Unter\\offen.txt", "x");
    system.PutFile("C:\\Z\\geschuetzt.txt", "x");
    system.PutFile("C:\\Andere\\bleibt.txt", "x");
    system.SetReadOnly("C:\\Z\\geschuetzt.txt");
    system.HoldOpen("C:\\Z\\Unter\\offen.txt");
    for (const char* path : {"C:\\Z\\Unter\\", "C:\\Z\\Unter\\offen.txt", "C:\\Fehlt.txt",
                             "C:\\Z\\Unter", "C:\\Z\\geschuetzt.txt", "C:\\Andere"}) {
        EXPECT_TRUE(system.DeleteAtRestart(path)) << path;
    }
    system.Restart();
    // The folder's first record came before its file's and found it full; read-only
    // files stay, as do folders still holding something.
    EXPECT_FALSE(system.FolderExists("C:\\Z\\Unter"));
    EXPECT_TRUE(system.FileExists("C:\\Z\\geschuetzt.txt"));
    EXPECT_TRUE(system.FileExists("C:\\Andere\\bleibt.txt"));
    EXPECT_TRUE(system.RestartDeletions().empty());

    system.RefuseRestartDeletions();
    EXPECT_FALSE(system.DeleteAtRestart("C:\\Z\\geschuetzt.txt"));
    EXPECT_TRUE(system.RestartDeletions().empty());
}

TEST(MemoryModel, RefusedRegistryAccessOpensNothing) {
    MemorySystem system;
    system.SetRegistryValue(RegistryRoot::LocalMachine, "Software\\Zandorik", "Pfad", "C:\\Z\\");
    system.RefuseRegistryAccess(RegistryRoot::LocalMachine);
    auto registry = system.CreateRegistry();
    registry->SetRoot(RegistryRoot::LocalMachine);

    EXPECT_FALSE(registry->OpenKey("Software\\Zandorik", true));
    EXPECT_FALSE(registry->OpenKey("Software\\Neu", true));
    EXPECT_FALSE(system.RegistryKeyExists(RegistryRoot::LocalMachine, "Software\\Neu"));
    EXPECT_EQ(registry->ReadString("Pfad"), "");
    try {
        registry->WriteString("Pfad", "x");
        ADD_FAILURE() << "a refused write did not raise";
    } catch (const Error& error) {
        EXPECT_EQ(error.Text(), texts::Format(texts::kCannotSetData, "Pfad"));
    }
    EXPECT_FALSE(registry->DeleteKey("Software\\Zandorik"));
    EXPECT_TRUE(system.RegistryKeyExists(RegistryRoot::LocalMachine, "Software\\Zandorik"));

    // The other root is untouched, and the refusal can be lifted.
    registry->SetRoot(RegistryRoot::CurrentUser);
    EXPECT_TRUE(registry->OpenKey("Software\\Zandorik", true));
    system.RefuseRegistryAccess(RegistryRoot::LocalMachine, false);
    registry->SetRoot(RegistryRoot::LocalMachine);
    EXPECT_TRUE(registry->OpenKey("Software\\Zandorik", false));
    EXPECT_EQ(registry->ReadString("Pfad"), "C:\\Z\\");
}

TEST(MemoryModel, AKeyDeletedWhileOpenReadsEmptyAndRefusesWrites) {
    MemorySystem system;
    system.SetRegistryValue(RegistryRoot::CurrentUser, "Software\\Z", "Wert", "1");
    auto reader = system.CreateRegistry();
    ASSERT_TRUE(reader->OpenKey("Software\\Z", false));
    EXPECT_TRUE(system.CreateRegistry()->DeleteKey("Software\\Z"));
    EXPECT_EQ(reader->ReadString("Wert"), "");
    EXPECT_THROW(reader->WriteString("Wert", "2"), Error);
}

TEST(MemoryModel, FailsTheShellLinkObjectWhenTold) {
    MemorySystem system;
    system.FailShellLinkCreation();
    try {
        system.CreateShellLink();
        ADD_FAILURE() << "creating the shell link did not raise";
    } catch (const Error& error) {
        EXPECT_EQ(error.Text(), installer::testing::expected::kShellLinkUnavailable);
    }
    system.FailShellLinkCreation(false);
    EXPECT_NE(system.CreateShellLink(), nullptr);
}

TEST(MemoryModel, FailsTheChosenCopyAndDeletion) {
    MemorySystem system;
    system.PutFile("C:\\Quelle\\a.txt", "a");
    system.PutFile("C:\\Ziel\\b.txt", "b");
    system.PutFolder("C:\\Leer");
    system.FailCopyTo("c:\\ziel\\A.TXT");
    system.FailDeleteOf("C:\\Ziel\\b.txt");
    system.FailDeleteOf("C:\\Leer\\");

    EXPECT_FALSE(system.CopyFileTo("C:\\Quelle\\a.txt", "C:\\Ziel\\a.txt", false));
    EXPECT_FALSE(system.FileExists("C:\\Ziel\\a.txt"));
    EXPECT_TRUE(system.CopyFileTo("C:\\Quelle\\a.txt", "C:\\Ziel\\c.txt", false));
    EXPECT_FALSE(system.DeleteOneFile("C:\\Ziel\\B.txt"));
    EXPECT_TRUE(system.FileExists("C:\\Ziel\\b.txt"));
    EXPECT_TRUE(system.DeleteOneFile("C:\\Ziel\\c.txt"));
    EXPECT_FALSE(system.RemoveFolder("C:\\Leer"));
    EXPECT_TRUE(system.FolderExists("C:\\Leer"));
}

TEST(MemoryModel, ShellLinksAreReadBackFromTheirFiles) {
    MemorySystem system;
    auto link = system.CreateShellLink();
    link->SetPath("C:\\Z\\z.exe");
    link->SetShowCommand(7);
    link->Save("C:\\Start.lnk");
    // A copied link is still a link; a plain file is none.
    ASSERT_TRUE(system.CopyFileTo("C:\\Start.lnk", "C:\\Kopie.lnk", true));
    const auto copy = system.LinkAt("C:\\kopie.LNK");
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->path, "C:\\Z\\z.exe");
    EXPECT_EQ(copy->showCommand, 7);
    system.PutFile("C:\\Text.lnk", "kein Link");
    EXPECT_FALSE(system.LinkAt("C:\\Text.lnk"));
}

} // namespace
} // namespace installer::platform::memory

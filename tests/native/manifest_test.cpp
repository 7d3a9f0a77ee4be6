#include "engine/manifest.h"
#include "platform/memory/memory_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace installer::engine {

void PrintTo(const FileEntry& e, std::ostream* os) {
    *os << "{" << e.name << ", " << e.folderToken << ", " << e.folder << "}";
}
void PrintTo(const ShortcutEntry& e, std::ostream* os) {
    *os << "{" << e.targetName << ", " << e.shortcutName << ", " << e.targetToken << ", "
        << e.locationToken << ", " << e.targetFolder << ", " << e.linkPath << "}";
}

namespace {

constexpr const char* kManifest = "C:\\Setup\\Install.ini";

class ManifestTest : public ::testing::Test {
protected:
    ManifestTest() {
        manifest.Bind(kManifest);
        folders.WinDir = "C:\\WINDOWS\\";
        folders.DesktopDir = "C:\\Users\\Ann\\Desktop\\";
        folders.InstallDir = "C:\\Programme\\Zandorik\\";
    }

    // The manifest as it is now, read once.
    std::vector<FileEntry> Files() {
        manifest.Load();
        std::vector<FileEntry> entries;
        WalkFiles(manifest, folders, [&](const FileEntry& e) { entries.push_back(e); });
        return entries;
    }
    std::vector<ShortcutEntry> Shortcuts() {
        manifest.Load();
        std::vector<ShortcutEntry> entries;
        WalkShortcuts(manifest, folders, [&](const ShortcutEntry& e) { entries.push_back(e); });
        return entries;
    }

    platform::memory::MemorySystem os;
    ManifestFile manifest{os};
    Folders folders;
};

TEST_F(ManifestTest, WalksTheWorkedExample) {
    os.PutFile(kManifest, "[Installationsdateien]\r\n"
                          "a=Tool.exe\r\n"
                          "aa=\r\n"
                          "b=Install.ini\r\n"
                          "ba={installdir}\r\n"
                          "c=Zandorik_Uninstall.bat\r\n"
                          "ca={WinDir}\r\n"
                          "[ShortCuts]\r\n"
                          "aa=Tool.exe\r\n"
                          "ab=Tool\r\n"
                          "ac=\r\n"
                          "ad={desktop}\r\n");
    EXPECT_EQ(Files(), (std::vector<FileEntry>{
                           {"Tool.exe", "", "C:\\Programme\\Zandorik\\"},
                           {"Install.ini", "{installdir}", "C:\\Programme\\Zandorik\\"},
                           {"Zandorik_Uninstall.bat", "{windir}", "C:\\WINDOWS\\"},
                       }));
    EXPECT_EQ(Shortcuts(), (std::vector<ShortcutEntry>{
                               {"Tool.exe", "Tool", "", "{desktop}", "C:\\Programme\\Zandorik\\",
                                "C:\\Users\\Ann\\Desktop\\Tool.lnk"},
                           }));
}

TEST_F(ManifestTest, WalkEndsAtTheFirstGap) {
    os.PutFile(kManifest, "[installationsdateien]\r\n"
                          "a=One.txt\r\n"
                          "b=Two.txt\r\n"
                          "ca={windir}\r\n" // folder without a name is still a gap
                          "d=Four.txt\r\n"
                          "[SHORTCUTS]\r\n"
                          "aa=One.exe\r\n"
                          "bb=Two\r\n" // a name without a target is a gap
                          "bd={desktop}\r\n"
                          "ca=Three.exe\r\n");
    const auto files = Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].name, "Two.txt");
    const auto shortcuts = Shortcuts();
    ASSERT_EQ(shortcuts.size(), 1u);
    EXPECT_EQ(shortcuts[0].linkPath, "C:\\Programme\\Zandorik\\.lnk");
}

TEST_F(ManifestTest, WalksTwentySixLettersAndStopsAfterZ) {
    // "{" follows "z" in the character set: a walk that ran one letter too far would
    // take it for a 27th entry.
    std::string files = "[Installationsdateien]\r\n";
    std::string shortcuts = "[ShortCuts]\r\n";
    for (char letter = 'a'; letter <= '{'; ++letter) {
        const std::string key(1, letter);
        files += key + "=File_" + letter + ".txt\r\n";
        shortcuts += key + "a=Tool_" + letter + ".exe\r\n" + key + "b=Link_" + letter + "\r\n";
    }
    os.PutFile(kManifest, files + shortcuts);
    const auto fileEntries = Files();
    ASSERT_EQ(fileEntries.size(), 26u);
    EXPECT_EQ(fileEntries.front().name, "File_a.txt");
    EXPECT_EQ(fileEntries.back().name, "File_z.txt");
    const auto shortcutEntries = Shortcuts();
    ASSERT_EQ(shortcutEntries.size(), 26u);
    EXPECT_EQ(shortcutEntries.back().targetName, "Tool_z.exe");
    EXPECT_EQ(shortcutEntries.back().linkPath, "C:\\Programme\\Zandorik\\Link_z.lnk");
}

TEST_F(ManifestTest, TokensAreLoweredAndNamesKeepTheirCase) {
    os.PutFile(kManifest, "[Installationsdateien]\r\n"
                          "a=\xDC"
                          "BER.TXT\r\n"
                          "aa=Docs\\\xC4LTER\\\r\n"
                          "[ShortCuts]\r\n"
                          "aa=Tool.EXE\r\n"
                          "ab=Mein Tool\r\n"
                          "ac=BIN\\\r\n"
                          "ad=Programs\r\n");
    EXPECT_EQ(Files(), (std::vector<FileEntry>{
                           {"\xDC"
                            "BER.TXT",
                            "docs\\\xC4lter\\", "C:\\Programme\\Zandorik\\docs\\\xC4lter\\"},
                       }));
    EXPECT_EQ(Shortcuts(),
              (std::vector<ShortcutEntry>{
                  {"Tool.EXE", "Mein Tool", "bin\\", "programs", "C:\\Programme\\Zandorik\\bin\\",
                   "C:\\Programme\\Zandorik\\Mein Tool.lnk"},
              }));
}

TEST_F(ManifestTest, ReadOnceEveryWalkSeesTheSameBytesAndTheFileIsHeld) {
    os.PutFile(kManifest, "[Installationsdateien]\r\na=Old.txt\r\n"
                          "[Produktinformationen]\r\nPfad=C:\\Alt\r\n");
    manifest.Load();
    EXPECT_TRUE(os.IsHeld(kManifest));
    // Swapped under its name afterwards (the test's set-up can, a program cannot).
    os.PutFile(kManifest, "[Installationsdateien]\r\na=New.txt\r\nb=More.txt\r\n"
                          "[Produktinformationen]\r\nPfad=C:\\Neu\r\n");
    std::vector<FileEntry> files;
    WalkFiles(manifest, folders, [&](const FileEntry& e) { files.push_back(e); });
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "Old.txt");
    EXPECT_EQ(ReadProductInfo(manifest).path, "C:\\Alt");
    // Let go of, the file is the program's to delete; the bytes stay.
    manifest.Release();
    EXPECT_FALSE(os.IsHeld(kManifest));
    EXPECT_EQ(ReadProductInfo(manifest).path, "C:\\Alt");
}

TEST_F(ManifestTest, MissingOrUnboundManifestGivesDefaultsAndNoEntries) {
    // A planted file in the Windows folder must not be found through a bare name.
    os.PutFile("C:\\WINDOWS\\Install.ini", "[Installationsdateien]\r\na=Foreign.dll\r\n"
                                           "[Produktinformationen]\r\nName=Foreign\r\n");
    for (bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "bound to a missing file" : "unbound");
        if (!bound) {
            manifest.Unbind();
        }
        EXPECT_TRUE(Files().empty());
        EXPECT_TRUE(Shortcuts().empty());
        const ProductInfo product = ReadProductInfo(manifest);
        EXPECT_EQ(product.name, "Zandorik");
        EXPECT_EQ(product.version, "Free Version 2001");
        EXPECT_EQ(product.path, "C:\\Programme\\Zandorik");
        EXPECT_EQ(product.licence, "Lizenz.txt");
        EXPECT_FALSE(product.copyright.empty());
    }
}

TEST_F(ManifestTest, ReadsTheProductSectionWithItsOwnSpelling) {
    os.PutFile(kManifest, "[Produktinformationen]\r\n"
                          "Name=Zandorik Pro\r\n"
                          "Version=2.0\r\n"
                          "Copyright=ignored\r\n"
                          "COPYRIGTH=\xA9 2002 M\xFC"
                          "ller\r\n"
                          "Pfad=D:\\Spiele\\Zandorik\r\n"
                          "Lizenz=Lizenz_de.txt\r\n");
    manifest.Load();
    const ProductInfo product = ReadProductInfo(manifest);
    EXPECT_EQ(product.name, "Zandorik Pro");
    EXPECT_EQ(product.version, "2.0");
    EXPECT_EQ(product.copyright, "\xA9 2002 M\xFC"
                                 "ller");
    EXPECT_EQ(product.path, "D:\\Spiele\\Zandorik");
    EXPECT_EQ(product.licence, "Lizenz_de.txt");
}

} // namespace
} // namespace installer::engine

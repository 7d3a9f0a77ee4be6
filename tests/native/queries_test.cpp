// The small questions the package check asks of the engine and the memory model.

#include "engine/licence.h"
#include "engine/shortcut_boxes.h"
#include "engine/tokens.h"
#include "platform/profile_text.h"

#include <gtest/gtest.h>

namespace installer::engine {
namespace {

TEST(Queries, FolderTokensAreTheSixInAnyCase) {
    for (const char* token :
         {"{windir}", "{WinSysDir}", "{DESKTOP}", "{startmenu}", "{QuickLaunch}", "{installdir}"}) {
        EXPECT_TRUE(IsFolderToken(token)) << token;
    }
    for (const char* text : {"", "data", "data\\", "{windir}\\", "{desktop", "{\xC4}"}) {
        EXPECT_FALSE(IsFolderToken(text)) << text;
    }
}

TEST(Queries, TheBoxesGoverningAShortcutAreThoseOfItsFolder) {
    const Folders folders{.DesktopDir = "C:\\Desk\\",
                          .StartMenuDir = "C:\\Menu\\Zandorik\\",
                          .QuickLaunchDir = "C:\\Quick\\",
                          .InstallDir = "C:\\Desk\\"};
    const auto governing = [&](const char* link) {
        const ShortcutOptions boxes = BoxesGoverning(folders, ShortcutEntry{.linkPath = link});
        return std::string(boxes.startMenu ? "m" : "") + (boxes.desktop ? "d" : "") +
               (boxes.quickLaunch ? "q" : "");
    };
    EXPECT_EQ(governing("C:\\Menu\\Zandorik\\Tool.lnk"), "m");
    EXPECT_EQ(governing("C:\\Quick\\Tool.lnk"), "q");
    EXPECT_EQ(governing("C:\\Desk\\Tool.lnk"), "d");     // whatever token put it there
    EXPECT_EQ(governing("C:\\Desk\\Sub\\Tool.lnk"), ""); // a folder of its own
    EXPECT_EQ(governing("c:\\desk\\Tool.lnk"), "");      // compared exactly
    const ShortcutEntry desk{.linkPath = "C:\\Desk\\Tool.lnk"};
    EXPECT_FALSE(IsWanted(folders, {.desktop = false}, desk));
    EXPECT_TRUE(IsWanted(folders, {.startMenu = false, .quickLaunch = false}, desk));
}

TEST(Queries, ProfileKeysAreThoseALookupCanFind) {
    const char* text = "[Other]\r\nx=1\r\n"
                       "[produktinformationen]\r\n"
                       "Name=Zandorik\r\n; Pfad=commented\r\n  Copyright = x \r\n"
                       "NAME=twice\r\nLizenz\r\n\r\n"
                       "[Produktinformationen]\r\nVersion=second section\r\n";
    EXPECT_EQ(platform::ListProfileKeys(text, "Produktinformationen"),
              (std::vector<std::string>{"Name", "Copyright", "Lizenz"}));
    EXPECT_TRUE(platform::ListProfileKeys(text, "Missing").empty());
}

} // namespace
} // namespace installer::engine

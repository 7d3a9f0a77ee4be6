#include "engine/tokens.h"

#include <gtest/gtest.h>

namespace installer::engine {
namespace {

const Folders kFolders{
    .WinDir = "C:\\WINDOWS\\",
    .SysDir = "C:\\WINDOWS\\SYSTEM32\\",
    .DesktopDir = "C:\\Users\\Ann\\Desktop\\",
    .StartMenuDir = "C:\\Users\\Ann\\Programs\\Zandorik\\",
    .QuickLaunchDir = "C:\\Users\\Ann\\Quick Launch\\",
    .InstallDir = "C:\\Programme\\Zandorik\\",
    .SourceDir = "E:\\",
};

struct TokenCase {
    std::string token;
    std::string folder; // ResolveFolderToken
    std::string link;   // ResolveLinkPath with the name "My Tool"
};

TEST(Tokens, ResolveFoldersAndLinkPaths) {
    const TokenCase cases[] = {
        {"{WinDir}", "C:\\WINDOWS\\", "C:\\WINDOWS\\My Tool.lnk"},
        {"{WINSYSDIR}", "C:\\WINDOWS\\SYSTEM32\\", "C:\\WINDOWS\\SYSTEM32\\My Tool.lnk"},
        {"{Desktop}", "C:\\Users\\Ann\\Desktop\\", "C:\\Users\\Ann\\Desktop\\My Tool.lnk"},
        {"{startMENU}", "C:\\Users\\Ann\\Programs\\Zandorik\\",
         "C:\\Users\\Ann\\Programs\\Zandorik\\My Tool.lnk"},
        {"{QuickLaunch}", "C:\\Users\\Ann\\Quick Launch\\",
         "C:\\Users\\Ann\\Quick Launch\\My Tool.lnk"},
        {"{InstallDir}", "C:\\Programme\\Zandorik\\", "C:\\Programme\\Zandorik\\My Tool.lnk"},
        // Any other word names a folder below the installation folder, lowered; as a
        // location it only selects the installation folder.
        {"Programs", "C:\\Programme\\Zandorik\\programs", "C:\\Programme\\Zandorik\\My Tool.lnk"},
        {"", "C:\\Programme\\Zandorik\\", "C:\\Programme\\Zandorik\\My Tool.lnk"},
        {"Data\\", "C:\\Programme\\Zandorik\\data\\", "C:\\Programme\\Zandorik\\My Tool.lnk"},
        {"Data", "C:\\Programme\\Zandorik\\data", "C:\\Programme\\Zandorik\\My Tool.lnk"},
        // A to Z are lowered, both ends included; their neighbours "@" and "[" are not.
        {"AZ@[\\", "C:\\Programme\\Zandorik\\az@[\\", "C:\\Programme\\Zandorik\\My Tool.lnk"},
        // Only A to Z are lowered: the Windows-1252 capital stays.
        {"\xC4RGER\\", "C:\\Programme\\Zandorik\\\xC4rger\\",
         "C:\\Programme\\Zandorik\\My Tool.lnk"},
        // Not a token: the braces alone do not make one.
        {"{windir}\\", "C:\\Programme\\Zandorik\\{windir}\\",
         "C:\\Programme\\Zandorik\\My Tool.lnk"},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE("token \"" + c.token + "\"");
        EXPECT_EQ(ResolveFolderToken(kFolders, c.token), c.folder);
        EXPECT_EQ(ResolveLinkPath(kFolders, c.token, "My Tool"), c.link);
    }
}

TEST(Tokens, ShortcutNameKeepsItsCaseAndMayNameASubfolder) {
    EXPECT_EQ(ResolveLinkPath(kFolders, "{desktop}",
                              "Tools\\ZANDORIK \xDC"
                              "bersicht"),
              "C:\\Users\\Ann\\Desktop\\Tools\\ZANDORIK \xDC"
              "bersicht.lnk");
}

TEST(Tokens, EmptyInstallationFolderLeavesRelativeNames) {
    Folders folders = kFolders;
    folders.InstallDir.clear();
    EXPECT_EQ(ResolveFolderToken(folders, "Data\\"), "data\\");
    EXPECT_EQ(ResolveFolderToken(folders, "{installdir}"), "");
    EXPECT_EQ(ResolveLinkPath(folders, "", "Tool"), "Tool.lnk");
}

} // namespace
} // namespace installer::engine

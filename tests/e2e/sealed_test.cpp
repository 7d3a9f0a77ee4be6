// A sealed Install.exe on the real Windows layer: it installs and uninstalls its own
// package, and refuses a package that is not the sealed one, each refusal with the
// box that names the file.

#include "engine/seal.h"
#include "platform/digest.h"
#include "platform/seal_area.h"
#include "tests/e2e/package.h"
#include "tests/support/expected.h"
#include "ui/control_ids.h"
#include "ui/toolkit/box_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace installer::e2e {
namespace {

namespace ids = ui::ids;
namespace expected = testing::expected;
using Root = platform::RegistryRoot;

constexpr char kFiles[] = "a=Install.ini\r\naa={installdir}\r\n"
                          "b=Tool.dat\r\n"
                          "c=Install.exe\r\nca={installdir}\r\n";

// As the sealing script does, written apart from it: the digests of the manifest, the
// licence and the list's files (the program's own entry marked) into the area after
// the locator of the package's program.
void SealPackage(testing::World& world, const Package& package,
                 const std::vector<std::string>& files) {
    const auto digest = [&](const std::string& name) {
        return platform::SealDigestOf(*world.FileContent(package.Folder() + name));
    };
    engine::Seal seal{.manifest = digest("Install.ini"), .licence = digest("Lizenz.txt")};
    for (const std::string& name : files) {
        seal.Add(name == "Install.exe" ? engine::SealEntry{.program = true}
                                       : engine::SealEntry{.digest = digest(name)});
    }
    std::string program = *world.FileContent(package.Folder() + "Install.exe");
    const auto at = program.find(platform::kSealLocator);
    ASSERT_NE(at, std::string::npos);
    program.replace(at + platform::kSealLocator.size(), platform::kSealPayloadSize,
                    engine::EncodeSeal(seal, platform::kSealPayloadSize));
    world.PutFile(package.Folder() + "Install.exe", program);
}

class Sealed : public ::testing::Test {
protected:
    // The package's file list (the names in the order of `names`) and what follows it.
    explicit Sealed(std::string files = kFiles, std::string rest = "",
                    std::vector<std::string> names = {"Install.ini", "Tool.dat", "Install.exe"})
        : world(testing::MakeWorld(CurrentTestName())), target(world->Scratch() + "Ziel\\") {
        package = std::make_unique<Package>(
            *world, "[Produktinformationen]\r\nPfad=" + target.substr(0, target.size() - 1) +
                        "\r\n[Installationsdateien]\r\n" + files + rest);
        world->PutFile(Source("Tool.dat"), "Werkzeug");
        SealProgram(names);
    }

    std::string Source(const std::string& name) const { return package->Folder() + name; }

    void SealProgram(const std::vector<std::string>& names) {
        SealPackage(*world, *package, names);
    }

    // The next box's text, answered with OK.
    std::string AnswerBox(Program& running) {
        HWND box = running.WaitBox();
        std::string text = Text(Item(box, ids::kBoxText));
        Answer(box, IDOK);
        return text;
    }

    std::optional<std::string> EntryPath() {
        return world->RegistryString(Root::LocalMachine, expected::kEntryKey, "Pfad");
    }

    void Install() {
        auto program = package->StartAgreed();
        Press(Item(program->WaitWindow(kMainCaption), ids::kInstallButton));
        EXPECT_EQ(AnswerBox(*program), expected::kInstallFarewell);
        EXPECT_EQ(program->WaitExit(), 0u);
    }

    std::unique_ptr<testing::World> world;
    std::string target;
    std::unique_ptr<Package> package;
};

TEST_F(Sealed, InstallsItsPackageAndUninstallsOnlyByTheSealedManifest) {
    Install();
    EXPECT_EQ(world->FileContent(target + "Tool.dat"), "Werkzeug");
    EXPECT_EQ(world->FileContent(target + "Install.exe"),
              world->FileContent(Source("Install.exe")));

    // A manifest copy that would delete another file: nothing is deleted.
    const std::string copy = target + "Install.ini";
    const std::string sealed = *world->FileContent(copy);
    world->PutFile(copy, sealed + "d=Fremd.dat\r\n");
    world->PutFile(target + "Fremd.dat", "nicht unseres");
    {
        Program uninstall(target + "Install.exe", {"-uninstall"}, target);
        EXPECT_EQ(AnswerBox(uninstall), expected::SealMismatch(copy));
        EXPECT_EQ(uninstall.WaitExit(), 0u);
    }
    EXPECT_TRUE(world->FileContent(target + "Fremd.dat"));
    EXPECT_TRUE(world->FileContent(target + "Tool.dat"));
    EXPECT_EQ(EntryPath(), target);

    // The sealed copy back: the uninstall runs to its farewell.
    world->PutFile(copy, sealed);
    Program uninstall(target + "Install.exe", {"-uninstall"}, target);
    std::string last;
    while (last.find("entfernt") == std::string::npos) {
        last = AnswerBox(uninstall);
    }
    EXPECT_EQ(uninstall.WaitExit(), 0u);
    EXPECT_FALSE(world->FileContent(target + "Tool.dat"));
    EXPECT_FALSE(EntryPath());
}

TEST_F(Sealed, AChangedFileIsDeletedAndStopsTheRun) {
    world->PutFile(Source("Tool.dat"), "Werkzeug mit Beigabe");
    auto program = package->StartAgreed();
    HWND main = program->WaitWindow(kMainCaption);
    Press(Item(main, ids::kInstallButton));
    EXPECT_EQ(AnswerBox(*program), expected::SealMismatch(Source("Tool.dat")) + ".");
    // No further file, no farewell; the window stays for the user to leave.
    EXPECT_TRUE(world->FileContent(target + "Install.ini"));
    EXPECT_FALSE(world->FileContent(target + "Tool.dat"));
    EXPECT_FALSE(world->FileContent(target + "Install.exe"));
    EXPECT_EQ(EntryPath(), target);
    EXPECT_TRUE(IsWindow(main));
    Press(Item(main, ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

// Large files, so that each copy's hashing is still going on while the next is
// copied: the one that differs in the middle stops the run at itself, and what was
// copied after it is gone again.
TEST_F(Sealed, ADifferingFileAmongLargeOnesStopsTheRunThereAndLeavesNothingAfterIt) {
    constexpr int kLarge = 6;
    constexpr int kDiffering = 3;
    std::string manifest = "[Produktinformationen]\r\nPfad=" + target.substr(0, target.size() - 1) +
                           "\r\n[Installationsdateien]\r\n";
    std::vector<std::string> names;
    std::vector<std::string> contents;
    for (int i = 0; i < kLarge; ++i) {
        names.push_back("Gross" + std::to_string(i) + ".dat");
        std::string bytes(9 * platform::kDigestChunk + 123, static_cast<char>('a' + i));
        bytes[i * 4096] = '!'; // within another chunk in each file
        contents.push_back(bytes);
        world->PutFile(Source(names.back()), bytes);
        manifest += std::string(1, static_cast<char>('a' + i)) + "=" + names.back() + "\r\n";
    }
    world->PutFile(Source("Install.ini"), manifest);
    SealPackage(*world, *package, names);
    // One byte of the differing file changed after sealing, in its last chunk.
    contents[kDiffering][contents[kDiffering].size() - 1] = '?';
    world->PutFile(Source(names[kDiffering]), contents[kDiffering]);

    auto program = package->StartAgreed();
    HWND main = program->WaitWindow(kMainCaption);
    Press(Item(main, ids::kInstallButton));
    EXPECT_EQ(AnswerBox(*program), expected::SealMismatch(Source(names[kDiffering])) + ".");
    for (int i = 0; i < kLarge; ++i) {
        const auto installed = world->FileContent(target + names[i]);
        if (i < kDiffering) {
            EXPECT_TRUE(installed == contents[i]) << names[i] << " not installed whole";
        } else {
            EXPECT_FALSE(installed) << names[i] << " left installed";
        }
    }
    Press(Item(main, ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

TEST_F(Sealed, AChangedManifestOrLicenceEndsTheProgramBeforeTheLicence) {
    const std::string folder = target.substr(0, target.size() - 1);
    for (const char* name : {"Install.ini", "Lizenz.txt"}) {
        const std::string original = *world->FileContent(Source(name));
        // The manifest names another default folder: the window never shows it.
        const bool manifest = std::string(name) == "Install.ini";
        std::string changed = original + "\r\n";
        if (manifest) {
            changed.replace(changed.find(folder), folder.size(), "C:\\Fremd");
        }
        world->PutFile(Source(name), changed);
        auto program = package->Start();
        const HWND box = program->WaitBox();
        EXPECT_EQ(Text(Item(program->WaitWindow(kMainCaption), ids::kPathEdit)),
                  manifest ? "C:\\Programme\\Zandorik" : folder)
            << name;
        EXPECT_EQ(Text(Item(box, ids::kBoxText)), expected::SealMismatch(Source(name)) + ".")
            << name;
        Answer(box, IDOK);
        EXPECT_EQ(program->WaitExit(), 0u);
        EXPECT_FALSE(EntryPath()) << name;
        EXPECT_FALSE(world->StoredName(target)) << name;
        world->PutFile(Source(name), original);
    }
}

TEST_F(Sealed, TheManifestCannotBeSwappedWhileTheLicenceIsShown) {
    // Sealed or not: every program holds the manifest it read.
    for (const bool sealed : {true, false}) {
        SCOPED_TRACE(sealed ? "sealed" : "unsealed");
        if (!sealed) {
            ASSERT_TRUE(CopyFileA(BuiltInstaller().c_str(), Source("Install.exe").c_str(), FALSE));
        }
        auto program = package->Start();
        const HWND licence = program->WaitWindow(kLicenceCaption);
        // Another program of the user tries to replace or delete the manifest.
        EXPECT_FALSE(CopyFileA(Source("Tool.dat").c_str(), Source("Install.ini").c_str(), FALSE));
        EXPECT_FALSE(DeleteFileA(Source("Install.ini").c_str()));
        EXPECT_FALSE(MoveFileA(Source("Install.ini").c_str(), Source("Alt.ini").c_str()));
        Press(Item(licence, ids::kLicenceDisagree));
        EXPECT_EQ(program->WaitExit(), 0u);
    }
    // The positive control: once the program has ended, the same calls succeed.
    EXPECT_TRUE(MoveFileA(Source("Install.ini").c_str(), Source("Alt.ini").c_str()));
    EXPECT_TRUE(CopyFileA(Source("Tool.dat").c_str(), Source("Install.ini").c_str(), FALSE));
    EXPECT_TRUE(DeleteFileA(Source("Install.ini").c_str()));
}

// The positive control: a changed file, which the sealed program refuses, is what the
// program as built, unsealed, installs, so that the refusal above is the seal's doing.
TEST_F(Sealed, WithoutTheSealAChangedFileIsInstalled) {
    ASSERT_TRUE(CopyFileA(BuiltInstaller().c_str(), Source("Install.exe").c_str(), FALSE));
    world->PutFile(Source("Tool.dat"), "Werkzeug mit Beigabe");
    auto program = package->StartAgreed();
    Press(Item(program->WaitWindow(kMainCaption), ids::kInstallButton));
    EXPECT_EQ(AnswerBox(*program), expected::kInstallFarewell);
    EXPECT_EQ(program->WaitExit(), 0u);
    EXPECT_EQ(world->FileContent(target + "Tool.dat"), "Werkzeug mit Beigabe");
}

// A link of the Unix file system, which Wine shows as the folder it leads to: what it
// leads to can change while a program runs, as a junction's can on Windows, and the
// program's next open by name follows it. Wine runs a Unix program for a file that is
// one; the link is made, re-pointed and removed by ln and rm.
class UnixLink {
public:
    UnixLink(std::string path, const std::string& folder) : path_(std::move(path)) {
        Repoint(folder);
    }
    ~UnixLink() {
        // A link that stays fails the test (the wait records it); nothing leaves here.
        try {
            RunUnix("/bin/rm -f " + Quoted(UnixPath(Parent()) + "/" + Name()));
            WaitUntil([&] { return !FolderExists(path_); }, "the link " + path_ + " to go");
        } catch (const DriverError&) {
        }
    }
    UnixLink(const UnixLink&) = delete;
    UnixLink& operator=(const UnixLink&) = delete;

    const std::string& Path() const { return path_; }

    // From now on the link leads to `folder`: returns once the link shows that folder's
    // marker file (MarkerName), which no other folder has.
    void Repoint(const std::string& folder) {
        RunUnix("/bin/ln -sfn " + Quoted(UnixPath(folder)) + " " +
                Quoted(UnixPath(Parent()) + "/" + Name()));
        WaitUntil(
            [&] {
                return GetFileAttributesA((path_ + "\\" + MarkerName(folder)).c_str()) !=
                       INVALID_FILE_ATTRIBUTES;
            },
            "the link " + path_ + " to lead to " + folder);
    }

    // The name of the file that tells the folders apart.
    static std::string MarkerName(const std::string& folder) {
        return "Ordner-" + folder.substr(folder.find_last_of('\\') + 1) + ".txt";
    }

private:
    std::string Parent() const { return path_.substr(0, path_.find_last_of('\\')); }
    std::string Name() const { return path_.substr(path_.find_last_of('\\') + 1); }

    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

    static std::string UnixPath(const std::string& windowsPath) {
        using Convert = char*(CDECL*)(LPCWSTR);
        const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
        if (convert == nullptr) {
            throw DriverError("not under Wine: no Unix path for " + windowsPath);
        }
        std::wstring wide(windowsPath.size() + 1, L'\0');
        MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(),
                            static_cast<int>(wide.size()));
        char* unix = convert(wide.c_str());
        if (unix == nullptr) {
            throw DriverError("no Unix path for " + windowsPath);
        }
        std::string path = unix;
        HeapFree(GetProcessHeap(), 0, unix);
        return path;
    }

    static void RunUnix(const std::string& commandLine) {
        const std::string program = commandLine.substr(0, commandLine.find(' '));
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started =
            StartProcess(("Z:" + program).c_str(), commandLine, false, startup, nullptr,
                         std::source_location::current());
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }

    std::string path_;
};

// The manifest of the package beside the sealed one, in a folder with the same files:
// one more file, and one more shortcut.
constexpr char kShortcut[] = "[ShortCuts]\r\naa=Tool.dat\r\nab=Werkzeug\r\nad={desktop}\r\n";
constexpr char kMoreFiles[] = "d=Fremd.dat\r\n";
constexpr char kMoreShortcuts[] = "ba=Tool.dat\r\nbb=Fremd\r\nbd={desktop}\r\n";

// The sealed package and its shortcut, reached through a link; beside it a package
// with the same files and another manifest. The installation folder holds a Tool.dat
// already: the overwrite question is the box the install waits at.
class SealedThroughALink : public Sealed {
protected:
    SealedThroughALink() : Sealed(kFiles, kShortcut) {
        const std::string sealed = *world->FileContent(Source("Install.ini"));
        std::string other = sealed;
        other.insert(other.find("[ShortCuts]"), kMoreFiles);
        other += kMoreShortcuts;
        for (const char* name : {"Install.exe", "Lizenz.txt", "Tool.dat"}) {
            world->PutFile(otherPackage + name, *world->FileContent(Source(name)));
        }
        world->PutFile(otherPackage + "Install.ini", other);
        world->PutFile(otherPackage + "Fremd.dat", "fremd");
        world->PutFile(Source(UnixLink::MarkerName(Folder(package->Folder()))), "");
        world->PutFile(otherPackage + UnixLink::MarkerName(Folder(otherPackage)), "");
        world->PutFile(target + "Tool.dat", "alt");
    }

    static std::string Folder(const std::string& withBackslash) {
        return withBackslash.substr(0, withBackslash.size() - 1);
    }

    // Starts the package's program (or the control in its place) from the package as
    // the link shows it, re-points the link to the other package at the first box (the
    // overwrite question, answered Yes), and returns the texts of the boxes that
    // follow, up to the farewell.
    std::vector<std::string> InstallRepointedAtTheFirstBox(bool control) {
        if (control) {
            for (const std::string& folder : {package->Folder(), otherPackage}) {
                EXPECT_TRUE(CopyFileA(WindowsPath(BY_NAME_PROGRAM).c_str(),
                                      (folder + "Install.exe").c_str(), FALSE));
            }
        }
        UnixLink link(world->Scratch() + "Quelle", Folder(package->Folder()));
        Program running(link.Path() + "\\Install.exe", {}, link.Path());
        if (!control) {
            Press(Item(running.WaitWindow(kLicenceCaption), ids::kLicenceAgree));
            Press(Item(running.WaitWindow(kMainCaption), ids::kInstallButton));
        }
        HWND question = running.WaitBox();
        EXPECT_EQ(Text(Item(question, ids::kBoxText)),
                  expected::OverwriteQuestion(target + "Tool.dat"));
        link.Repoint(Folder(otherPackage));
        Answer(question, IDYES);
        std::vector<std::string> texts;
        while (texts.empty() || texts.back() != expected::kInstallFarewell) {
            texts.push_back(AnswerBox(running));
        }
        EXPECT_EQ(running.WaitExit(), 0u);
        return texts;
    }

    // Installs the sealed package, answering its boxes.
    void InstallSealed() {
        world->PutFile(target + "Tool.dat", "alt");
        auto program = package->StartAgreed();
        Press(Item(program->WaitWindow(kMainCaption), ids::kInstallButton));
        HWND question = program->WaitBox();
        Answer(question, IDYES);
        EXPECT_EQ(AnswerBox(*program), "FileLink");
        EXPECT_EQ(AnswerBox(*program), expected::kInstallFarewell);
        EXPECT_EQ(program->WaitExit(), 0u);
    }

    // Uninstalls with `program`, its first listed file already gone so that a box
    // waits early; at that box the manifest copy in the installation folder becomes the
    // other package's, with that package's files and shortcut beside it.
    void UninstallSwappedAtTheFirstBox(const std::string& program) {
        ASSERT_TRUE(DeleteFileA((target + "Tool.dat").c_str()));
        Program uninstall(program, {"-uninstall"}, world->Scratch());
        HWND first = uninstall.WaitBox();
        world->PutFile(target + "Install.ini", *world->FileContent(otherPackage + "Install.ini"));
        world->PutFile(target + "Fremd.dat", "fremd");
        world->PutFile(package->Desktop() + "Fremd.lnk", "fremd");
        Answer(first, IDOK);
        std::string last;
        while (last.find("entfernt") == std::string::npos) {
            last = AnswerBox(uninstall);
        }
        EXPECT_EQ(uninstall.WaitExit(), 0u);
    }

    const std::string otherPackage = world->Scratch() + "Anders\\";
};

TEST_F(SealedThroughALink, APackageRepointedAtABoxInstallsNothingOfTheOtherManifest) {
    EXPECT_EQ(InstallRepointedAtTheFirstBox(false),
              (std::vector<std::string>{"FileLink", expected::kInstallFarewell}));
    EXPECT_TRUE(world->FileContent(package->Desktop() + "Werkzeug.lnk"));
    EXPECT_FALSE(world->FileContent(package->Desktop() + "Fremd.lnk"));
    EXPECT_FALSE(world->FileContent(target + "Fremd.dat"));
    EXPECT_EQ(world->FileContent(target + "Install.ini"),
              world->FileContent(Source("Install.ini")));
}

TEST_F(SealedThroughALink, AManifestCopySwappedAfterTheUninstallStartedDeletesNothingItLists) {
    InstallSealed();
    UninstallSwappedAtTheFirstBox(target + "Install.exe");
    EXPECT_EQ(world->FileContent(target + "Fremd.dat"), "fremd");
    EXPECT_EQ(world->FileContent(package->Desktop() + "Fremd.lnk"), "fremd");
    EXPECT_FALSE(world->FileContent(package->Desktop() + "Werkzeug.lnk"));
    EXPECT_FALSE(EntryPath());
}

// The positive controls: a program that reads its manifest again by name, through the
// same steps, does what the other manifest says.
TEST_F(SealedThroughALink, AProgramReadingByNameInstallsWhatTheRepointedManifestSays) {
    EXPECT_EQ(InstallRepointedAtTheFirstBox(true),
              (std::vector<std::string>{"FileLink", "FileLink", expected::kInstallFarewell}));
    EXPECT_TRUE(world->FileContent(package->Desktop() + "Fremd.lnk"));
}

TEST_F(SealedThroughALink, AProgramReadingByNameDeletesWhatTheSwappedCopyLists) {
    InstallSealed();
    const std::string control = world->Scratch() + "Kontrolle.exe";
    ASSERT_TRUE(CopyFileA(WindowsPath(BY_NAME_PROGRAM).c_str(), control.c_str(), FALSE));
    UninstallSwappedAtTheFirstBox(control);
    EXPECT_FALSE(world->FileContent(target + "Fremd.dat"));
    EXPECT_FALSE(world->FileContent(package->Desktop() + "Fremd.lnk"));
}

// An install that stopped at a changed file before the manifest copy was written: the
// uninstall finds no copy, deletes nothing listed, and removes the entry all the same.
class SealedCopyLast : public Sealed {
protected:
    SealedCopyLast()
        : Sealed("a=Tool.dat\r\nb=Install.ini\r\nba={installdir}\r\n", "",
                 {"Tool.dat", "Install.ini"}) {}
};

TEST_F(SealedCopyLast, AStoppedInstallWithoutItsManifestCopyCanBeUninstalled) {
    world->PutFile(Source("Tool.dat"), "Werkzeug mit Beigabe");
    {
        auto program = package->StartAgreed();
        HWND main = program->WaitWindow(kMainCaption);
        Press(Item(main, ids::kInstallButton));
        EXPECT_EQ(AnswerBox(*program), expected::SealMismatch(Source("Tool.dat")) + ".");
        Press(Item(main, ids::kAbortButton));
        EXPECT_EQ(program->WaitExit(), 0u);
    }
    ASSERT_EQ(EntryPath(), target);
    ASSERT_FALSE(world->FileContent(target + "Install.ini"));

    auto uninstall = package->Start({"-uninstall"});
    std::vector<std::string> texts;
    while (texts.empty() || texts.back().find("entfernt") == std::string::npos) {
        texts.push_back(AnswerBox(*uninstall));
        ASSERT_NE(texts.back(), expected::SealMismatch(target + "Install.ini"));
    }
    EXPECT_EQ(texts.back(), expected::kUninstallFarewell);
    EXPECT_EQ(uninstall->WaitExit(), 0u);
    EXPECT_FALSE(EntryPath());
}

} // namespace
} // namespace installer::e2e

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
    Sealed() : world(testing::MakeWorld(CurrentTestName())), target(world->Scratch() + "Ziel\\") {
        package = std::make_unique<Package>(
            *world, "[Produktinformationen]\r\nPfad=" + target.substr(0, target.size() - 1) +
                        "\r\n[Installationsdateien]\r\n"
                        "a=Install.ini\r\naa={installdir}\r\n"
                        "b=Tool.dat\r\n"
                        "c=Install.exe\r\nca={installdir}\r\n");
        world->PutFile(Source("Tool.dat"), "Werkzeug");
        SealProgram();
    }

    std::string Source(const std::string& name) const { return package->Folder() + name; }

    void SealProgram() {
        SealPackage(*world, *package, {"Install.ini", "Tool.dat", "Install.exe"});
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
    constexpr int kFiles = 6;
    constexpr int kDiffering = 3;
    std::string manifest = "[Produktinformationen]\r\nPfad=" + target.substr(0, target.size() - 1) +
                           "\r\n[Installationsdateien]\r\n";
    std::vector<std::string> names;
    std::vector<std::string> contents;
    for (int i = 0; i < kFiles; ++i) {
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
    for (int i = 0; i < kFiles; ++i) {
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
    for (const char* name : {"Install.ini", "Lizenz.txt"}) {
        const std::string original = *world->FileContent(Source(name));
        world->PutFile(Source(name), original + "\r\n");
        auto program = package->Start();
        EXPECT_EQ(AnswerBox(*program), expected::SealMismatch(Source(name)) + ".") << name;
        EXPECT_EQ(program->WaitExit(), 0u);
        EXPECT_FALSE(EntryPath()) << name;
        EXPECT_FALSE(world->StoredName(target)) << name;
        world->PutFile(Source(name), original);
    }
}

TEST_F(Sealed, TheManifestCannotBeSwappedWhileTheLicenceIsShown) {
    auto program = package->Start();
    const HWND licence = program->WaitWindow(kLicenceCaption);
    // Another program of the user tries to replace or delete the checked manifest.
    EXPECT_FALSE(CopyFileA(Source("Tool.dat").c_str(), Source("Install.ini").c_str(), FALSE));
    EXPECT_FALSE(DeleteFileA(Source("Install.ini").c_str()));
    EXPECT_FALSE(MoveFileA(Source("Install.ini").c_str(), Source("Alt.ini").c_str()));
    Press(Item(licence, ids::kLicenceDisagree));
    EXPECT_EQ(program->WaitExit(), 0u);
}

// The positive control: the same attacks against the program as built, unsealed,
// succeed, so that the refusals above are the seal's doing.
TEST_F(Sealed, WithoutTheSealTheSameAttacksSucceed) {
    ASSERT_TRUE(CopyFileA(BuiltInstaller().c_str(), Source("Install.exe").c_str(), FALSE));
    world->PutFile(Source("Tool.dat"), "Werkzeug mit Beigabe");
    auto program = package->Start();
    const HWND licence = program->WaitWindow(kLicenceCaption);
    const std::string manifest = *world->FileContent(Source("Install.ini"));
    EXPECT_TRUE(DeleteFileA(Source("Install.ini").c_str()));
    world->PutFile(Source("Install.ini"), manifest);
    Press(Item(licence, ids::kLicenceAgree));
    Press(Item(program->WaitWindow(kMainCaption), ids::kInstallButton));
    EXPECT_EQ(AnswerBox(*program), expected::kInstallFarewell);
    EXPECT_EQ(program->WaitExit(), 0u);
    EXPECT_EQ(world->FileContent(target + "Tool.dat"), "Werkzeug mit Beigabe");
}

} // namespace
} // namespace installer::e2e

// The manifest is read once, at start-up, and everything the program does with it
// comes from those bytes: whatever its name leads to afterwards (a link re-pointed,
// a file swapped where the folder lets others write) changes nothing, and nothing of
// it is read by name again. A sealed program checks exactly the bytes it then uses.

#include "common/error.h"
#include "engine/install_run.h"
#include "engine/licence.h"
#include "engine/seal.h"
#include "engine/seal_check.h"
#include "engine/startup.h"
#include "engine/uninstall_run.h"
#include "engine_fixture.h"
#include "platform/seal_area.h"
#include "tests/support/expected.h"
#include "tests/support/forwarding_system.h"
#include "tests/support/scripted_prompts.h"

#include <functional>
#include <utility>

namespace installer::testing::read_once {
namespace {

using expected::kInstallFarewell;
using expected::kUninstallFarewell;
using platform::SealDigestOf;
using platform::memory::MemorySystem;

constexpr const char* kManifest = "C:\\Setup\\Install.ini";
constexpr const char* kCopy = "C:\\Programme\\Zandorik\\Install.ini";

constexpr const char* kSealed = "[Produktinformationen]\r\nPfad=D:\\Gesiegelt\r\n"
                                "[Installationsdateien]\r\n"
                                "a=Install.ini\r\naa={installdir}\r\n"
                                "b=Tool.exe\r\n"
                                "[ShortCuts]\r\naa=Tool.exe\r\nab=Zandorik\r\nad={desktop}\r\n";
// Another manifest: another default folder, one more file and one more shortcut, the
// second of them in reach of any folder an administrator may write.
constexpr const char* kOther = "[Produktinformationen]\r\nPfad=D:\\Fremd\r\n"
                               "[Installationsdateien]\r\n"
                               "a=Install.ini\r\naa={installdir}\r\n"
                               "b=Tool.exe\r\n"
                               "c=Fremd.dat\r\nca={windir}\r\n"
                               "[ShortCuts]\r\naa=Tool.exe\r\nab=Zandorik\r\nad={desktop}\r\n"
                               "ba=Tool.exe\r\nbb=..\\..\\Fremd\r\nbd={desktop}\r\n";

// Every read of the file at `path`, by any means, is counted; once re-pointed, its
// name leads to `other`'s bytes (the held file itself stays as it was).
class Repointed final : public ForwardingSystem {
public:
    Repointed(MemorySystem& os, std::string path, std::string other)
        : ForwardingSystem(os), os_(os), path_(std::move(path)), other_(std::move(other)) {}

    void Repoint() { os_.PutFile(path_, other_); }
    // Re-pointed right after the program's first read of it.
    bool atFirstRead = false;
    int reads = 0;
    int heldReads = 0;

    std::optional<platform::HeldFile> ReadHeld(std::string_view path) override {
        heldReads += path == path_ ? 1 : 0;
        return Counted(path, ForwardingSystem::ReadHeld(path));
    }
    std::optional<std::string> ReadWholeFile(std::string_view path) override {
        return Counted(path, ForwardingSystem::ReadWholeFile(path));
    }
    std::optional<platform::Digest> FileDigest(std::string_view path) override {
        return Counted(path, ForwardingSystem::FileDigest(path));
    }

private:
    template <typename T> T Counted(std::string_view path, T result) {
        if (path == path_ && ++reads == 1 && atFirstRead) {
            Repoint();
        }
        return result;
    }

    MemorySystem& os_;
    std::string path_;
    std::string other_;
};

// Boxes answered as scripted; before the first of them, `first` runs.
class BeforeFirstBox final : public engine::Prompts {
public:
    BeforeFirstBox(ScriptedPrompts& boxes, std::function<void()> first)
        : boxes_(boxes), first_(std::move(first)) {}
    void Inform(std::string_view text) override {
        Before();
        boxes_.Inform(text);
    }
    bool Confirm(std::string_view question) override {
        Before();
        return boxes_.Confirm(question);
    }

private:
    void Before() {
        if (first_) {
            std::exchange(first_, nullptr)();
        }
    }

    ScriptedPrompts& boxes_;
    std::function<void()> first_;
};

// A package in C:\Setup whose manifest lists itself first, and the user's shell folders.
struct Package {
    Package() {
        SetUsualShellFolders(os, true);
        os.PutFolder("C:\\Programme");
        os.PutFile("C:\\Setup\\Install.exe", "program bytes");
        os.PutFile("C:\\Setup\\Tool.exe", "tool bytes");
        os.PutFile("C:\\Setup\\Lizenz.txt", "Lizenz");
        os.PutFile("C:\\WINDOWS\\Fremd.dat", "another program's");
        os.PutFile(kManifest, kSealed);
    }

    void Seal() {
        engine::Seal seal{.manifest = SealDigestOf(kSealed), .licence = SealDigestOf("Lizenz")};
        seal.Add({.digest = SealDigestOf(kSealed)});
        seal.Add({.digest = SealDigestOf("tool bytes")});
        os.SetSealPayload(engine::EncodeSeal(seal, platform::kSealPayloadSize));
    }

    void Install() {
        engine::State state(os);
        engine::StartUp(state);
        ScriptedPrompts installing;
        ASSERT_TRUE(engine::RunInstall(state, installing, kTarget, {}));
        os.SetFirstArgument("-uninstall");
    }

    MemorySystem os;
};

TEST(ReadOnce, TheWindowShowsTheDefaultFolderOfTheBytesThatWereChecked) {
    struct Case {
        const char* what;
        const char* before;   // what the name leads to when the program starts
        const char* readThen; // and when start-up reads it
        bool sealed;
        const char* shown;
    };
    const Case cases[] = {
        {"swapped in for the read", kOther, kSealed, true, "D:\\Gesiegelt"},
        {"swapped out after the read", kSealed, kSealed, true, "D:\\Gesiegelt"},
        {"not the sealed one", kSealed, kOther, true, "C:\\Programme\\Zandorik"},
        {"unsealed", kSealed, kOther, false, "D:\\Fremd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Package fresh;
        if (c.sealed) {
            fresh.Seal();
        }
        fresh.os.PutFile(kManifest, c.before);
        // Swapped at the program's first read of it, and away again right after.
        struct AtRead final : ForwardingSystem {
            AtRead(MemorySystem& os, const char* then) : ForwardingSystem(os), os(os), then(then) {}
            std::optional<platform::HeldFile> ReadHeld(std::string_view path) override {
                if (path == kManifest) {
                    os.PutFile(kManifest, then);
                }
                auto held = ForwardingSystem::ReadHeld(path);
                os.PutFile(kManifest, kOther);
                return held;
            }
            MemorySystem& os;
            const char* then;
        } system(fresh.os, c.readThen);
        engine::State state(system);
        EXPECT_EQ(engine::StartUp(state).path, c.shown);
        if (c.sealed && c.readThen != kSealed) {
            EXPECT_THROW(engine::CheckPackageAtStart(state), Error);
        } else {
            EXPECT_NO_THROW(engine::CheckPackageAtStart(state));
        }
    }
}

TEST(ReadOnce, TheInstallDoesWhatTheManifestReadAtStartUpSaysWhereverItsNameLeadsLater) {
    for (const bool sealed : {true, false}) {
        SCOPED_TRACE(sealed ? "sealed" : "unsealed");
        Package fresh;
        if (sealed) {
            fresh.Seal();
        }
        Repointed system(fresh.os, kManifest, kOther);
        engine::State state(system);
        engine::StartUp(state);
        engine::CheckPackageAtStart(state);
        engine::LoadLicenceText(state);
        // While the program waits at its first box, after the copies.
        ScriptedPrompts prompts;
        BeforeFirstBox repointing(prompts, [&] { system.Repoint(); });
        ASSERT_TRUE(engine::RunInstall(state, repointing, kTarget, {}));

        EXPECT_EQ(prompts.Boxes(), (std::vector<Box>{Info("FileLink"), Info(kInstallFarewell)}));
        EXPECT_TRUE(fresh.os.LinkAt(std::string(kDesktop) + "Zandorik.lnk"));
        EXPECT_FALSE(fresh.os.FileExists("C:\\Users\\Fremd.lnk"));
        EXPECT_EQ(fresh.os.FileContent("C:\\WINDOWS\\Fremd.dat"), "another program's");
        EXPECT_EQ(system.heldReads, 1);
        EXPECT_EQ(system.reads, 1);
    }
}

TEST(ReadOnce, TheUninstallDeletesWhatTheCopyReadAtStartUpListsWhereverItsNameLeadsLater) {
    for (const bool sealed : {true, false}) {
        SCOPED_TRACE(sealed ? "sealed" : "unsealed");
        Package fresh;
        if (sealed) {
            fresh.Seal();
        }
        fresh.Install();

        Repointed system(fresh.os, kCopy, kOther);
        system.atFirstRead = true;
        engine::State state(system);
        engine::StartUp(state);
        ScriptedPrompts prompts;
        ASSERT_TRUE(engine::RunUninstall(state, prompts));

        EXPECT_EQ(prompts.Boxes(), std::vector<Box>{Info(kUninstallFarewell)});
        EXPECT_FALSE(fresh.os.FolderExists(kTarget));
        EXPECT_EQ(fresh.os.FileContent("C:\\WINDOWS\\Fremd.dat"), "another program's");
        EXPECT_EQ(system.heldReads, 1);
        EXPECT_EQ(system.reads, 1);
    }
}

TEST(ReadOnce, ASealedUninstallWithoutItsCopyGoesOnAsAnUnsealedOneDoes) {
    // The install stopped before the manifest copy was written; what it copied stays.
    Package package;
    package.Seal();
    package.Install();
    MemorySystem& os = package.os;
    ASSERT_TRUE(os.DeleteOneFile(kCopy));

    engine::State uninstalling(os);
    engine::StartUp(uninstalling);
    ScriptedPrompts prompts;
    ASSERT_TRUE(engine::RunUninstall(uninstalling, prompts));

    EXPECT_EQ(prompts.Boxes(),
              (std::vector<Box>{Info(expected::NotDeleted("")), Info(expected::FolderKept(kTarget)),
                                Info(kUninstallFarewell)}));
    EXPECT_FALSE(os.RegistryKeyExists(platform::RegistryRoot::LocalMachine, kEntryKey));
    EXPECT_TRUE(os.FileExists(std::string(kTarget) + "Tool.exe"));
}

} // namespace
} // namespace installer::testing::read_once

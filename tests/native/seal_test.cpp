/*
 * Checks the seal format and how a sealed package behaves at start, install and uninstall, all on
 * an in-memory system. The format tests encode a seal, change its bytes and parse it again. The
 * package tests build C:\Setup with a matching seal, then take one state through start-up, the
 * package check, the licence text and the install. A mismatch there leaves as an Error whose text
 * names the file, while the uninstall shows it in a box. The uninstall tests keep the installed
 * system but use a new state.
 */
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
#include "tests/support/scripted_prompts.h"

#include <functional>

namespace installer::testing {
namespace {

using engine::ParseSeal;
using engine::Seal;
using engine::SealEntry;
using engine::SealState;
using expected::kInstallFarewell;
using platform::SealDigestOf;

constexpr std::size_t kPayload = platform::kSealPayloadSize;

// One entry of each kind: a file with its digest, and the program's own entry, which must carry
// none. A digest there makes the seal malformed.
Seal TwoEntries() {
    Seal seal{.manifest = SealDigestOf("manifest"), .licence = SealDigestOf("licence")};
    seal.Add({.program = false, .digest = SealDigestOf("tool")});
    seal.Add({.program = true});
    return seal;
}

// All zeros mean that no seal was written, which is a different answer from a damaged one:
// Unsealed, not Malformed.
TEST(SealFormat, ZerosAreUnsealedAndAnEncodedSealReadsBack) {
    EXPECT_EQ(ParseSeal(std::string(kPayload, '\0')).state, SealState::Unsealed);
    // A seal without entries still has its header, so it reads as Sealed and not as Unsealed.
    for (const Seal& seal : {Seal{}, TwoEntries()}) {
        const auto parsed = ParseSeal(engine::EncodeSeal(seal, kPayload));
        EXPECT_EQ(parsed.state, SealState::Sealed);
        EXPECT_EQ(parsed.seal, seal);
    }
    // The largest seal has to fit the payload. Add raises the count, which ends the loop.
    Seal full;
    while (full.count < engine::kMaxSealEntries) {
        full.Add({.program = false, .digest = SealDigestOf("x")});
    }
    EXPECT_LE(engine::SealLength(full.count), kPayload);
    EXPECT_EQ(ParseSeal(engine::EncodeSeal(full, kPayload)).seal, full);
}

TEST(SealFormat, RefusesWhatIsNotExactlyASeal) {
    const std::string good = engine::EncodeSeal(TwoEntries(), kPayload);
    // The entries start at 72 and take 33 bytes each, so two of them end at 72 + 2 * 33 = 138.
    // From b[138] on there is only padding, which has to stay zero.
    const std::size_t length = engine::SealLength(2);
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
    };
    // Byte 4 is the version, byte 5 the entry count and byte 72 the first entry's kind. An entry
    // is its kind and a 32-byte digest, so 72 + 33 + 5 = 110 lies inside the digest of the second
    // entry, the program's.
    const Case cases[] = {
        {"another magic", [](std::string& b) { b[0] = 'X'; }},
        {"an unknown version", [](std::string& b) { b[4] = 3; }},
        {"version zero", [](std::string& b) { b[4] = 0; }},
        {"more entries than the length says", [](std::string& b) { b[5] = 3; }},
        {"27 entries", [](std::string& b) { b[5] = 27; }},
        {"a length beyond the payload",
         [](std::string& b) {
             b[5] = 26;
             b[6] = static_cast<char>(0xFF);
             b[7] = 0x7F;
         }},
        {"an unknown kind", [&](std::string& b) { b[72] = 2; }},
        {"the program's entry with a digest", [&](std::string& b) { b[72 + 33 + 5] = 1; }},
        {"a byte after the seal", [&](std::string& b) { b[length] = 1; }},
        {"a byte at the payload's end", [](std::string& b) { b.back() = 1; }},
        {"cut inside the header", [](std::string& b) { b.resize(6); }},
        {"cut inside the entries", [&](std::string& b) { b.resize(length - 1); }},
    };
    for (const Case& c : cases) {
        // Each case spoils its own copy, so no damage carries over into the next one.
        std::string bytes = good;
        c.spoil(bytes);
        EXPECT_EQ(ParseSeal(bytes).state, SealState::Malformed) << c.what;
    }
}

constexpr const char* kManifest = "C:\\Setup\\Install.ini";
constexpr const char* kLicence = "C:\\Setup\\Lizenz.txt";

// A sealed package in C:\Setup whose program installs itself among its files.
struct SealedPackage {
    using Root = platform::RegistryRoot;

    // The files come before the seal, because the digests are taken from what the system holds at
    // that moment.
    SealedPackage() {
        SetUsualShellFolders(os, true);
        os.PutFolder("C:\\Programme");
        os.PutFile("C:\\Setup\\Install.exe", "program bytes");
        os.PutFile("C:\\Setup\\Tool.exe", "tool bytes");
        os.PutFile("C:\\Setup\\Liesmich.txt", "readme");
        os.PutFile(kLicence, "Lizenz");
        // Entries a to d are copied in this order. Those without a folder line go to the
        // installation folder, just as {installdir} does.
        os.PutFile(kManifest, "[Installationsdateien]\r\n"
                              "a=Tool.exe\r\n"
                              "b=Install.ini\r\nba={installdir}\r\n"
                              "c=Install.exe\r\nca={installdir}\r\n"
                              "d=Liesmich.txt\r\n"
                              "[ShortCuts]\r\naa=Tool.exe\r\nab=Zandorik\r\nad={desktop}\r\n");
        Seal seal{.manifest = DigestOf(kManifest), .licence = DigestOf(kLicence)};
        // The seal's entries follow the manifest's: Tool.exe, Install.ini, then the program
        // without a digest, then Liesmich.txt.
        for (const char* name : {"Tool.exe", "Install.ini"}) {
            seal.Add({.digest = DigestOf(std::string("C:\\Setup\\") + name)});
        }
        seal.Add({.program = true});
        seal.Add({.digest = DigestOf("C:\\Setup\\Liesmich.txt")});
        os.SetSealPayload(engine::EncodeSeal(seal, kPayload));
    }

    // The path must name a file already put into the system, as its content is dereferenced
    // directly.
    platform::Digest DigestOf(const std::string& path) {
        return SealDigestOf(*os.FileContent(path));
    }

    // The licence gate as the window runs it, then the run.
    void StartAndShowLicence() {
        // Throws Error when the manifest, the licence or the seal does not fit. The listed files
        // are not compared here, only at their copy.
        engine::StartUp(state);
        engine::CheckPackageAtStart(state);
        engine::LoadLicenceText(state);
    }
    bool Install() { return engine::RunInstall(state, prompts, kTarget, {}); }

    // A missing value comes back as a text no test expects, so the comparison fails readably.
    std::string EntryValue(std::string_view name) const {
        const auto value = os.RegistryValueOf(Root::LocalMachine, expected::kEntryKey, name);
        return value ? std::get<std::string>(*value) : "<missing>";
    }
    void ExpectNothingWritten() {
        EXPECT_FALSE(os.RegistryKeyExists(Root::LocalMachine, expected::kEntryKey));
        EXPECT_FALSE(os.FolderExists(kTarget));
    }

    // Declared before the state, which is built from it: members are initialised in this order.
    platform::memory::MemorySystem os;
    engine::State state{os};
    ScriptedPrompts prompts;
};

// The package is a struct of its own so that tests with a loop can build a fresh one for each
// round.
class SealedPackageTest : public ::testing::Test, public SealedPackage {};

TEST_F(SealedPackageTest, InstallsTheSealedPackageAndHoldsItsManifest) {
    StartAndShowLicence();
    // Both are held from the start on, before the install has begun.
    EXPECT_TRUE(os.IsHeld(kManifest));
    EXPECT_TRUE(os.IsHeld("C:\\Setup\\Install.exe"));
    ASSERT_TRUE(Install());
    EXPECT_EQ(prompts.Boxes(), (std::vector<Box>{Info("FileLink"), Info(kInstallFarewell)}));
    EXPECT_EQ(os.FileContent("C:\\Programme\\Zandorik\\Install.exe"), "program bytes");
    EXPECT_EQ(os.FileContent("C:\\Programme\\Zandorik\\Liesmich.txt"), "readme");
    EXPECT_TRUE(os.LinkAt(std::string(kDesktop) + "Zandorik.lnk"));
}

TEST_F(SealedPackageTest, RefusesAChangedManifestLicenceOrSealBeforeTheLicenceIsShown) {
    struct Case {
        const char* what;
        std::function<void(platform::memory::MemorySystem&)> change;
        std::string text;
        bool runRefuses; // what the run reads itself: the manifest and the seal
    };
    const Case cases[] = {
        {"manifest",
         [](auto& os) { os.PutFile(kManifest, *os.FileContent(kManifest) + "e=Evil.exe\r\n"); },
         expected::SealMismatch(kManifest), true},
        {"licence", [](auto& os) { os.PutFile(kLicence, "Lizenz!"); },
         expected::SealMismatch(kLicence), false},
        {"malformed seal", [](auto& os) { os.SetSealPayload(std::string("SEAL\x02", 5)); },
         expected::SealBroken("C:\\Setup\\Install.exe"), true},
    };
    for (const Case& c : cases) {
        SealedPackage fresh; // each case on a package of its own
        // Changed after sealing and before start-up, so the gate is the first to meet it.
        c.change(fresh.os);
        try {
            fresh.StartAndShowLicence();
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const Error& error) {
            EXPECT_EQ(error.Text(), c.text) << c.what;
        }
        fresh.ExpectNothingWritten();
        // The run itself refuses too, should anything call it without the gate.
        if (c.runRefuses) {
            EXPECT_THROW(fresh.Install(), Error) << c.what;
            fresh.ExpectNothingWritten();
        }
    }
}

TEST_F(SealedPackageTest, AChangedFileStopsTheRunAtItsCopyWhenEverItChanged) {
    for (const bool afterStartUp : {false, true}) {
        SealedPackage fresh;
        if (!afterStartUp) {
            fresh.os.PutFile("C:\\Setup\\Liesmich.txt", "swapped");
        }
        // Outside the try block on purpose: start-up has to pass even when Liesmich.txt was
        // swapped before it.
        fresh.StartAndShowLicence();
        if (afterStartUp) {
            fresh.os.PutFile("C:\\Setup\\Liesmich.txt", "swapped");
        }
        try {
            fresh.Install();
            ADD_FAILURE() << "installed a changed file";
        } catch (const Error& error) {
            EXPECT_EQ(error.Text(), expected::SealMismatch("C:\\Setup\\Liesmich.txt"));
        }
        // The copy is gone, the run stopped before the shortcuts, and the entry stays
        // for the uninstall of what was copied.
        EXPECT_FALSE(fresh.os.FileExists("C:\\Programme\\Zandorik\\Liesmich.txt"));
        // Tool.exe is entry a and Liesmich.txt entry d, so this copy was made and checked before
        // the run stopped.
        EXPECT_EQ(fresh.os.FileContent("C:\\Programme\\Zandorik\\Tool.exe"), "tool bytes");
        EXPECT_FALSE(fresh.os.LinkAt(std::string(kDesktop) + "Zandorik.lnk"));
        EXPECT_TRUE(fresh.prompts.Boxes().empty());
        EXPECT_EQ(fresh.EntryValue("Pfad"), kTarget);
    }
}

TEST_F(SealedPackageTest, AMissingFileIsAFailedCopyAsInAnyPackage) {
    os.DeleteOneFile("C:\\Setup\\Tool.exe");
    StartAndShowLicence();
    // A missing source is not a mismatch: the copy fails with its box, and the run goes on to the
    // later entries and the farewell.
    ASSERT_TRUE(Install());
    EXPECT_EQ(prompts.Boxes(),
              (std::vector<Box>{Info(expected::CopyFailed("C:\\Setup\\Tool.exe",
                                                          "C:\\Programme\\Zandorik\\Tool.exe")),
                                Info("FileLink"), Info(kInstallFarewell)}));
    EXPECT_EQ(os.FileContent("C:\\Programme\\Zandorik\\Liesmich.txt"), "readme");
}

class SealedUninstallTest : public SealedPackageTest {
protected:
    SealedUninstallTest() {
        StartAndShowLicence();
        // EXPECT and not ASSERT, which returns from its function and cannot be used in a
        // constructor.
        EXPECT_TRUE(Install());
        // From here on the system looks as it does when the installed copy is started to
        // uninstall.
        os.SetFirstArgument("-uninstall");
        os.SetProgramPath("C:\\Programme\\Zandorik\\Install.exe");
    }

    bool Uninstall() {
        // A new state, as in a new process, so nothing the install kept in memory can help.
        engine::State uninstalling(os);
        engine::StartUp(uninstalling);
        return engine::RunUninstall(uninstalling, removing);
    }

    // Separate from the install's prompts, which already hold its boxes.
    ScriptedPrompts removing;
};

TEST_F(SealedUninstallTest, RemovesWhatTheSealedManifestLists) {
    ASSERT_TRUE(Uninstall());
    EXPECT_FALSE(os.FileExists("C:\\Programme\\Zandorik\\Tool.exe"));
    EXPECT_FALSE(os.FileExists("C:\\Programme\\Zandorik\\Install.ini"));
    EXPECT_FALSE(os.RegistryKeyExists(Root::LocalMachine, kEntryKey));
}

TEST_F(SealedUninstallTest, DeletesNothingWhenTheManifestCopyChanged) {
    const std::string copy = "C:\\Programme\\Zandorik\\Install.ini";
    // Entry b climbs two folders up from C:\Programme\Zandorik and so names C:\WINDOWS\win.ini,
    // outside the installation.
    os.PutFile(copy, "[Installationsdateien]\r\na=Tool.exe\r\nb=..\\..\\WINDOWS\\win.ini\r\n");
    EXPECT_TRUE(Uninstall());
    // This is the only box: no farewell follows, although the run returns true.
    EXPECT_EQ(removing.Boxes(), std::vector<Box>{Info(expected::SealMismatch(copy))});
    EXPECT_TRUE(os.FileExists("C:\\Programme\\Zandorik\\Tool.exe"));
    EXPECT_EQ(EntryValue("Pfad"), kTarget);
}

TEST_F(SealedUninstallTest, DeletesNothingWhenTheSealDoesNotParse) {
    // The magic alone, cut inside the header: Malformed, so the run may not go on as if the
    // package had no seal.
    os.SetSealPayload("SEAL");
    EXPECT_TRUE(Uninstall());
    EXPECT_EQ(removing.Boxes(),
              std::vector<Box>{Info(expected::SealBroken("C:\\Programme\\Zandorik\\Install.exe"))});
    EXPECT_TRUE(os.FileExists("C:\\Programme\\Zandorik\\Tool.exe"));
    EXPECT_EQ(EntryValue("Pfad"), kTarget);
}

} // namespace
} // namespace installer::testing

// The contract of the operating-system layer. The same cases run natively against
// the memory model and under Wine against the Win32 layer; every check goes
// through the test world, so each implementation is measured against the same
// outside view.

#include "common/error.h"
#include "common/texts.h"
#include "platform/seal_area.h"
#include "tests/support/varied_bytes.h"
#include "tests/support/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace installer::testing {
namespace {

using platform::RegistryRoot;
using ::testing::Contains;
using ::testing::UnorderedElementsAre;

class PlatformContract : public ::testing::Test {
protected:
    std::string InScratch(std::string_view relative) {
        return world->Scratch() + std::string(relative);
    }

    std::unique_ptr<World> world = MakeWorld(CurrentTestName());
    platform::System& system = world->System();
};

// --- folders ---------------------------------------------------------------------

TEST_F(PlatformContract, WindowsAndSystemFoldersComeWithoutTrailingBackslash) {
    const std::string windows = system.WindowsFolder();
    const std::string systemFolder = system.SystemFolder();
    for (const auto& folder : {windows, systemFolder}) {
        SCOPED_TRACE(folder);
        ASSERT_GE(folder.size(), 3u);
        EXPECT_NE(folder.back(), '\\');
        EXPECT_EQ(folder[1], ':');
        EXPECT_TRUE(world->StoredName(folder).has_value()) << "folder does not exist";
    }
    EXPECT_EQ(windows, world->WindowsFolder());
}

// --- program path and first argument -----------------------------------------------

struct CommandLineCase {
    const char* label;
    std::string arguments; // after the program name
    bool quotedProgram;
    std::string firstArgument;
};

class FirstArgument : public PlatformContract,
                      public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(FirstArgument, IsTheFirstTokenWithoutItsQuotes) {
    const auto& c = GetParam();
    const std::string program = c.quotedProgram ? '"' + world->ProgramFile() + '"' : "Install.exe";
    const auto started = world->StartProgram(program + c.arguments);
    ASSERT_TRUE(started.has_value()) << "the program did not run";
    EXPECT_EQ(started->firstArgument, c.firstArgument);
    EXPECT_EQ(started->programPath, world->ProgramFile());
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, FirstArgument,
    ::testing::Values(CommandLineCase{"none", "", true, ""},
                      CommandLineCase{"blanks_only", "   ", true, ""},
                      CommandLineCase{"plain", " -uninstall", true, "-uninstall"},
                      CommandLineCase{"case_kept", " -UnInstall", true, "-UnInstall"},
                      CommandLineCase{"second_ignored", " -uninstall now", true, "-uninstall"},
                      CommandLineCase{"many_blanks", "    -uninstall   ", true, "-uninstall"},
                      CommandLineCase{"tab", "\t-uninstall", true, "-uninstall"},
                      CommandLineCase{"quoted", " \"-uninstall\"", true, "-uninstall"},
                      CommandLineCase{"quoted_blank", " \"C:\\Mein Ordner\\x\" y", true,
                                      "C:\\Mein Ordner\\x"},
                      CommandLineCase{"quotes_inside", " -un\"inst all\"", true, "-uninst all"},
                      CommandLineCase{"empty_quotes", " \"\"", true, ""},
                      CommandLineCase{"windows_1252", " \xC4nderung", true, "\xC4nderung"},
                      CommandLineCase{"bare_program", " -uninstall", false, "-uninstall"},
                      CommandLineCase{"bare_program_no_argument", "", false, ""}),
    [](const auto& info) { return std::string(info.param.label); });

// --- registry --------------------------------------------------------------------

class RegistryContract : public PlatformContract,
                         public ::testing::WithParamInterface<RegistryRoot> {
protected:
    RegistryRoot Other() const {
        return GetParam() == RegistryRoot::CurrentUser ? RegistryRoot::LocalMachine
                                                       : RegistryRoot::CurrentUser;
    }
    std::string Key(std::string_view below) { return world->ScratchKey() + std::string(below); }

    std::unique_ptr<platform::Registry> registry = system.CreateRegistry();
};

TEST_P(RegistryContract, OpenWithCreateMakesEveryLevelBelowTheChosenRoot) {
    registry->SetRoot(GetParam());
    EXPECT_TRUE(registry->OpenKey(Key("\\Zandorik\\Version"), true));
    registry->WriteString("Pfad", "C:\\Programme\\Zandorik\\");
    registry->CloseKey();

    EXPECT_TRUE(world->RegistryKeyExists(GetParam(), Key("\\Zandorik\\Version")));
    EXPECT_TRUE(registry->OpenKey(Key("\\ZANDORIK\\version"), false));
    EXPECT_TRUE(registry->OpenKey("\\" + Key("\\Zandorik"), false)); // leading backslash
    ASSERT_TRUE(registry->OpenKey(Key("\\\xC4nderung"), true));
    EXPECT_TRUE(registry->OpenKey(Key("\\\xE4nderung"), false));
    EXPECT_EQ(world->RegistryString(GetParam(), Key("\\Zandorik\\Version"), "Pfad"),
              "C:\\Programme\\Zandorik\\");
    EXPECT_FALSE(world->RegistryKeyExists(Other(), Key("")));
}

TEST_P(RegistryContract, OpenWithoutCreateFailsOnAMissingKeyAndLeavesNoKeyOpen) {
    registry->SetRoot(GetParam());
    EXPECT_FALSE(registry->OpenKey(Key("\\Missing"), false));
    EXPECT_FALSE(world->RegistryKeyExists(GetParam(), Key("\\Missing")));
    EXPECT_EQ(registry->ReadString("Pfad"), "");
    try {
        registry->WriteString("Pfad", "x");
        ADD_FAILURE() << "writing without an open key did not raise";
    } catch (const Error& error) {
        EXPECT_EQ(error.Text(), "Konnte Daten f\xFC"
                                "r 'Pfad' nicht setzen");
    }
}

TEST_P(RegistryContract, OpeningAnotherKeyClosesTheFirst) {
    registry->SetRoot(GetParam());
    ASSERT_TRUE(registry->OpenKey(Key("\\Eins"), true));
    registry->WriteString("Wert", "1");
    ASSERT_TRUE(registry->OpenKey(Key("\\Zwei"), true));
    registry->WriteString("Wert", "2");
    EXPECT_EQ(world->RegistryString(GetParam(), Key("\\Eins"), "Wert"), "1");
    EXPECT_EQ(world->RegistryString(GetParam(), Key("\\Zwei"), "Wert"), "2");

    registry->CloseKey();
    EXPECT_EQ(registry->ReadString("Wert"), "");
    EXPECT_THROW(registry->WriteString("Wert", "3"), Error);
}

TEST_P(RegistryContract, ReadsStringValues) {
    const std::string key = Key("\\Werte");
    world->PutRegistryString(GetParam(), key, "Pfad", "C:\\Programme\\Zandorik\\");
    world->PutRegistryString(GetParam(), key, "Leer", "");
    world->PutRegistryString(GetParam(), key, "Umlaut",
                             "Gr\xF6\xDF"
                             "e \xE4\x80\x9F");
    world->PutRegistryString(GetParam(), key, "MitNull", std::string("vor\0nach", 8));
    world->PutRegistryString(GetParam(), key, "\xC4nderung", "ja");
    world->PutRegistryExpandableString(GetParam(), key, "Erweiterbar", "%SystemRoot%\\Zandorik");
    registry->SetRoot(GetParam());
    ASSERT_TRUE(registry->OpenKey(key, false));

    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"Pfad", "C:\\Programme\\Zandorik\\"},
        {"PFAD", "C:\\Programme\\Zandorik\\"}, // names ignore case
        {"Leer", ""},
        {"Fehlt", ""}, // a missing value reads empty
        {"Umlaut", "Gr\xF6\xDF"
                   "e \xE4\x80\x9F"},
        {"MitNull", "vor"}, // up to the first zero byte
        {"\xE4nderung", "ja"},
        // An expandable string is text too, read as it stands: a path someone wrote
        // with an editor that chose the type must not stop the uninstall.
        {"Erweiterbar", "%SystemRoot%\\Zandorik"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registry->ReadString(c.name), c.expected);
    }
}

TEST_P(RegistryContract, AValueOfAnotherTypeRaisesTheGermanError) {
    world->PutRegistryDword(GetParam(), Key(""), "Anzahl", 7);
    registry->SetRoot(GetParam());
    ASSERT_TRUE(registry->OpenKey(Key(""), false));
    try {
        registry->ReadString("Anzahl");
        ADD_FAILURE() << "reading a number as text did not raise";
    } catch (const Error& error) {
        EXPECT_EQ(error.Text(), "Ung\xFC"
                                "ltiger Datentyp f\xFC"
                                "r 'Anzahl'");
    }
}

TEST_P(RegistryContract, WritesWindows1252TextUnchanged) {
    registry->SetRoot(GetParam());
    ASSERT_TRUE(registry->OpenKey(Key(""), true));
    registry->WriteString("DisplayName", "Zandorik \xA9 \xC4rger");
    EXPECT_EQ(world->RegistryString(GetParam(), Key(""), "DisplayName"), "Zandorik \xA9 \xC4rger");
    EXPECT_EQ(registry->ReadString("displayname"), "Zandorik \xA9 \xC4rger");
}

TEST_P(RegistryContract, WritesNumbersAsDwords) {
    registry->SetRoot(GetParam());
    ASSERT_TRUE(registry->OpenKey(Key(""), true));
    for (const std::uint32_t value : {0u, 1u, 0xFFFFFFFFu}) {
        registry->WriteDword("EstimatedSize", value);
        EXPECT_EQ(world->RegistryDword(GetParam(), Key(""), "EstimatedSize"), value);
    }
    // A number is no text: reading it as one raises, as any value of another type.
    EXPECT_THROW(registry->ReadString("EstimatedSize"), Error);
    registry->CloseKey();
    try {
        registry->WriteDword("NoModify", 1);
        ADD_FAILURE() << "a write without an open key did not raise";
    } catch (const Error& error) {
        EXPECT_EQ(error.Text(), "Konnte Daten f\xFC"
                                "r 'NoModify' nicht setzen");
    }
}

TEST_P(RegistryContract, DeleteValueRemovesOneValueOfAnyType) {
    world->PutRegistryString(GetParam(), Key(""), "DisplayIcon", "C:\\Alt\\Tool.exe,0");
    world->PutRegistryDword(GetParam(), Key(""), "NoModify", 1);
    world->PutRegistryString(GetParam(), Key(""), "Publisher", "Tavik");
    registry->SetRoot(GetParam());
    ASSERT_TRUE(registry->OpenKey(Key(""), false));

    EXPECT_TRUE(registry->DeleteValue("DISPLAYICON")); // names ignore case
    EXPECT_TRUE(registry->DeleteValue("NoModify"));
    EXPECT_TRUE(registry->DeleteValue("Fehlt")); // none there: none there afterwards
    EXPECT_FALSE(world->RegistryString(GetParam(), Key(""), "DisplayIcon").has_value());
    EXPECT_FALSE(world->RegistryDword(GetParam(), Key(""), "NoModify").has_value());
    EXPECT_EQ(world->RegistryString(GetParam(), Key(""), "Publisher"), "Tavik");

    registry->CloseKey();
    EXPECT_FALSE(registry->DeleteValue("Publisher"));
    EXPECT_EQ(world->RegistryString(GetParam(), Key(""), "Publisher"), "Tavik");
}

TEST_P(RegistryContract, DeleteKeyRemovesSubkeysFirst) {
    world->PutRegistryString(GetParam(), Key("\\Produkt\\A\\Tief"), "Wert", "1");
    world->PutRegistryString(GetParam(), Key("\\Produkt\\A"), "Wert", "2");
    world->PutRegistryString(GetParam(), Key("\\Produkt\\B"), "Wert", "3");
    world->PutRegistryString(GetParam(), Key("\\Nachbar"), "Wert", "4");
    registry->SetRoot(GetParam());

    EXPECT_TRUE(registry->DeleteKey(Key("\\Produkt")));
    EXPECT_FALSE(world->RegistryKeyExists(GetParam(), Key("\\Produkt")));
    EXPECT_EQ(world->RegistryString(GetParam(), Key("\\Nachbar"), "Wert"), "4");
    EXPECT_FALSE(registry->DeleteKey(Key("\\Produkt")));
}

INSTANTIATE_TEST_SUITE_P(Roots, RegistryContract,
                         ::testing::Values(RegistryRoot::CurrentUser, RegistryRoot::LocalMachine),
                         [](const auto& info) {
                             return info.param == RegistryRoot::CurrentUser ? "CurrentUser"
                                                                            : "LocalMachine";
                         });

// --- profile reading ----------------------------------------------------------------

TEST_F(PlatformContract, ProfileReadingFollowsTheWindowsRules) {
    const std::string longValue(1500, 'x');
    const std::string exactValue = std::string(1022, 'y') + 'z';
    const std::string manifest = InScratch("Install.ini");
    std::string text = "; Kommentar\r\n"
                       "[Produktinformationen]\r\n"
                       "Name=Zandorik\r\n"
                       "  Version  =  2.0  \r\n"
                       "Copyrigth=\xA9 2003 M\xFCller, S\xF6hne & B\xE4r\r\n"
                       "Leer=\r\n"
                       "Zitat=\"  mit Rand  \"\r\n";
    text += "Lang=" + longValue + "\r\n";
    text += "Genau=" + exactValue + "\r\n";
    text += "\r\n"
            "[Gr\xF6\xDFte]\n"
            "\xC4nderung=ja\n"
            "[ Regeln ]\n"
            "NurSchluessel\n"
            "Einfach='einfach'\n"
            "Halb=\"halb\n"
            "Kommentar=a ; b\n"
            "[Produktinformationen]\n"
            "Zweit=1\n";
    world->PutFile(manifest, text);
    const struct {
        const char* label;
        std::string section, key, fallback, expected;
    } cases[] = {
        {"plain", "Produktinformationen", "Name", "-", "Zandorik"},
        {"any_case", "PRODUKTINFORMATIONEN", "name", "-", "Zandorik"},
        {"blanks_trimmed", "Produktinformationen", "Version", "-", "2.0"},
        {"windows_1252_value", "Produktinformationen", "Copyrigth", "-",
         "\xA9 2003 M\xFCller, S\xF6hne & B\xE4r"},
        {"empty_is_not_missing", "Produktinformationen", "Leer", "-", ""},
        {"quotes_dropped", "Produktinformationen", "Zitat", "-", "  mit Rand  "},
        {"capped_at_1023", "Produktinformationen", "Lang", "-", longValue.substr(0, 1023)},
        {"exactly_1023", "Produktinformationen", "Genau", "-", exactValue},
        {"ascii_case_around_windows_1252", "GR\xF6\xDFTE", "\xC4NDERUNG", "-", "ja"},
        // Only ASCII letters are matched without regard to case.
        {"windows_1252_letters_keep_case", "GR\xD6\xDFTE", "\xC4nderung", "-", "-"},
        {"windows_1252_key_keeps_case", "Gr\xF6\xDFte", "\xE4nderung", "-", "-"},
        {"key_without_value", "Regeln", "NurSchluessel", "-", "-"},
        {"single_quotes_dropped", "Regeln", "Einfach", "-", "einfach"},
        {"lone_quote_kept", "Regeln", "Halb", "-", "\"halb"},
        {"no_comment_after_value", "Regeln", "Kommentar", "-", "a ; b"},
        {"only_first_section_counts", "Produktinformationen", "Zweit", "-", "-"},
        {"missing_key", "Produktinformationen", "Fehlt", "Vorgabe", "Vorgabe"},
        {"missing_section", "Fehlt", "Name", "Vorgabe", "Vorgabe"},
        {"empty_default", "Fehlt", "Name", "", ""},
        {"default_trailing_blanks", "Fehlt", "Name", "Vorgabe  ", "Vorgabe"},
        {"default_windows_1252", "Fehlt", "Name", "\xC4rger", "\xC4rger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(world->ReadProfileString(c.section, c.key, c.fallback, manifest), c.expected);
    }
    EXPECT_EQ(
        world->ReadProfileString("Produktinformationen", "Name", "Vorgabe", InScratch("Fehlt.ini")),
        "Vorgabe");
}

TEST_F(PlatformContract, ProfileReadingLooksABareFileNameUpInTheWindowsFolder) {
    const std::string name = "zandorik-" + CurrentTestName() + ".ini";
    world->PutFile(world->WindowsFolder() + '\\' + name, "[Pfad]\r\nZiel=Windows\r\n");
    world->PutFile(InScratch(name), "[Pfad]\r\nZiel=Scratch\r\n");
    EXPECT_EQ(world->ReadProfileString("Pfad", "Ziel", "-", name), "Windows");
    EXPECT_EQ(world->ReadProfileString("Pfad", "Ziel", "-", InScratch(name)), "Scratch");
    EXPECT_EQ(world->ReadProfileString("Pfad", "Ziel", "-", "zandorik-fehlt.ini"), "-");
}

// --- relative paths ------------------------------------------------------------------

TEST_F(PlatformContract, RelativePathsAreTakenAgainstTheCurrentFolder) {
    const std::string package = InScratch("Paket");
    world->PutFile(package + "\\Install.ini", "[Pfad]\r\nZiel=Paket\r\n");
    world->PutFile(package + "\\Unter\\Lizenz.txt", "Text");
    world->SetCurrentFolder(package);
    // The scratch folder as seen from the root of the current drive.
    const std::string fromRoot = package.substr(2);

    EXPECT_TRUE(system.FileExists("Install.ini"));
    EXPECT_TRUE(system.FileExists("Unter\\Lizenz.txt"));
    EXPECT_TRUE(system.FileExists(".\\Unter\\..\\Install.ini"));
    EXPECT_TRUE(system.FileExists(fromRoot + "\\Install.ini"));
    EXPECT_TRUE(system.FolderExists("Unter\\"));
    EXPECT_TRUE(system.CreateFolder("Neu"));
    EXPECT_EQ(world->StoredName(package + "\\neu"), "Neu");
    EXPECT_TRUE(system.CopyFileTo("Install.ini", "Neu\\Kopie.ini", true));
    EXPECT_EQ(world->FileContent(package + "\\Neu\\Kopie.ini"), "[Pfad]\r\nZiel=Paket\r\n");

    // For profiles only a name without any separator goes to the Windows folder.
    EXPECT_EQ(world->ReadProfileString("Pfad", "Ziel", "-", ".\\Install.ini"), "Paket");
    EXPECT_EQ(world->ReadProfileString("Pfad", "Ziel", "-", "Neu\\Kopie.ini"), "Paket");
    EXPECT_EQ(world->ReadProfileString("Pfad", "Ziel", "-", "Neu/Kopie.ini"), "Paket");
    EXPECT_EQ(world->ReadProfileString("Pfad", "Ziel", "-", "Kopie.ini"), "-");
}

// --- files and folders -----------------------------------------------------------------

// --- digests and held files ------------------------------------------------------------

std::string Hex(const platform::Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

TEST_F(PlatformContract, TheSystemsSha256GivesTheKnownDigests) {
    // FIPS 180-2, and coreutils' sha256sum for the block longer than any one read.
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(2000000, 'a'),
         "bcf7f9d1b4311c3352e60502255ce09a6744df84e8f2c89f79c4b5d74933a95a"},
    };
    platform::Sha256 reused; // one object, started again by each finish
    for (const auto& c : cases) {
        reused.Update(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(Hex(reused.Finish()), c.digest) << c.bytes.size();
    }
}

// The SHA instructions' SHA-256 is ours: it must give the standard vectors and agree
// with the system's on every length around the block and padding edges, and on
// random bytes of random lengths.
TEST_F(PlatformContract, Sha256WithTheProcessorsInstructionsAgreesWithTheSystems) {
    if (!platform::HasShaInstructions()) {
        GTEST_SKIP() << "this processor has no SHA instructions";
    }
    const auto ours = [](const std::string& bytes) {
        return Hex(platform::Sha256WithShaInstructions(bytes.data(), bytes.size()));
    };
    platform::Sha256 system;
    const auto theSystems = [&](const std::string& bytes) {
        system.Update(bytes.data(), bytes.size());
        return Hex(system.Finish());
    };
    // FIPS 180-2.
    EXPECT_EQ(ours(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ours("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ours("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(ours(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");

    std::uint32_t seed = 20270103;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const auto random = [&](std::size_t size) {
        std::string bytes(size, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(next());
        }
        return bytes;
    };
    for (std::size_t size = 0; size <= 200; ++size) {
        const std::string bytes = random(size);
        ASSERT_EQ(ours(bytes), theSystems(bytes)) << size << " bytes";
    }
    for (int i = 0; i < 300; ++i) {
        const std::string bytes = random(next() % 20000);
        ASSERT_EQ(ours(bytes), theSystems(bytes)) << bytes.size() << " bytes";
    }
    for (const std::size_t size : {platform::kDigestChunk, platform::kDigestChunk - 1,
                                   platform::kDigestChunk + 55, std::size_t{3000017}}) {
        const std::string bytes = random(size);
        ASSERT_EQ(ours(bytes), theSystems(bytes)) << size << " bytes";
    }
}

TEST_F(PlatformContract, FileDigestIsTheChunkedDigestOfTheStoredBytes) {
    // Computed apart from the program (Python's hashlib over the 1 MiB chunks);
    // Windows-1252 and zero bytes stored as they are.
    const struct {
        const char* name;
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"Leer.dat", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc.dat", "abc", "4f8b42c22dd3729b519ba6f68d2da7cc5b2d606d05daed5ad5128cc03e6c6358"},
        {"Zwei\xE4.dat", std::string(2000000, 'a'),
         "86afa2a14d454a3ff3decf82cecdaefabe479019400a5eae4077fa121fac4d32"},
    };
    for (const auto& c : cases) {
        world->PutFile(InScratch(c.name), c.bytes);
        const auto digest = system.FileDigest(InScratch(c.name));
        ASSERT_TRUE(digest) << c.name;
        EXPECT_EQ(Hex(*digest), c.digest) << c.name;
        EXPECT_EQ(Hex(platform::SealDigestOf(c.bytes)), c.digest) << c.name;
    }
    EXPECT_FALSE(system.FileDigest(InScratch("Fehlt.dat")));
    EXPECT_FALSE(system.FileDigest(world->Scratch()));
}

TEST_F(PlatformContract, ADigestingCopyWritesTheSourceAndDigestsWhatItWrote) {
    constexpr std::size_t kChunk = platform::kDigestChunk;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"Leer.dat", ""},
        {"Klein\xE4.dat", std::string("neu\r\n\0\xE4\xFF", 8)},
        {"Ein.dat", VariedBytes(kChunk)},
        {"EinMehr.dat", VariedBytes(kChunk + 1)},
        {"Viele.dat", VariedBytes(5 * kChunk + 17)},
    };
    world->PutFolder(InScratch("Ziel"));
    world->PutFile(InScratch("Ziel\\EinMehr.dat"), "alt");
    const auto copier = system.StartDigestingCopies();
    std::vector<std::size_t> numbers;
    for (const auto& c : cases) {
        world->PutFile(InScratch(c.name), c.bytes);
        const auto number = copier->Copy(InScratch(c.name), InScratch("Ziel\\") + c.name);
        ASSERT_TRUE(number) << c.name;
        numbers.push_back(*number);
    }
    // Asked for last first: every copy keeps its own digest while later ones run.
    for (std::size_t i = std::size(cases); i-- > 0;) {
        const auto& c = cases[i];
        EXPECT_EQ(Hex(copier->DigestOf(numbers[i])), Hex(platform::SealDigestOf(c.bytes)))
            << c.name;
        EXPECT_EQ(world->FileContent(InScratch("Ziel\\") + c.name), c.bytes) << c.name;
    }
}

TEST_F(PlatformContract, ADigestingCopyFailsAsAPlainCopyDoes) {
    world->PutFile(InScratch("Quelle.dat"), "neu");
    world->PutFile(InScratch("Schreibgesch\xFCtzt.dat"), "alt");
    world->SetReadOnly(InScratch("Schreibgesch\xFCtzt.dat"));
    world->PutFolder(InScratch("Ordner"));
    const auto copier = system.StartDigestingCopies();
    EXPECT_FALSE(copier->Copy(InScratch("Fehlt.dat"), InScratch("Ziel.dat")));
    EXPECT_FALSE(world->FileContent(InScratch("Ziel.dat")));
    EXPECT_FALSE(copier->Copy(InScratch("Quelle.dat"), InScratch("Fehlt\\Ziel.dat")));
    EXPECT_FALSE(copier->Copy(InScratch("Quelle.dat"), InScratch("Ordner")));
    // Windows refuses to overwrite a read-only file, as it refuses to delete one.
    EXPECT_FALSE(copier->Copy(InScratch("Quelle.dat"), InScratch("Schreibgesch\xFCtzt.dat")));
    EXPECT_EQ(world->FileContent(InScratch("Schreibgesch\xFCtzt.dat")), "alt");
    // A failure takes nothing from the copies after it.
    const auto number = copier->Copy(InScratch("Quelle.dat"), InScratch("Ziel.dat"));
    ASSERT_TRUE(number);
    EXPECT_EQ(copier->DigestOf(*number), platform::SealDigestOf("neu"));
}

TEST_F(PlatformContract, ADigestingCopyKeepsTheReadOnlyAttribute) {
    world->PutFile(InScratch("Quelle.txt"), "x");
    world->SetReadOnly(InScratch("Quelle.txt"));
    const auto copier = system.StartDigestingCopies();
    ASSERT_TRUE(copier->Copy(InScratch("Quelle.txt"), InScratch("Kopie.txt")));
    EXPECT_TRUE(world->IsReadOnly(InScratch("Kopie.txt")));
    EXPECT_FALSE(system.DeleteOneFile(InScratch("Kopie.txt")));
    EXPECT_TRUE(system.ClearReadOnly(InScratch("Kopie.txt")));
}

TEST_F(PlatformContract, AFileReadHeldIsItsBytesAndCannotBeReplacedOrDeletedWhileHeld) {
    const std::string held = InScratch("Install.ini");
    const std::string bytes("[Pfad]\r\nZiel=Paket \x80\x9F\xE4\r\n\0Rest", 27);
    world->PutFile(held, bytes);
    world->PutFile(InScratch("Anders.ini"), "[Pfad]\r\nZiel=Fremd\r\n");
    world->PutFolder(InScratch("Ordner"));
    EXPECT_FALSE(system.ReadHeld(InScratch("Fehlt.ini")));
    EXPECT_FALSE(system.ReadHeld(InScratch("Ordner")));
    {
        auto first = system.ReadHeld(held);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->bytes, bytes);
        // Held twice: each hold alone keeps it.
        auto second = system.ReadHeld(held);
        ASSERT_TRUE(second);
        first.reset();
        EXPECT_FALSE(system.CopyFileTo(InScratch("Anders.ini"), held, false));
        EXPECT_FALSE(system.DeleteOneFile(held));
        // Readers are let in.
        EXPECT_EQ(system.ReadWholeFile(held), bytes);
        EXPECT_EQ(system.FileDigest(held), platform::SealDigestOf(bytes));
        EXPECT_TRUE(system.CopyFileTo(held, InScratch("Kopie.ini"), false));
        EXPECT_EQ(world->FileContent(InScratch("Kopie.ini")), bytes);
    }
    // Let go, it is an ordinary file again.
    EXPECT_TRUE(system.CopyFileTo(InScratch("Anders.ini"), held, false));
    EXPECT_TRUE(system.DeleteOneFile(held));
}

TEST_F(PlatformContract, AFileAnotherProgramHoldsOpenCannotBeReadHeld) {
    const std::string file = InScratch("Offen.ini");
    world->PutFile(file, "x");
    {
        const auto open = world->HoldOpen(file);
        EXPECT_FALSE(system.ReadHeld(file));
    }
    EXPECT_EQ(system.ReadHeld(file)->bytes, "x");
}

TEST_F(PlatformContract, AProgramBuiltUnsealedCarriesZerosAsItsSeal) {
    EXPECT_EQ(system.SealPayload(), std::string(platform::kSealPayloadSize, '\0'));
}

struct CopyCase {
    const char* label;
    bool targetExists;
    bool failIfExists;
    bool succeeds;
    bool targetReadOnly = false;
};

class CopyFile : public PlatformContract, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyFile, HonoursFailIfExistsAndAReadOnlyTarget) {
    const auto& c = GetParam();
    const std::string bytes("neu\r\n\0\xE4\xFF", 8);
    world->PutFile(InScratch("Quelle.dat"), bytes);
    if (c.targetExists) {
        world->PutFile(InScratch("Ziel.dat"), "alt");
    }
    if (c.targetReadOnly) {
        world->SetReadOnly(InScratch("Ziel.dat"));
    }
    EXPECT_EQ(system.CopyFileTo(InScratch("Quelle.dat"), InScratch("Ziel.dat"), c.failIfExists),
              c.succeeds);
    EXPECT_EQ(world->FileContent(InScratch("Ziel.dat")), c.succeeds ? bytes : "alt");
    EXPECT_EQ(world->FileContent(InScratch("Quelle.dat")), bytes);
    EXPECT_EQ(world->IsReadOnly(InScratch("Ziel.dat")), c.targetReadOnly);
}

INSTANTIATE_TEST_SUITE_P(Targets, CopyFile,
                         ::testing::Values(CopyCase{"new_flag_on", false, true, true},
                                           CopyCase{"new_flag_off", false, false, true},
                                           CopyCase{"existing_flag_on", true, true, false},
                                           CopyCase{"existing_flag_off", true, false, true},
                                           // Windows refuses it, as it refuses deletion.
                                           CopyCase{"read_only_flag_off", true, false, false,
                                                    true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PlatformContract, CopyOntoItself) {
    world->PutFile(InScratch("Selbst.dat"), "Inhalt");
    const bool copied = system.CopyFileTo(InScratch("Selbst.dat"), InScratch("SELBST.dat"), false);
    EXPECT_FALSE(copied);
    EXPECT_EQ(world->FileContent(InScratch("Selbst.dat")), "Inhalt");
}

TEST_F(PlatformContract, CopyFailsWithoutSourceOrTargetFolder) {
    world->PutFile(InScratch("Quelle.dat"), "x");
    world->PutFolder(InScratch("Ordner"));
    EXPECT_FALSE(system.CopyFileTo(InScratch("Fehlt.dat"), InScratch("Ziel.dat"), false));
    EXPECT_FALSE(world->FileContent(InScratch("Ziel.dat")));
    EXPECT_FALSE(system.CopyFileTo(InScratch("Quelle.dat"), InScratch("Fehlt\\Ziel.dat"), false));
    EXPECT_FALSE(world->StoredName(InScratch("Fehlt")));
    EXPECT_FALSE(system.CopyFileTo(InScratch("Quelle.dat"), InScratch("Ordner"), false));
}

// A protected folder is made as any other; only its access list differs.
TEST_F(PlatformContract, CreateFolderMakesTheLastLevelOnly) {
    world->PutFile(InScratch("Datei"), "x");
    world->PutFolder(InScratch("Da"));
    world->PutFile(InScratch("Eigen\\Datei"), "x");
    world->PutFolder(InScratch("Eigen\\Da"));
    const struct {
        const char* path;
        bool succeeds;
    } cases[] = {
        {"NeuerOrdner", true}, {"Mit Backslash\\", true},
        {"\xC4nderung", true}, {"Zwei\\Ebenen", false},
        {"Da", false},         {"DA\\", false},
        {"Datei", false},      {"NEUERORDNER", false}, // made just now, in another case
    };
    for (const std::string base : {"", "Eigen\\"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(base + c.path);
            const std::string path = InScratch(base + c.path);
            EXPECT_EQ(base.empty() ? system.CreateFolder(path) : system.CreateProtectedFolder(path),
                      c.succeeds);
        }
        EXPECT_EQ(world->StoredName(InScratch(base + "neuerordner")), "NeuerOrdner");
        EXPECT_EQ(world->StoredName(InScratch(base + "Mit Backslash")), "Mit Backslash");
        EXPECT_EQ(world->StoredName(InScratch(base + "\xE4nderung")), "\xC4nderung");
        EXPECT_FALSE(world->StoredName(InScratch(base + "Zwei")));
    }
}

TEST_F(PlatformContract, RemoveFolderNeedsAnExistingEmptyFolder) {
    world->PutFolder(InScratch("Leer"));
    world->PutFolder(InScratch("Hohl\\"));
    world->PutFile(InScratch("MitDatei\\a.txt"), "x");
    world->PutFolder(InScratch("MitOrdner\\Unter"));
    world->PutFile(InScratch("Datei.txt"), "x");
    const struct {
        const char* path;
        bool succeeds;
    } cases[] = {
        {"Leer", true},   {"HOHL\\", true},     {"MitDatei", false}, {"MitOrdner", false},
        {"Fehlt", false}, {"Datei.txt", false}, {"Leer", false}, // gone now
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(system.RemoveFolder(InScratch(c.path)), c.succeeds);
    }
    EXPECT_FALSE(world->StoredName(InScratch("Leer")));
    EXPECT_EQ(world->FileContent(InScratch("MitDatei\\a.txt")), "x");
    EXPECT_TRUE(world->StoredName(InScratch("MitOrdner\\Unter")));
    EXPECT_EQ(world->FileContent(InScratch("Datei.txt")), "x");
}

TEST_F(PlatformContract, ACopyKeepsTheReadOnlyAttributeThatRefusesDeletion) {
    const std::string source = InScratch("Quelle.txt");
    const std::string copy = InScratch("Kopie.txt");
    world->PutFile(source, "x");
    world->PutFolder(InScratch("Ordner"));
    world->SetReadOnly(source);

    ASSERT_TRUE(system.CopyFileTo(source, copy, false));
    EXPECT_TRUE(world->IsReadOnly(copy));
    EXPECT_FALSE(system.DeleteOneFile(copy));
    EXPECT_EQ(world->FileContent(copy), "x");

    EXPECT_TRUE(system.ClearReadOnly(copy));
    EXPECT_FALSE(world->IsReadOnly(copy));
    EXPECT_TRUE(world->IsReadOnly(source));
    EXPECT_TRUE(system.ClearReadOnly(copy)); // writable already
    EXPECT_TRUE(system.DeleteOneFile(copy));
    EXPECT_FALSE(system.ClearReadOnly(copy));
    EXPECT_FALSE(system.ClearReadOnly(InScratch("Ordner")));
}

TEST_F(PlatformContract, DeleteFileNeedsAnExistingFile) {
    world->PutFile(InScratch("Weg.txt"), "x");
    world->PutFolder(InScratch("Ordner"));
    EXPECT_TRUE(system.DeleteOneFile(InScratch("WEG.TXT")));
    EXPECT_FALSE(world->FileContent(InScratch("Weg.txt")));
    EXPECT_FALSE(system.DeleteOneFile(InScratch("Weg.txt")));
    EXPECT_FALSE(system.DeleteOneFile(InScratch("Ordner")));
    EXPECT_TRUE(world->StoredName(InScratch("Ordner")));
}

TEST_F(PlatformContract, AFailedDeletionSaysWhy) {
    using platform::Deletion;
    world->PutFile(InScratch("Weg.txt"), "x");
    world->PutFile(InScratch("Offen.txt"), "x");
    world->PutFile(InScratch("Geschuetzt.txt"), "x");
    world->PutFolder(InScratch("Ordner"));
    world->SetReadOnly(InScratch("Geschuetzt.txt"));
    const auto held = world->HoldOpen(InScratch("Offen.txt"));
    const struct {
        const char* path;
        Deletion result;
    } cases[] = {
        {"weg.TXT", Deletion::Deleted},        {"Weg.txt", Deletion::Missing},
        {"Fehlt\\x.txt", Deletion::Missing},   {"Offen.txt", Deletion::InUse},
        {"Geschuetzt.txt", Deletion::Refused}, {"Ordner", Deletion::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(system.DeleteFileTellingWhy(InScratch(c.path)), c.result);
    }
    // Windows calls this one "access denied", as it does a read-only file.
    const std::string running = world->RunningProgramFile();
    EXPECT_EQ(system.DeleteFileTellingWhy(running), Deletion::InUse);
    EXPECT_TRUE(world->StoredName(running));
    EXPECT_EQ(world->FileContent(InScratch("Geschuetzt.txt")), "x");
    EXPECT_TRUE(world->StoredName(InScratch("Offen.txt")));
}

TEST_F(PlatformContract, AFileHeldOpenCanBeNeitherReadReplacedNorDeletedUntilReleased) {
    const std::string file = InScratch("Offen.txt");
    world->PutFile(file, "alt");
    world->PutFile(InScratch("Neu.txt"), "neu");
    {
        const auto held = world->HoldOpen(file);
        EXPECT_FALSE(system.ReadWholeFile(file));
        EXPECT_FALSE(system.CopyFileTo(InScratch("Neu.txt"), file, false));
        EXPECT_FALSE(system.CopyFileTo(file, InScratch("Kopie.txt"), false));
        EXPECT_FALSE(system.DeleteOneFile(file));
        EXPECT_TRUE(system.FileExists(file));
    }
    EXPECT_EQ(system.ReadWholeFile(file), "alt");
    EXPECT_TRUE(system.DeleteOneFile(file));
}

// What the uninstall relies on to set a file aside for the restart under a name of its
// own: a running program's file can be renamed although it cannot be deleted, and so
// can a file whose holder shares deletion; one held without that sharing cannot.
TEST_F(PlatformContract, RenamingNeverReplacesAFileAndNeedsDeletionShared) {
    for (const char* name : {"Frei.txt", "Besetzt.txt", "Geteilt.txt", "Vorhanden.txt"}) {
        world->PutFile(InScratch(name), name);
    }
    world->PutFile(InScratch("Vorhanden.txt.1.tmp"), "schon da");
    const auto unshared = world->HoldOpen(InScratch("Besetzt.txt"));
    const auto shared = world->HoldOpen(InScratch("Geteilt.txt"), World::Sharing::Deletion);
    const std::string running = world->RunningProgramFile();
    const struct {
        std::string from;
        std::string to;
        bool renamed;
    } cases[] = {
        {InScratch("Frei.txt"), InScratch("Frei.txt.1.tmp"), true},
        {InScratch("Besetzt.txt"), InScratch("Besetzt.txt.1.tmp"), false},
        {InScratch("Geteilt.txt"), InScratch("Geteilt.txt.1.tmp"), true},
        {running, running + ".1.tmp", true},
        {InScratch("Vorhanden.txt"), InScratch("Vorhanden.txt.1.tmp"), false},
        {InScratch("Frei.txt.1.tmp"), InScratch("Fehlt\\Frei.txt"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(system.RenameFile(c.from, c.to), c.renamed);
        EXPECT_NE(world->StoredName(c.from).has_value(), c.renamed);
    }
    EXPECT_FALSE(system.RenameFile(InScratch("Fehlt.txt"), InScratch("Fehlt.txt.1.tmp")));
    EXPECT_FALSE(world->StoredName(InScratch("Fehlt.txt.1.tmp")));
    EXPECT_FALSE(world->StoredName(InScratch("Besetzt.txt.1.tmp")));
    EXPECT_TRUE(world->StoredName(running + ".1.tmp"));
    EXPECT_EQ(world->StoredName(InScratch("geteilt.txt.1.TMP")), "Geteilt.txt.1.tmp");
    EXPECT_EQ(world->FileContent(InScratch("Frei.txt.1.tmp")), "Frei.txt");
    EXPECT_EQ(world->FileContent(InScratch("Vorhanden.txt.1.tmp")), "schon da");
    EXPECT_EQ(world->FileContent(InScratch("Vorhanden.txt")), "Vorhanden.txt");
}

// Its name may stay taken until the holder lets go, as on Windows before its POSIX
// deletion; either way nothing waits for a restart.
TEST_F(PlatformContract, AFileWhoseHolderSharesDeletionIsDeletedAndGoneOnceReleased) {
    world->PutFile(InScratch("Geteilt.txt"), "x");
    {
        const auto held = world->HoldOpen(InScratch("Geteilt.txt"), World::Sharing::Deletion);
        EXPECT_EQ(system.DeleteFileTellingWhy(InScratch("Geteilt.txt")),
                  platform::Deletion::Deleted);
    }
    EXPECT_FALSE(world->StoredName(InScratch("Geteilt.txt")));
}

TEST_F(PlatformContract, RestartDeletionsAreRecordedInOrderAsGivenWhateverIsThere) {
    // The only test that records any: the records of the shared prefix are read whole.
    world->PutFile(InScratch("Ordner\\Offen.txt"), "x");
    const auto held = world->HoldOpen(InScratch("Ordner\\Offen.txt"));
    const std::vector<std::string> paths = {InScratch("Ordner\\Offen.txt"), InScratch("Fehlt.txt"),
                                            InScratch("Ordner\\")};
    for (const std::string& path : paths) {
        EXPECT_TRUE(system.DeleteAtRestart(path)) << path;
    }
    EXPECT_EQ(world->RestartDeletions(), paths);
    EXPECT_TRUE(world->StoredName(InScratch("Ordner\\Offen.txt")));
}

TEST_F(PlatformContract, FolderContentsNameFilesAndFoldersAsStored) {
    world->PutFile(InScratch("Inhalt\\Datei.TXT"), "x");
    world->PutFile(InScratch("Inhalt\\\xC4rger.txt"), "x");
    world->PutFolder(InScratch("Inhalt\\Unter"));
    world->PutFile(InScratch("Inhalt\\Unter\\tief.txt"), "x");
    EXPECT_THAT(system.FolderContents(InScratch("Inhalt")),
                UnorderedElementsAre("Datei.TXT", "\xC4rger.txt", "Unter"));
    EXPECT_THAT(system.FolderContents(InScratch("inhalt\\")),
                UnorderedElementsAre("Datei.TXT", "\xC4rger.txt", "Unter"));
    EXPECT_TRUE(system.FolderContents(InScratch("Fehlt")).empty());
    EXPECT_TRUE(system.FolderContents(InScratch("Inhalt\\Datei.TXT")).empty());
}

TEST_F(PlatformContract, ExistsChecksTellFilesFromFolders) {
    world->PutFile(InScratch("Ordner\\Datei.txt"), "x");
    world->PutFile(InScratch("\xC4rger.txt"), "x");
    const struct {
        const char* path;
        bool file, folder;
    } cases[] = {
        {"Ordner\\Datei.txt", true, false},
        {"ORDNER\\datei.TXT", true, false},
        {"\xE4rger.txt", true, false},
        {"Ordner", false, true},
        {"Ordner\\", false, true},
        {"ordner", false, true},
        {"Fehlt", false, false},
        {"Fehlt\\", false, false},
        {"Ordner\\Datei.txt\\", false, false}, // a file is never named as a folder
        {"Ordner\\Fehlt.txt", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(system.FileExists(InScratch(c.path)), c.file);
        EXPECT_EQ(system.FolderExists(InScratch(c.path)), c.folder);
    }
}

TEST_F(PlatformContract, ReadsAWholeFileByteForByte) {
    static constexpr char kBytes[] = "Zeile\r\nzwei\nLizenz \xE4\x80\x9F\0nach der Null\r";
    const std::string bytes(kBytes, sizeof kBytes - 1);
    world->PutFile(InScratch("Lizenz.txt"), bytes);
    world->PutFile(InScratch("Leer.txt"), "");
    world->PutFolder(InScratch("Ordner"));
    EXPECT_EQ(system.ReadWholeFile(InScratch("LIZENZ.TXT")), bytes);
    EXPECT_EQ(system.ReadWholeFile(InScratch("Leer.txt")), "");
    EXPECT_FALSE(system.ReadWholeFile(InScratch("Fehlt.txt")));
    EXPECT_FALSE(system.ReadWholeFile(InScratch("Ordner")));
    EXPECT_FALSE(system.ReadWholeFile(InScratch("Lizenz.txt\\")));
}

TEST_F(PlatformContract, FileSizesAreThoseOfFilesOnly) {
    world->PutFile(InScratch("Leer.txt"), "");
    world->PutFile(InScratch("Gr\xF6\xDF"
                             "e.bin"),
                   std::string(70000, '\x80'));
    world->PutFolder(InScratch("Ordner"));
    EXPECT_EQ(system.FileSize(InScratch("Leer.txt")), 0u);
    EXPECT_EQ(system.FileSize(InScratch("GR\xD6\xDF"
                                        "E.BIN")),
              70000u);
    EXPECT_FALSE(system.FileSize(InScratch("Fehlt.txt")));
    EXPECT_FALSE(system.FileSize(InScratch("Ordner")));
}

TEST_F(PlatformContract, TodayIsTheLocalDate) {
    const platform::Date before = world->Today();
    const platform::Date today = system.Today();
    const platform::Date after = world->Today();
    // Across midnight either day is right.
    EXPECT_TRUE(today == before || today == after)
        << today.year << '-' << today.month << '-' << today.day << ", expected " << before.year
        << '-' << before.month << '-' << before.day;
}

TEST_F(PlatformContract, ListsDrivesAndSubfolders) {
    const auto drives = system.Drives();
    EXPECT_NE(std::find(drives.begin(), drives.end(), "C:\\"), drives.end());

    world->PutFolder(InScratch("Baum\\Eins\\Tiefer"));
    world->PutFolder(InScratch("Baum\\zwei"));
    world->PutFile(InScratch("Baum\\Datei.txt"), "x");
    EXPECT_THAT(system.Subfolders(InScratch("Baum")), UnorderedElementsAre("Eins", "zwei"));
    EXPECT_THAT(system.Subfolders(InScratch("baum\\")), UnorderedElementsAre("Eins", "zwei"));
    EXPECT_TRUE(system.Subfolders(InScratch("Baum\\zwei")).empty());
    EXPECT_TRUE(system.Subfolders(InScratch("Fehlt")).empty());
    // The folder tree starts at a drive root; the scratch folders hang below C:\.
    EXPECT_THAT(system.Subfolders("C:\\"), Contains("installer-tests"));
}

// --- shell links ---------------------------------------------------------------------

TEST_F(PlatformContract, ASavedShellLinkKeepsWhatWasSet) {
    const std::string target = InScratch("Zandorik\\Zandorik.exe");
    world->PutFile(target, "MZ");
    const std::string file = InScratch("Verkn\xFC"
                                       "pfung.lnk");

    auto link = system.CreateShellLink();
    link->SetPath(target);
    link->SetArguments("-start \"mit Leerzeichen\"");
    link->SetWorkingDirectory(InScratch("Zandorik"));
    link->SetShowCommand(2);
    link->Save(file);

    const auto saved = world->LinkAt(file);
    ASSERT_TRUE(saved.has_value()) << "no link was saved";
    EXPECT_EQ(saved->path, target);
    EXPECT_EQ(saved->arguments, "-start \"mit Leerzeichen\"");
    EXPECT_EQ(saved->workingDirectory, InScratch("Zandorik"));
    EXPECT_EQ(saved->showCommand, 2);
    EXPECT_EQ(world->StoredName(file), "Verkn\xFC"
                                       "pfung.lnk");
}

TEST_F(PlatformContract, ASecondSaveUnderTheSameNameReplacesTheFirst) {
    world->PutFile(InScratch("Eins.exe"), "MZ");
    world->PutFile(InScratch("Zwei.exe"), "MZ");
    const std::string file = InScratch("Start.lnk");
    {
        auto first = system.CreateShellLink();
        first->SetPath(InScratch("Eins.exe"));
        first->SetArguments("eins");
        first->SetShowCommand(2);
        first->Save(file);
    }
    auto second = system.CreateShellLink();
    second->SetPath(InScratch("Zwei.exe"));
    second->Save(file);

    const auto saved = world->LinkAt(file);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->path, InScratch("Zwei.exe"));
    EXPECT_EQ(saved->arguments, "");
    EXPECT_EQ(saved->showCommand, 1); // the default, normal window
    EXPECT_EQ(saved->workingDirectory, "");
}

TEST_F(PlatformContract, ALinkToAMissingTargetKeepsItsPath) {
    const std::string target = InScratch("Noch nicht da\\Zandorik.exe");
    auto link = system.CreateShellLink();
    link->SetPath(target);
    link->Save(InScratch("Fehlt.lnk"));
    const auto saved = world->LinkAt(InScratch("Fehlt.lnk"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->path, target);
}

TEST_F(PlatformContract, SavingALinkIntoAMissingFolderFailsSilently) {
    auto link = system.CreateShellLink();
    link->SetPath(InScratch("Ziel.exe"));
    EXPECT_NO_THROW(link->Save(InScratch("Fehlt\\Start.lnk")));
    EXPECT_FALSE(world->LinkAt(InScratch("Fehlt\\Start.lnk")));
    EXPECT_FALSE(world->StoredName(InScratch("Fehlt")));
}

} // namespace
} // namespace installer::testing

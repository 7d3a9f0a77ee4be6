// Faults the real Install.exe meets on a machine: a full drive, a target another
// program holds open, a source that vanishes during the run, a registry entry of the
// wrong type, unusual installation paths and a second installation. Each is reported
// with its message, and nothing the program does not own is lost.

#include "tests/e2e/driver/dll_override.h"
#include "tests/e2e/package.h"
#include "tests/support/expected.h"
#include "ui/control_ids.h"
#include "ui/toolkit/box_ids.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace installer::e2e {
namespace {

namespace ids = ui::ids;
namespace expected = testing::expected;
using Root = platform::RegistryRoot;

// A file entry of the manifest: its name and its folder token.
struct Entry {
    std::string name;
    std::string folder;
};

// A manifest with this installation path and these files, without shortcuts.
std::string Manifest(std::string_view path, const std::vector<Entry>& files) {
    std::string text =
        "[Produktinformationen]\r\nPfad=" + std::string(path) + "\r\n[Installationsdateien]\r\n";
    char letter = 'a';
    for (const Entry& file : files) {
        text += std::string(1, letter) + "=" + file.name + "\r\n";
        text += std::string(1, letter) + "a=" + file.folder + "\r\n";
        ++letter;
    }
    return text;
}

class Faults : public ::testing::Test {
protected:
    Faults() : world(testing::MakeWorld(CurrentTestName())), scratch(world->Scratch()) {}

    void Start(std::string_view manifest) {
        program.reset();
        package.reset(); // restores the shell folders before the next one saves them
        package = std::make_unique<Package>(*world, manifest);
        StartAgain();
    }
    // The same package once more.
    void StartAgain() {
        program = package->StartAgreed();
        main = program->WaitWindow(kMainCaption);
    }

    void PutSource(const std::string& name, std::string_view content) {
        world->PutFile(package->Folder() + name, content);
    }
    std::string Source(const std::string& name) const { return package->Folder() + name; }

    // The next box's text, after it was answered with `button`.
    std::string AnswerBox(int button = IDOK) {
        HWND box = program->WaitBox();
        std::string text = Text(Item(box, ids::kBoxText));
        Answer(box, button);
        return text;
    }

    std::optional<std::string> EntryPath() {
        return world->RegistryString(Root::LocalMachine, expected::kEntryKey, "Pfad");
    }

    std::unique_ptr<testing::World> world;
    std::string scratch;
    std::unique_ptr<Package> package;
    std::unique_ptr<Program> program;
    HWND main = nullptr;
};

// Content that differs at every position, so that a cut or shifted copy shows.
std::string Content(std::size_t size, char seed) {
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        content[i] = static_cast<char>(seed + i * 7 + i / 251);
    }
    return content;
}

TEST_F(Faults, AFullDriveReportsEachFailedCopyAndLeavesNoPartOfIt) {
    // A 1 MiB drive the test set-up mounts and links; only root may mount.
    const std::string drive = FULL_DRIVE ":\\";
    if (GetFileAttributesA(drive.c_str()) == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "no size-limited drive " << drive
                     << ": mounting a tmpfs needs root (see wine/full-drive.log)";
    }
    const std::string target = drive + "Ziel\\";
    RemoveTree(target);
    // 300 KiB fits; 800 KiB does not; 200 KiB fits only when nothing of the failed
    // copy is left; 600 KiB does not fit either.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"Eins.dat", Content(300 * 1024, 'a')},
        {"Gross.dat", Content(800 * 1024, 'b')},
        {"Zwei.dat", Content(200 * 1024, 'c')},
        {"Riesig.dat", Content(600 * 1024, 'd')},
    };
    std::vector<Entry> entries;
    for (const auto& [name, content] : files) {
        entries.push_back({name, ""});
    }
    entries.push_back({"Install.ini", "{installdir}"});
    Start(Manifest(target.substr(0, target.size() - 1), entries));
    for (const auto& [name, content] : files) {
        PutSource(name, content);
    }

    Press(Item(main, ids::kInstallButton));
    EXPECT_EQ(AnswerBox(), expected::CopyFailed(Source("Gross.dat"), target + "Gross.dat"));
    EXPECT_EQ(AnswerBox(), expected::CopyFailed(Source("Riesig.dat"), target + "Riesig.dat"));
    EXPECT_EQ(AnswerBox(), expected::kInstallFarewell);
    EXPECT_EQ(program->WaitExit(), 0u);

    EXPECT_EQ(EntryPath(), target);
    EXPECT_EQ(world->FileContent(target + "Eins.dat"), files[0].second);
    EXPECT_EQ(world->FileContent(target + "Zwei.dat"), files[2].second);
    EXPECT_EQ(world->FileContent(target + "Install.ini"),
              world->FileContent(Source("Install.ini")));
    for (const char* failed : {"Gross.dat", "Riesig.dat"}) {
        EXPECT_EQ(GetFileAttributesA((target + failed).c_str()), INVALID_FILE_ATTRIBUTES)
            << failed << ": a truncated copy was left behind";
    }
    program.reset();
    package.reset();
    RemoveTree(target);
}

TEST_F(Faults, ATargetHeldOpenByAnotherProgramIsReportedAndKeptWhole) {
    const std::string target = scratch + "Ziel\\";
    world->PutFile(target + "Tool.exe", "alte Fassung");
    Start(Manifest(target.substr(0, target.size() - 1), {{"Tool.exe", ""}, {"Liesmich.txt", ""}}));
    PutSource("Tool.exe", "neue Fassung");
    PutSource("Liesmich.txt", "Lies mich");
    // Opened without sharing, as a running program or a virus scanner holds it.
    platform::win32::UniqueFile held(CreateFileA((target + "Tool.exe").c_str(), GENERIC_READ, 0,
                                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                                 nullptr));
    ASSERT_TRUE(held);

    Press(Item(main, ids::kInstallButton));
    EXPECT_EQ(AnswerBox(IDYES), expected::OverwriteQuestion(target + "Tool.exe"));
    EXPECT_EQ(AnswerBox(), expected::CopyFailed(Source("Tool.exe"), target + "Tool.exe"));
    EXPECT_EQ(AnswerBox(), expected::kInstallFarewell);
    EXPECT_EQ(program->WaitExit(), 0u);
    held.reset();

    EXPECT_EQ(world->FileContent(target + "Tool.exe"), "alte Fassung");
    EXPECT_EQ(world->FileContent(target + "Liesmich.txt"), "Lies mich");
}

TEST_F(Faults, AReadOnlyFileOfAnEarlierInstallationIsReplacedOnYesAndKeptOnNo) {
    const std::string target = scratch + "Ziel\\";
    world->PutFile(target + "Tool.exe", "alte Fassung");
    world->PutFile(target + "Liesmich.txt", "alt");
    world->SetReadOnly(target + "Tool.exe");
    world->SetReadOnly(target + "Liesmich.txt");
    Start(Manifest(target.substr(0, target.size() - 1), {{"Tool.exe", ""}, {"Liesmich.txt", ""}}));
    PutSource("Tool.exe", "neue Fassung");
    PutSource("Liesmich.txt", "Lies mich");

    Press(Item(main, ids::kInstallButton));
    EXPECT_EQ(AnswerBox(IDYES), expected::OverwriteQuestion(target + "Tool.exe"));
    EXPECT_EQ(AnswerBox(IDNO), expected::OverwriteQuestion(target + "Liesmich.txt"));
    EXPECT_EQ(AnswerBox(), expected::kInstallFarewell);
    EXPECT_EQ(program->WaitExit(), 0u);

    EXPECT_EQ(world->FileContent(target + "Tool.exe"), "neue Fassung");
    EXPECT_FALSE(world->IsReadOnly(target + "Tool.exe"));
    EXPECT_EQ(world->FileContent(target + "Liesmich.txt"), "alt");
    EXPECT_TRUE(world->IsReadOnly(target + "Liesmich.txt"));
}

TEST_F(Faults, ASourceThatVanishesDuringTheRunIsReportedAndTheRunGoesOn) {
    const std::string target = scratch + "Ziel\\";
    world->PutFile(target + "Eins.txt", "alt");
    Start(Manifest(target.substr(0, target.size() - 1),
                   {{"Eins.txt", ""}, {"Zwei.txt", ""}, {"Drei.txt", ""}}));
    PutSource("Eins.txt", "eins");
    PutSource("Zwei.txt", "zwei");
    PutSource("Drei.txt", "drei");

    Press(Item(main, ids::kInstallButton));
    // While the run waits for an answer about the first file, the second one goes.
    HWND question = program->WaitBox();
    EXPECT_EQ(Text(Item(question, ids::kBoxText)),
              expected::OverwriteQuestion(target + "Eins.txt"));
    ASSERT_TRUE(DeleteFileA(Source("Zwei.txt").c_str()));
    Answer(question, IDYES);
    EXPECT_EQ(AnswerBox(), expected::CopyFailed(Source("Zwei.txt"), target + "Zwei.txt"));
    EXPECT_EQ(AnswerBox(), expected::kInstallFarewell);
    EXPECT_EQ(program->WaitExit(), 0u);

    EXPECT_EQ(world->FileContent(target + "Eins.txt"), "eins");
    EXPECT_FALSE(world->FileContent(target + "Zwei.txt"));
    EXPECT_EQ(world->FileContent(target + "Drei.txt"), "drei");
}

TEST_F(Faults, AnEntryPathOfTheWrongTypeIsShownAndNothingIsDeleted) {
    const std::string target = scratch + "Ziel\\";
    const std::string manifest =
        Manifest(target.substr(0, target.size() - 1), {{"Tool.exe", ""}, {"Install.ini", ""}});
    Start(manifest);
    PutSource("Tool.exe", "Werkzeug");
    Press(Item(main, ids::kInstallButton));
    EXPECT_EQ(AnswerBox(), expected::kInstallFarewell);
    EXPECT_EQ(program->WaitExit(), 0u);
    // Another program changed the entry's path into a number.
    world->PutRegistryDword(Root::LocalMachine, expected::kEntryKey, "Pfad", 1);

    // Start-up raises when it reads the entry, and the uninstall run raises again at
    // its first read, before anything is deleted. Each shows the error box; then the
    // main window is left, and the user can only leave: nothing in it installs.
    program = package->Start({"-uninstall"});
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        HWND box = program->WaitBox();
        EXPECT_EQ(Text(box), kTitle);
        EXPECT_EQ(Text(Item(box, ids::kBoxText)), "Ung\xFC"
                                                  "ltiger Datentyp f\xFC"
                                                  "r 'Pfad'.");
        Answer(box, IDOK);
    }
    main = program->WaitWindow(kMainCaption);
    WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, "the main window");
    for (const int id :
         {ids::kInstallButton, ids::kSearchButton, ids::kPathEdit, ids::kDesktopBox,
          ids::kQuickLaunchBox, ids::kStartMenuLabel, ids::kDesktopLabel, ids::kQuickLaunchLabel}) {
        EXPECT_FALSE(IsWindowEnabled(Item(main, id))) << "control " << id;
    }
    Press(Item(main, ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);

    EXPECT_TRUE(world->RegistryKeyExists(Root::LocalMachine, expected::kEntryKey));
    EXPECT_EQ(world->FileContent(target + "Tool.exe"), "Werkzeug");
    EXPECT_EQ(world->FileContent(target + "Install.ini"), manifest);
}

// The path's bytes go unchanged into the registry entry and into every file name, and
// the uninstall finds them again there.
TEST_F(Faults, UnusualInstallationPathsKeepTheirExactBytes) {
    // 250 characters; a file name of up to 8 characters still fits into MAX_PATH.
    const std::string longPath = scratch + std::string(250 - scratch.size(), 'L');
    const std::string umlauts = scratch + "Gr\xF6\xDF"
                                          "e \xE4\xF6\xFC\xDF\xE9 M\xFC"
                                          "ller";
    for (const std::string& path : {longPath, umlauts}) {
        SCOPED_TRACE(path.size());
        const std::string target = path + "\\";
        const bool roomForMore = target.size() < 230;
        std::vector<Entry> entries = {{"a.txt", ""}};
        if (roomForMore) {
            entries.push_back({"B\xFC"
                               "ro.txt",
                               "D\xF6kumente\\"});
            entries.push_back({"Install.ini", "{installdir}"});
        }
        Start(Manifest("C:\\Woanders", entries));
        PutSource("a.txt", "eins");
        PutSource("B\xFC"
                  "ro.txt",
                  "B\xFC"
                  "ro");
        // Typed as a person would; the manifest's path is replaced.
        Type(Item(main, ids::kPathEdit), path);
        Press(Item(main, ids::kInstallButton));
        EXPECT_EQ(AnswerBox(), expected::kInstallFarewell);
        EXPECT_EQ(program->WaitExit(), 0u);

        EXPECT_EQ(EntryPath(), target);
        EXPECT_EQ(world->StoredName(path), path.substr(scratch.size()));
        EXPECT_EQ(world->FileContent(target + "a.txt"), "eins");
        if (!roomForMore) {
            continue;
        }
        EXPECT_EQ(world->FileContent(target + "d\xF6kumente\\B\xFC"
                                              "ro.txt"),
                  "B\xFC"
                  "ro");
        EXPECT_EQ(world->StoredName(target + "d\xF6kumente"), "d\xF6kumente");

        // The uninstall reads the same bytes back from the entry, and finds the
        // subfolder a file entry created by them too: it goes, and with it the folder.
        program = package->Start({"-uninstall"});
        EXPECT_EQ(AnswerBox(), expected::kUninstallFarewell);
        EXPECT_EQ(program->WaitExit(), 0u);
        EXPECT_FALSE(world->RegistryKeyExists(Root::LocalMachine, expected::kEntryKey));
        EXPECT_FALSE(world->FileContent(target + "a.txt"));
        EXPECT_FALSE(world->FileContent(target + "d\xF6kumente\\B\xFC"
                                                 "ro.txt"));
        EXPECT_FALSE(world->FileContent(target + "Install.ini"));
        EXPECT_FALSE(world->StoredName(path));
    }
}

TEST_F(Faults, UninstallingASecondInstallationLeavesTheFirstAlone) {
    const std::string first = scratch + "Erste\\";
    const std::string second = scratch + "Zweite\\";
    const std::string manifest =
        Manifest(first.substr(0, first.size() - 1), {{"Tool.exe", ""}, {"Install.ini", ""}});
    Start(manifest);
    PutSource("Tool.exe", "Werkzeug");
    Press(Item(main, ids::kInstallButton));
    EXPECT_EQ(AnswerBox(), expected::kInstallFarewell);
    EXPECT_EQ(program->WaitExit(), 0u);

    StartAgain();
    Type(Item(main, ids::kPathEdit), second.substr(0, second.size() - 1));
    Press(Item(main, ids::kInstallButton));
    EXPECT_EQ(AnswerBox(), expected::kInstallFarewell);
    EXPECT_EQ(program->WaitExit(), 0u);
    EXPECT_EQ(EntryPath(), second);

    program = package->Start({"-uninstall"});
    EXPECT_EQ(AnswerBox(), expected::kUninstallFarewell);
    EXPECT_EQ(program->WaitExit(), 0u);

    EXPECT_FALSE(FolderExists(second));
    EXPECT_EQ(world->FileContent(first + "Tool.exe"), "Werkzeug");
    EXPECT_EQ(world->FileContent(first + "Install.ini"), manifest);
    EXPECT_FALSE(world->RegistryKeyExists(Root::LocalMachine, expected::kEntryKey));
}

TEST_F(Faults, APackageOfReadOnlyFilesInstallsFilesTheUninstallCanRemove) {
    // As on a CD, or unpacked from an archive that keeps the attribute: every file of
    // the package is read-only, the program and the manifest included.
    const std::string target = scratch + "Ziel\\";
    const std::vector<Entry> entries = {
        {"Tool.exe", ""}, {"Liesmich.txt", ""}, {"Install.ini", "{installdir}"}};
    package =
        std::make_unique<Package>(*world, Manifest(target.substr(0, target.size() - 1), entries));
    PutSource("Tool.exe", "Werkzeug");
    PutSource("Liesmich.txt", "Lies mich");
    for (const char* name :
         {"Install.exe", "Install.ini", "Lizenz.txt", "Tool.exe", "Liesmich.txt"}) {
        world->SetReadOnly(Source(name));
    }
    StartAgain();
    Press(Item(main, ids::kInstallButton));
    EXPECT_EQ(AnswerBox(), expected::kInstallFarewell);
    EXPECT_EQ(program->WaitExit(), 0u);
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(world->FileContent(target + entry.name), world->FileContent(Source(entry.name)));
        EXPECT_FALSE(world->IsReadOnly(target + entry.name));
        EXPECT_TRUE(world->IsReadOnly(Source(entry.name))) << "the medium is not ours to change";
    }

    program = package->Start({"-uninstall"});
    EXPECT_EQ(AnswerBox(), expected::kUninstallFarewell);
    EXPECT_EQ(program->WaitExit(), 0u);
    EXPECT_FALSE(FolderExists(target));
    EXPECT_FALSE(world->RegistryKeyExists(Root::LocalMachine, expected::kEntryKey));
}

// The common controls cannot be loaded (Wine told not to): the chooser's tree cannot
// be made, which one box says. "Search..." then stays disabled rather than open a
// chooser without its tree, and the mouse over the window (whose tips need the same
// DLL) shows no further box; the rest of the window still works.
TEST_F(Faults, CommonControlsThatCannotBeLoadedAreSaidOnceAndTheChooserStaysShut) {
    const DllOverride disabled("Install.exe", "comctl32", "");
    Start(Manifest(scratch + "Ziel", {{"Werkzeug.exe", ""}}));
    EXPECT_EQ(AnswerBox(), "Die Systembibliothek comctl32.dll konnte nicht geladen werden.");
    // The box comes while the chooser is made, before the main window learns that
    // there is none to open: a slow machine shows the window enabled a moment earlier.
    WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, "the main window");
    WaitUntil([&] { return !IsWindowEnabled(Item(main, ids::kSearchButton)); },
              "\"Search...\" to be disabled");

    RECT edit{};
    GetWindowRect(Item(main, ids::kPathEdit), &edit);
    for (int step = 0; step < 5; ++step) {
        MoveMouse(POINT{edit.left + 10 + step, edit.top + 5});
        Pause(100ms);
    }
    Pause(500ms);
    for (HWND window : program->Windows()) {
        EXPECT_NE(ClassOf(window), "#32770") << "a further box: " << Text(window);
    }
    EXPECT_FALSE(IsWindowEnabled(Item(main, ids::kSearchButton))) << "it stays disabled";
    Press(Item(main, ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

} // namespace
} // namespace installer::e2e

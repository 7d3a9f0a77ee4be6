// The licence window of the real Install.exe and the uninstall mode that takes its
// place: agreeing, disagreeing, the keys, a licence that cannot be shown, and the
// program started with "-uninstall".

#include "tests/e2e/package.h"
#include "tests/support/expected.h"
#include "ui/control_ids.h"
#include "ui/toolkit/box_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace installer::e2e {
namespace {

namespace ids = ui::ids;
using Root = platform::RegistryRoot;

std::string Manifest(const std::string& scratch) {
    return "[Produktinformationen]\r\n"
           "Pfad=" +
           scratch +
           "Ziel\r\n"
           "[Installationsdateien]\r\n"
           "a=Tool.exe\r\n"
           "b=Install.ini\r\n"
           "[ShortCuts]\r\n"
           "aa=Tool.exe\r\nab=Tool\r\nac=\r\nad={desktop}\r\n";
}

// Whether the program has loaded the DLL `name` (in lower case).
bool HasLoaded(const Program& program, const std::string& name) {
    const auto modules = LoadedModules(program.Process());
    return std::binary_search(modules.begin(), modules.end(), name);
}

class Licence : public ::testing::Test {
protected:
    Licence() : world(testing::MakeWorld(CurrentTestName())), scratch(world->Scratch()) {}

    // Starts the program from a package whose licence file holds `text` (none when
    // null) and waits for the licence window.
    void Start(const char* text) {
        program.reset();
        package.reset(); // restores the shell folders before the next one saves them
        package = std::make_unique<Package>(*world, Manifest(scratch));
        world->PutFile(package->Folder() + "Tool.exe", "Werkzeug");
        if (text == nullptr) {
            DeleteFileA((package->Folder() + "Lizenz.txt").c_str());
        } else {
            world->PutFile(package->Folder() + "Lizenz.txt", text);
        }
        program = package->Start();
    }

    // Starts a test host in place of Install.exe, from a package with the usual
    // manifest and licence.
    void StartHost(const char* host) {
        package = std::make_unique<Package>(*world, Manifest(scratch));
        const std::string path = ProgramFolder() + host;
        if (!CopyFileA(path.c_str(), (package->Folder() + "Install.exe").c_str(), FALSE)) {
            throw DriverError("cannot copy " + path);
        }
        program = package->Start();
    }

    void WaitLicence() {
        licence = program->WaitWindow(kLicenceCaption);
        memo = Item(licence, ids::kLicenceText);
    }

    // Ended with nothing written or copied.
    void ExpectEndedUntouched() {
        EXPECT_EQ(program->WaitExit(), 0u);
        EXPECT_FALSE(world->RegistryKeyExists(Root::LocalMachine, testing::expected::kEntryKey));
        EXPECT_FALSE(world->StoredName(scratch + "Ziel"));
    }

    // Agreed: the licence window has gone and the main window can be used.
    void ExpectAgreed() {
        WaitGone(licence);
        HWND main = program->WaitWindow(kMainCaption);
        WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, "the main window");
        Press(Item(main, ids::kAbortButton));
        ExpectEndedUntouched();
    }

    void PostAltF4(HWND window) {
        constexpr LPARAM kAltDown = LPARAM{1} << 29;
        const auto scan = static_cast<LPARAM>(MapVirtualKeyA(VK_F4, MAPVK_VK_TO_VSC)) << 16;
        PostMessageA(window, WM_SYSKEYDOWN, VK_F4, 1 | scan | kAltDown);
        PostMessageA(window, WM_SYSKEYUP, VK_F4, 1 | scan | kAltDown | (LPARAM{3} << 30));
    }

    std::unique_ptr<testing::World> world;
    std::string scratch;
    std::unique_ptr<Package> package;
    std::unique_ptr<Program> program;
    HWND licence = nullptr;
    HWND memo = nullptr;
};

TEST_F(Licence, ShowsTheTextMaximisedWithTheFocusInTheTextBoxAndDisagreeEndsTheProgram) {
    Start("Erste Zeile\nZweite Zeile\rDritte Zeile\r\nEnde \xA9");
    WaitLicence();
    EXPECT_EQ(Text(memo), "Erste Zeile\r\nZweite Zeile\r\nDritte Zeile\r\nEnde \xA9");
    EXPECT_TRUE(IsZoomed(licence));
    const auto style = GetWindowLongPtrA(licence, GWL_STYLE);
    EXPECT_NE(style & WS_CAPTION, 0);
    EXPECT_EQ(style & WS_SYSMENU, 0) << "no title-bar buttons, no system menu";
    EXPECT_NE(GetWindowLongPtrA(licence, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    EXPECT_EQ(GetWindowLongPtrA(memo, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL | ES_READONLY), 0);
    EXPECT_EQ(Text(Item(licence, ids::kLicenceAgree)), "&Agree with licence");
    EXPECT_EQ(Text(Item(licence, ids::kLicenceDisagree)), "&Disagree");
    EXPECT_EQ(Text(Item(licence, ids::kLicenceMarker)), "");
    WaitUntil([&] { return Focused(licence) == memo; }, "the text box to have the focus");
    // The area opens at its top: the focus on the tall text box does not scroll it.
    // (A message sent to the program's thread returns once the focus change and
    // anything it set off are handled.)
    SendMessageTimeoutA(memo, WM_NULL, 0, 0, SMTO_NORMAL, StretchedMs(kTimeout), nullptr);
    const HWND area = GetParent(memo);
    RECT view{};
    GetClientRect(area, &view);
    MapWindowPoints(area, nullptr, reinterpret_cast<POINT*>(&view), 2);
    RECT place{};
    GetWindowRect(memo, &place);
    EXPECT_EQ(place.top - view.top, 3);
    EXPECT_EQ(place.left - view.left, 2);
    // The main window waits behind it, and owns it: it can never fall behind it.
    const HWND main = program->WaitWindow(kMainCaption);
    EXPECT_FALSE(IsWindowEnabled(main));
    EXPECT_EQ(GetWindow(licence, GW_OWNER), main);
    // Its controls are made behind it once the program is idle (the message above was
    // answered after that), not only when the licence goes: a screen reader finds
    // them while the licence is up.
    EXPECT_TRUE(IsWindowVisible(licence));
    EXPECT_EQ(Text(Item(main, ids::kInstallButton)), "&OK... install it!");
    EXPECT_EQ(Text(Item(main, ids::kPathEdit)), scratch + "Ziel");

    Press(Item(licence, ids::kLicenceDisagree));
    ExpectEndedUntouched();
}

TEST_F(Licence, AgreeLeadsToTheMainWindow) {
    // Beyond the 64 KiB that an edit box holds by default: the box takes it whole.
    std::string longText = "Anfang\r\n";
    while (longText.size() < 100000) {
        longText += "Eine Zeile des Lizenztextes mit \xE4\xF6\xFC\r\n";
    }
    Start(longText.c_str());
    WaitLicence();
    EXPECT_EQ(Text(memo), longText);
    Press(Item(licence, ids::kLicenceAgree));
    // The marker says so, and keeps its 4 x 4 pixels whatever its text.
    const HWND marker = Item(licence, ids::kLicenceMarker);
    WaitUntil([&] { return Text(marker) == "yes"; }, "the marker");
    RECT place{};
    GetWindowRect(marker, &place);
    EXPECT_EQ(place.right - place.left, 4);
    EXPECT_EQ(place.bottom - place.top, 4);
    ExpectAgreed();
}

// The shell and the common controls cost start-up time and memory, and only the
// folder chooser made after the licence needs them: they are loaded then, not
// before. (The tip of the path box loads the common controls when the mouse first
// comes over the main window; the main window's tests show it.)
TEST_F(Licence, TheShellAndTheCommonControlsAreLoadedWhenTheChooserIsMade) {
    Start(kLicenceText);
    WaitLicence();
    EXPECT_FALSE(HasLoaded(*program, "comctl32.dll"));
    EXPECT_FALSE(HasLoaded(*program, "shell32.dll"));
    Press(Item(licence, ids::kLicenceAgree));
    WaitUntil([&] { return HasLoaded(*program, "comctl32.dll"); }, "the common controls");
    WaitUntil([&] { return HasLoaded(*program, "shell32.dll"); }, "the shell");
    ExpectAgreed();
}

// Tab moves the focus to buttons that lie below the visible part; the area follows
// the focus there and back to the text.
TEST_F(Licence, TheFocusedControlIsScrolledIntoView) {
    Start(kLicenceText);
    WaitLicence();
    WaitUntil([&] { return Focused(licence) == memo; }, "the text box's focus");
    const HWND area = GetParent(memo);
    const auto visible = [&](HWND control, bool whole) {
        RECT view{};
        GetClientRect(area, &view);
        MapWindowPoints(area, nullptr, reinterpret_cast<POINT*>(&view), 2);
        RECT place{};
        GetWindowRect(control, &place);
        return place.top >= view.top && place.left >= view.left &&
               (!whole || (place.bottom <= view.bottom && place.right <= view.right));
    };
    EXPECT_TRUE(visible(memo, false));
    EXPECT_FALSE(visible(Item(licence, ids::kLicenceAgree), true));
    for (const int id : {ids::kLicenceAgree, ids::kLicenceDisagree}) {
        SCOPED_TRACE(id);
        PostKey(Focused(licence), VK_TAB);
        const HWND button = Item(licence, id);
        WaitUntil([&] { return Focused(licence) == button; }, "the button's focus");
        WaitUntil([&] { return visible(button, true); }, "the button to be scrolled into view");
    }
    PostKey(Focused(licence), VK_TAB);
    WaitUntil([&] { return Focused(licence) == memo; }, "the text box's focus again");
    WaitUntil([&] { return visible(memo, false); }, "the text's top to be scrolled into view");
    PostAltKey(memo, 'd');
    ExpectEndedUntouched();
}

TEST_F(Licence, KeysAgreeOrDisagreeAlsoWithTheButtonsScrolledAway) {
    enum class Way { AltA, AltD, TabEsc, TabEnter, TabTabEnter };
    const struct {
        const char* name;
        Way way;
        bool agrees;
    } cases[] = {
        {"Alt+A", Way::AltA, true},
        {"Alt+D", Way::AltD, false},
        {"Tab, Esc", Way::TabEsc, false},
        {"Tab, Enter", Way::TabEnter, true},
        {"Tab, Tab, Enter", Way::TabTabEnter, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(kLicenceText);
        WaitLicence();
        WaitUntil([&] { return Focused(licence) == memo; }, "the text box's focus");
        // The buttons lie below the visible part of the scrolling area.
        RECT area{};
        GetWindowRect(GetParent(memo), &area);
        RECT agree{};
        GetWindowRect(Item(licence, ids::kLicenceAgree), &agree);
        EXPECT_GT(agree.top, area.bottom);
        switch (c.way) {
        case Way::AltA:
            PostAltKey(memo, 'a');
            break;
        case Way::AltD:
            PostAltKey(memo, 'd');
            break;
        case Way::TabEsc:
        case Way::TabEnter:
        case Way::TabTabEnter: {
            PostKey(memo, VK_TAB);
            WaitUntil([&] { return Focused(licence) == Item(licence, ids::kLicenceAgree); },
                      "the agree button's focus");
            if (c.way == Way::TabTabEnter) {
                PostKey(Focused(licence), VK_TAB);
                WaitUntil([&] { return Focused(licence) == Item(licence, ids::kLicenceDisagree); },
                          "the disagree button's focus");
            }
            PostKey(Focused(licence), c.way == Way::TabEsc ? VK_ESCAPE : VK_RETURN);
            break;
        }
        }
        if (c.agrees) {
            ExpectAgreed();
        } else {
            ExpectEndedUntouched();
        }
    }
}

TEST_F(Licence, TheTextBoxKeepsEnterAndEscAndCloseRequestsAreRefused) {
    Start("Text");
    WaitLicence();
    WaitUntil([&] { return Focused(licence) == memo; }, "the text box's focus");
    PostKey(memo, VK_ESCAPE);
    PostKey(memo, VK_RETURN);
    WaitUntil([&] { return Text(memo).find("\r\n") != std::string::npos; },
              "Enter to break a line");
    EXPECT_EQ(Text(memo).size(), std::string("Text\r\n").size()) << "Esc typed nothing";
    PostAltF4(memo);
    PostMessageA(licence, WM_CLOSE, 0, 0);
    Pause(300ms);
    EXPECT_TRUE(IsWindowVisible(licence));
    EXPECT_EQ(WaitForSingleObject(program->Process(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    PostAltKey(memo, 'd');
    ExpectEndedUntouched();
}

TEST_F(Licence, ALicenceThatCannotBeShownEndsTheProgramAfterItsErrorBox) {
    const struct {
        const char* name;
        const char* text; // null: no licence file
        std::string error;
    } cases[] = {
        {"missing", nullptr, ""},
        {"with a zero byte", "vor\0nach",
         "Text \xFC"
         "berschreitet Memo-Kapazit\xE4"
         "t."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text == nullptr) {
            Start(nullptr);
        } else {
            program.reset();
            package.reset(); // restores the shell folders before the next one saves them
            package = std::make_unique<Package>(*world, Manifest(scratch));
            world->PutFile(package->Folder() + "Lizenz.txt", std::string_view(c.text, 8));
            program = package->Start();
        }
        const std::string expected = c.text == nullptr ? "Datei " + package->Folder() +
                                                             "Lizenz.txt kann nicht ge\xF6"
                                                             "ffnet werden."
                                                       : c.error;
        HWND box = program->WaitBox();
        EXPECT_EQ(Text(box), kTitle);
        EXPECT_EQ(Text(Item(box, ids::kBoxText)), expected);
        for (HWND window : program->Windows()) {
            EXPECT_NE(Text(window), kLicenceCaption) << "the licence window is never shown";
        }
        Answer(box, IDOK);
        ExpectEndedUntouched();
    }
}

// Reading the licence runs out of memory (a file too large for the process): the
// program says so and ends as after "&Disagree", never showing the licence window.
TEST_F(Licence, ALicenceThatRunsOutOfMemoryEndsTheProgramAfterItsErrorBox) {
    StartHost("out_of_memory_host.exe");
    HWND box = program->WaitBox();
    EXPECT_EQ(Text(box), kTitle);
    EXPECT_EQ(Text(Item(box, ids::kBoxText)), "Nicht gen\xFC"
                                              "gend Arbeitsspeicher.");
    for (HWND window : program->Windows()) {
        EXPECT_NE(Text(window), kLicenceCaption) << "the licence window is never shown";
    }
    Answer(box, IDOK);
    ExpectEndedUntouched();
}

// The licence window cannot record its answer (its marker refuses the text): the
// program goes on only after "&Agree with licence" was recorded, so "&Disagree"
// still ends it with nothing written.
TEST_F(Licence, AnAnswerThatCannotBeRecordedEndsTheProgram) {
    StartHost("refused_marker_host.exe");
    WaitLicence();
    Press(Item(licence, ids::kLicenceDisagree));
    ExpectEndedUntouched();
}

// "&Agree with licence" was pressed, but reading the answer back runs out of memory:
// the program cannot know that the user agreed, says so and ends as after
// "&Disagree".
TEST_F(Licence, AnAnswerThatCannotBeReadEndsTheProgramAfterItsErrorBox) {
    StartHost("unreadable_marker_host.exe");
    WaitLicence();
    Press(Item(licence, ids::kLicenceAgree));
    HWND box = program->WaitBox();
    EXPECT_EQ(Text(Item(box, ids::kBoxText)), "Nicht gen\xFC"
                                              "gend Arbeitsspeicher.");
    Answer(box, IDOK);
    ExpectEndedUntouched();
}

TEST_F(Licence, UninstallModeShowsNoLicenceAndRemovesTheInstallation) {
    const std::string target = scratch + "Ziel\\";
    const struct {
        std::vector<std::string> arguments;
        bool uninstalls;
    } cases[] = {
        {{"-uninstall"}, true},
        {{"-UnInstall"}, true},
        {{"-UNINSTALL", "x"}, true},
        {{"x", "-uninstall"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        // An installation from the window, and a file the user added.
        Start(kLicenceText);
        WaitLicence();
        Press(Item(licence, ids::kLicenceAgree));
        HWND main = program->WaitWindow(kMainCaption);
        Press(Item(main, ids::kInstallButton));
        for (const char* expected : {"FileLink", testing::expected::kInstallFarewell}) {
            HWND box = program->WaitBox();
            EXPECT_EQ(Text(Item(box, ids::kBoxText)), expected);
            Answer(box, IDOK);
        }
        EXPECT_EQ(program->WaitExit(), 0u);
        world->PutFile(target + "Notiz.txt", "meine");

        program = package->Start(c.arguments);
        if (!c.uninstalls) {
            WaitLicence();
            Press(Item(licence, ids::kLicenceDisagree));
            EXPECT_EQ(program->WaitExit(), 0u);
            EXPECT_TRUE(world->FileContent(target + "Tool.exe"));
            continue;
        }
        for (const std::string& expected : {testing::expected::FolderKept(target),
                                            std::string(testing::expected::kUninstallFarewell)}) {
            HWND box = program->WaitBox();
            EXPECT_EQ(Text(Item(box, ids::kBoxText)), expected);
            for (HWND window : program->Windows()) {
                EXPECT_NE(Text(window), kLicenceCaption);
            }
            Answer(box, IDOK);
        }
        EXPECT_EQ(program->WaitExit(), 0u);
        EXPECT_FALSE(world->RegistryKeyExists(Root::LocalMachine, testing::expected::kEntryKey));
        EXPECT_FALSE(world->FileContent(target + "Tool.exe"));
        EXPECT_FALSE(world->FileContent(target + "Install.ini"));
        EXPECT_FALSE(world->FileContent(package->Desktop() + "Tool.lnk"));
        EXPECT_FALSE(world->StoredName(package->Programs() + "Zandorik"));
        EXPECT_EQ(world->FileContent(target + "Notiz.txt"), "meine");
        DeleteFileA((target + "Notiz.txt").c_str());
        RemoveDirectoryA(target.c_str());
    }
}

} // namespace
} // namespace installer::e2e

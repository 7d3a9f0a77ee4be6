// The folder chooser, driven in the running program: the main window's "Search..."
// opens it at the default path, the user clicks entries, creates folders and
// closes it; the main window's path box then shows ChosenPath.

#include "tests/e2e/package.h"
#include "tests/support/folder_rights.h"
#include "ui/control_ids.h"
#include "ui/toolkit/box_ids.h"

#include <gtest/gtest.h>

#include <memory>

namespace installer::e2e {
namespace {

namespace ids = ui::ids;

constexpr char kCaption[] = "Please choose an installation path:";

std::vector<std::string> Components(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = std::min(path.find('\\', start), path.size());
        if (end > start) {
            parts.emplace_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

class FolderChooser : public ::testing::Test {
protected:
    // The folders to choose from lie apart from the package and its shell folders.
    FolderChooser()
        : world(testing::MakeWorld(CurrentTestName())), scratch(world->Scratch() + "Baum\\") {
        world->PutFolder(scratch + "Ziel\\Unter");
        world->PutFolder(scratch + "Andere\\Tief");
        world->PutFolder(scratch + "Beiseite\\Tief");
    }

    // Starts the program with `path` as the manifest's default path, so that the
    // chooser opens its tree there, and shows the chooser with "Search...".
    void Open(const std::string& path) {
        program.reset();
        package.reset();
        package =
            std::make_unique<Package>(*world, "[Produktinformationen]\r\nPfad=" + path + "\r\n");
        program = package->StartAgreed();
        main = program->WaitWindow(kMainCaption);
        Search();
    }

    void Search() {
        Press(Item(main, ids::kSearchButton));
        WaitShown();
    }

    void WaitShown() {
        form = program->WaitWindow(kCaption);
        tree = std::make_unique<RemoteTree>(*program, Item(form, ids::kFolderTree));
    }

    // The tree entry of a folder below the scratch folder (already shown in the tree).
    HTREEITEM Entry(std::string_view relative) const {
        auto parts = Components(scratch);
        for (auto& part : Components(relative)) {
            parts.push_back(part);
        }
        return tree->Open(parts);
    }

    // The chooser has closed: the path box shows ChosenPath. Then the chooser is
    // shown again with "Search..." (`more`) or the program is ended with "&Abort".
    std::string ChosenPath(bool more = false) {
        WaitGone(form);
        WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, "the main window");
        std::string chosen = Text(Item(main, ids::kPathEdit));
        if (more) {
            Search();
        } else {
            Press(Item(main, ids::kAbortButton));
            EXPECT_EQ(program->WaitExit(), 0u);
        }
        return chosen;
    }

    std::string InstallInThePath(bool more = false) {
        Press(Item(form, ids::kFolderInstall));
        return ChosenPath(more);
    }

    // "&Create new folder" with `name` typed into the input dialog, which opens empty.
    void CreateFolder(std::string_view name) {
        Press(Item(form, ids::kFolderCreate));
        HWND input = program->WaitBox();
        EXPECT_EQ(Text(input), "Verzeichnis erstellen");
        EXPECT_EQ(Text(Item(input, ids::kInputPrompt)), "Name:");
        EXPECT_EQ(Text(Item(input, ids::kInputEdit)), "");
        Type(Item(input, ids::kInputEdit), name);
        Answer(input, IDOK);
    }

    // The information box a failed creation shows.
    void ExpectFailureMessage(const std::string& path) {
        HWND box = program->WaitBox();
        EXPECT_EQ(Text(box), kTitle);
        EXPECT_EQ(Text(Item(box, ids::kBoxText)), "Konnte " + path + " nicht erstellen!");
        Answer(box, IDOK);
    }

    // Waits until the highlighted entry is `text`. The program may be filling the tree
    // anew meanwhile, so an entry that is gone between two reads counts as "not yet".
    void WaitHighlighted(const std::string& text) {
        WaitUntil(
            [&] {
                HTREEITEM selected = tree->Selection();
                try {
                    return selected != nullptr && tree->ItemText(selected) == text;
                } catch (const DriverError&) {
                    return false;
                }
            },
            "\"" + text + "\" to be highlighted");
    }

    std::unique_ptr<testing::World> world;
    std::string scratch;
    std::unique_ptr<Package> package;
    std::unique_ptr<Program> program;
    HWND main = nullptr;
    HWND form = nullptr;
    std::unique_ptr<RemoteTree> tree;
};

TEST_F(FolderChooser, OpensAtAnExistingPathWithThatFolderSelectedAndNothingListedAhead) {
    // Matched without regard to case; SelectedPath then carries the folder's own case.
    Open(scratch + "ZIEL");
    EXPECT_EQ(Text(Item(form, ids::kFolderInstall)), "&Install in the path");
    EXPECT_EQ(Text(Item(form, ids::kFolderCreate)), "&Create new folder");
    RECT client{};
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, 266);
    EXPECT_EQ(client.bottom, 337);
    RECT frame{};
    GetWindowRect(form, &frame);
    EXPECT_EQ(frame.left, 300);
    EXPECT_EQ(frame.top, 236);

    HTREEITEM selected = tree->Selection();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(tree->ItemText(selected), "Ziel");
    EXPECT_TRUE(tree->Expanded(selected));
    EXPECT_EQ(tree->ChildTexts(selected), (std::vector<std::string>{"Unter"}));
    EXPECT_EQ(tree->ItemText(tree->Top()), "Drives");

    // Beside the path, folders are shown but not read: their children are unknown.
    HTREEITEM scratchEntry = TreeView_GetParent(Item(form, ids::kFolderTree), selected);
    EXPECT_EQ(tree->ChildTexts(scratchEntry),
              (std::vector<std::string>{"Andere", "Beiseite", "Ziel"}));
    EXPECT_TRUE(tree->Children(tree->Child(scratchEntry, "Andere")).empty());
    for (HTREEITEM drive : tree->Children(tree->Top())) {
        if (tree->ItemText(drive) != "C:") {
            EXPECT_TRUE(tree->Children(drive).empty()) << tree->ItemText(drive);
        }
    }

    PressCloseButton(form);
    EXPECT_EQ(ChosenPath(), scratch + "Ziel\\");
}

TEST_F(FolderChooser, IsOwnedByTheMainWindowAndStaysAboveIt) {
    // Owned, it cannot end up behind the main window it disabled.
    Open(scratch + "Ziel");
    EXPECT_EQ(GetWindow(form, GW_OWNER), main);
    PressCloseButton(form);
    EXPECT_EQ(ChosenPath(), scratch + "Ziel\\");
}

TEST_F(FolderChooser, SortsNamesAsTheSystemDoes) {
    for (const char* name : {"Zebra", "apfelbaum",
                             "\xC4"
                             "pfel",
                             "\xDC"
                             "bersicht"}) {
        world->PutFolder(scratch + "Sortiert\\" + name);
    }
    Open(scratch + "Sortiert");
    EXPECT_EQ(tree->ChildTexts(tree->Selection()), (std::vector<std::string>{"\xC4"
                                                                             "pfel",
                                                                             "apfelbaum",
                                                                             "\xDC"
                                                                             "bersicht",
                                                                             "Zebra"}));
    PressCloseButton(form);
    EXPECT_EQ(ChosenPath(), scratch + "Sortiert\\");
}

TEST_F(FolderChooser, AltF4InTheTreeClosesItAsTheCloseButtonDoes) {
    Open(scratch + "Ziel");
    tree->ClickName(Entry("Andere"));
    HWND treeWindow = Item(form, ids::kFolderTree);
    WaitUntil([&] { return Focused(form) == treeWindow; }, "the tree to have the focus");
    constexpr LPARAM kAltDown = LPARAM{1} << 29;
    const auto scan = static_cast<LPARAM>(MapVirtualKeyA(VK_F4, MAPVK_VK_TO_VSC)) << 16;
    PostMessageA(treeWindow, WM_SYSKEYDOWN, VK_F4, 1 | scan | kAltDown);
    PostMessageA(treeWindow, WM_SYSKEYUP, VK_F4, 1 | scan | kAltDown | (LPARAM{3} << 30));
    EXPECT_EQ(ChosenPath(), scratch + "Ziel\\");
}

// Calls SetErrorMode(mode) inside the program, on a thread of its own, and returns
// the mode it replaced. SetErrorMode has the shape of a thread's start routine, and
// kernel32 lies at the same address in every process of the prefix.
UINT SwapErrorMode(const Program& program, UINT mode) {
    auto* swap = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetErrorMode")));
    platform::win32::UniqueKernelHandle thread(
        CreateRemoteThread(program.Process(), nullptr, 0, swap,
                           reinterpret_cast<void*>(static_cast<UINT_PTR>(mode)), 0, nullptr));
    if (!thread || WaitForSingleObject(thread.get(), StretchedMs(5s)) != WAIT_OBJECT_0) {
        throw DriverError("cannot reach the program's error mode");
    }
    DWORD previous = 0;
    GetExitCodeThread(thread.get(), &previous);
    return previous;
}

TEST_F(FolderChooser, TurnsOffTheSystemBoxesForDrivesWithoutMedia) {
    // The tree lists every drive; an empty removable drive or a lost network drive
    // must then simply show nothing.
    Open(scratch + "Ziel");
    const UINT mode = SwapErrorMode(*program, 0);
    SwapErrorMode(*program, mode);
    EXPECT_EQ(mode & (SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX),
              static_cast<UINT>(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
    PressCloseButton(form);
    EXPECT_EQ(ChosenPath(), scratch + "Ziel\\");
}

TEST_F(FolderChooser, AtAMissingPathKeepsTheInitialValueAndHighlightsNothing) {
    Open(scratch + "Fehlt");
    EXPECT_EQ(tree->Selection(), nullptr);
    EXPECT_FALSE(tree->Expanded(tree->Top()));
    PressCloseButton(form);
    EXPECT_EQ(ChosenPath(), "C:\\");
}

TEST_F(FolderChooser, AClickOnAnEntrySelectsItsPathWithoutABackslash) {
    struct Case {
        std::vector<std::string> entry; // from the top entry
        std::string chosen;
    } cases[] = {
        {{"C:"}, "C:\\"},
        {{}, "Drives"},
        {Components(scratch + "Andere"), scratch + "Andere"},
        {Components(scratch + "Andere\\Tief"), scratch + "Andere\\Tief"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        Open(scratch + "Ziel");
        tree->ClickName(tree->Open(c.entry));
        EXPECT_EQ(InstallInThePath(), c.chosen);
    }
}

TEST_F(FolderChooser, OnlyAClickOnTheIconOrTheNameSelects) {
    enum class Effect { Highlights, Expands, Nothing };
    struct Case {
        const char* where;
        UINT part;
        Effect effect; // what shows that the click has been handled
    } cases[] = {
        {"icon", TVHT_ONITEMICON, Effect::Highlights},
        {"name", TVHT_ONITEMLABEL, Effect::Highlights},
        {"expand button", TVHT_ONITEMBUTTON, Effect::Expands},
        {"right of the name", TVHT_ONITEMRIGHT, Effect::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Open(scratch + "Ziel");
        HTREEITEM andere = Entry("Andere");
        tree->Click(tree->PointOn(andere, c.part));
        switch (c.effect) {
        case Effect::Highlights:
            WaitUntil([&] { return tree->Selection() == andere; }, "the highlight");
            break;
        case Effect::Expands:
            WaitUntil([&] { return tree->Expanded(andere); }, "the expansion");
            break;
        case Effect::Nothing:
            Pause(200ms);
            break;
        }
        EXPECT_EQ(InstallInThePath(),
                  c.effect == Effect::Highlights ? scratch + "Andere" : scratch + "Ziel\\");
    }
}

TEST_F(FolderChooser, ArrowKeysMoveTheHighlightOnlyAndEnterSelects) {
    Open(scratch + "Ziel");
    HWND treeWindow = Item(form, ids::kFolderTree);
    HTREEITEM ziel = tree->Selection();
    // "Beiseite" was never expanded, so it is the entry above "Ziel".
    PostKey(treeWindow, VK_UP);
    WaitUntil([&] { return tree->Selection() != ziel; }, "the highlight to move up");
    EXPECT_EQ(tree->ItemText(tree->Selection()), "Beiseite");
    EXPECT_EQ(InstallInThePath(), scratch + "Ziel\\");

    Open(scratch + "Ziel");
    treeWindow = Item(form, ids::kFolderTree);
    ziel = tree->Selection();
    PostKey(treeWindow, VK_UP);
    WaitUntil([&] { return tree->Selection() != ziel; }, "the highlight to move up");
    HTREEITEM beiseite = tree->Selection();
    PostKey(treeWindow, VK_RETURN);
    // The button's click is sent, and a program takes sent messages before posted
    // ones: a pause could let it overtake a slow program's Enter. Keys are handled in
    // order, so once the next one has moved the highlight, Enter has been handled.
    PostKey(treeWindow, VK_DOWN);
    WaitUntil([&] { return tree->Selection() != beiseite; }, "the highlight to move down");
    // Enter stays in the tree: the chooser is still open.
    EXPECT_TRUE(IsWindowVisible(form));
    EXPECT_EQ(InstallInThePath(), scratch + "Beiseite");
}

TEST_F(FolderChooser, TheAsteriskKeyExpandsNothing) {
    Open(scratch + "Ziel");
    HWND treeWindow = Item(form, ids::kFolderTree);
    HTREEITEM ziel = tree->Selection();
    HTREEITEM above = TreeView_GetPrevSibling(treeWindow, ziel); // "Beiseite"
    PostKey(treeWindow, VK_UP);
    WaitUntil([&] { return tree->Selection() == above; }, "the highlight to move up");
    PostKey(treeWindow, VK_MULTIPLY);
    // Keys are handled in order: once the next one has moved the highlight, the
    // asterisk has been handled too.
    PostKey(treeWindow, VK_DOWN);
    WaitUntil([&] { return tree->Selection() != above; }, "the highlight to move down");
    EXPECT_EQ(tree->Selection(), ziel);
    EXPECT_FALSE(tree->Expanded(above));
    EXPECT_TRUE(tree->Children(above).empty());
    PressCloseButton(form);
    EXPECT_EQ(ChosenPath(), scratch + "Ziel\\");
}

TEST_F(FolderChooser, TabGoesFromTheTreeToTheInstallButtonToTheCreateButton) {
    Open(scratch + "Ziel");
    const int order[] = {ids::kFolderTree, ids::kFolderInstall, ids::kFolderCreate,
                         ids::kFolderTree};
    WaitUntil([&] { return Focused(form) == Item(form, order[0]); }, "the tree to have the focus");
    for (std::size_t i = 1; i < std::size(order); ++i) {
        PostKey(Focused(form), VK_TAB);
        WaitUntil([&] { return Focused(form) == Item(form, order[i]); },
                  "control " + std::to_string(order[i]) + " to have the focus");
    }
    PressCloseButton(form);
    EXPECT_EQ(ChosenPath(), scratch + "Ziel\\");
}

TEST_F(FolderChooser, AltAndTheUnderlinedLetterPressTheButtons) {
    Open(scratch + "Ziel");
    PostAltKey(Focused(form), 'c');
    HWND input = program->WaitBox();
    EXPECT_EQ(Text(input), "Verzeichnis erstellen");
    Answer(input, IDCANCEL);
    tree->ClickName(Entry("Andere"));
    PostAltKey(Focused(form), 'i');
    EXPECT_EQ(ChosenPath(), scratch + "Andere");
}

TEST_F(FolderChooser, TheCloseButtonGivesBackThePathFromWhenItOpened) {
    Open(scratch + "Ziel");
    tree->ClickName(Entry("Andere"));
    tree->ClickName(tree->Top());
    PressCloseButton(form);
    EXPECT_EQ(ChosenPath(), scratch + "Ziel\\");
}

TEST_F(FolderChooser, ShownAgainItStartsFromThePathChosenLastTime) {
    Open(scratch + "Ziel");
    tree->ClickName(Entry("Andere"));
    EXPECT_EQ(InstallInThePath(true), scratch + "Andere");

    EXPECT_EQ(tree->ItemText(tree->Selection()), "Andere");
    tree->ClickName(Entry("Beiseite"));
    PressCloseButton(form);
    EXPECT_EQ(ChosenPath(), scratch + "Andere");
}

TEST_F(FolderChooser, CreatingANewFolderSelectsItAndFocusesTheTree) {
    Open(scratch + "Ziel");
    CreateFolder("Neu");
    WaitHighlighted("Neu");
    WaitUntil([&] { return Focused(form) == Item(form, ids::kFolderTree); },
              "the tree to have the focus");
    EXPECT_TRUE(FolderExists(scratch + "Ziel\\Neu"));
    EXPECT_EQ(tree->ChildTexts(TreeView_GetParent(Item(form, ids::kFolderTree), tree->Selection())),
              (std::vector<std::string>{"Neu", "Unter"}));
    EXPECT_EQ(InstallInThePath(), scratch + "Ziel\\Neu\\");
    // Made to install into: the program's own, as the folders the install makes are
    // (the test made "Ziel" plainly).
    EXPECT_FALSE(testing::GrantsEveryone(scratch + "Ziel\\Neu"));
    if (testing::UnderWine()) {
        EXPECT_TRUE(testing::GrantsEveryone(scratch + "Ziel"));
    }
}

TEST_F(FolderChooser, ANestedNameBelowAnExistingFolderIsCreatedAndTaken) {
    Open(scratch + "Ziel");
    CreateFolder("Unter\\Neu"); // "Unter" exists: only the last level is new
    WaitHighlighted("Neu");
    EXPECT_TRUE(FolderExists(scratch + "Ziel\\Unter\\Neu"));
    EXPECT_EQ(tree->ItemText(TreeView_GetParent(Item(form, ids::kFolderTree), tree->Selection())),
              "Unter");
    EXPECT_EQ(InstallInThePath(), scratch + "Ziel\\Unter\\Neu\\");
}

TEST_F(FolderChooser, CreatingAnExistingFolderFailsAndOpensIt) {
    Open(scratch + "Ziel");
    CreateFolder("Unter");
    ExpectFailureMessage(scratch + "Ziel\\Unter");
    WaitHighlighted("Unter");
    EXPECT_EQ(InstallInThePath(), scratch + "Ziel\\Unter\\");
}

TEST_F(FolderChooser, NestedOrEmptyNamesFailWithTheMessage) {
    struct Case {
        const char* name;
        std::string tried;
        bool collapsed; // the tried path does not exist: the tree is left at its top entry
    } cases[] = {
        {"a\\b", scratch + "Ziel\\a\\b", true},
        {"", scratch + "Ziel\\", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(scratch + "Ziel");
        CreateFolder(c.name);
        ExpectFailureMessage(c.tried);
        EXPECT_FALSE(FolderExists(scratch + "Ziel\\a"));
        if (c.collapsed) {
            EXPECT_EQ(tree->Selection(), nullptr);
            EXPECT_FALSE(tree->Expanded(tree->Top()));
        } else {
            WaitHighlighted("Ziel");
        }
        // The selected path is kept either way.
        EXPECT_EQ(InstallInThePath(), scratch + "Ziel\\");
    }
}

TEST_F(FolderChooser, AbbrechenCreatesNothing) {
    Open(scratch + "Ziel");
    Press(Item(form, ids::kFolderCreate));
    HWND input = program->WaitBox();
    Type(Item(input, ids::kInputEdit), "Neu");
    Answer(input, IDCANCEL);
    EXPECT_FALSE(FolderExists(scratch + "Ziel\\Neu"));
    EXPECT_EQ(tree->ItemText(tree->Selection()), "Ziel");
    EXPECT_EQ(InstallInThePath(), scratch + "Ziel\\");
}

TEST_F(FolderChooser, CreatingBelowTheTopEntryFailsWithTheMessage) {
    Open(scratch + "Ziel");
    tree->ClickName(tree->Top());
    CreateFolder("Neu");
    ExpectFailureMessage("Drives\\Neu");
    EXPECT_EQ(InstallInThePath(), "Drives");
}

} // namespace
} // namespace installer::e2e

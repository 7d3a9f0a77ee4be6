// The main window of the real Install.exe, driven as a person would: what it shows,
// its options, its keys, the chooser behind "Search...", a whole installation, and
// moving it by its picture.

#include "tests/e2e/package.h"
#include "tests/support/expected.h"
#include "ui/control_ids.h"
#include "ui/toolkit/box_ids.h"
#include "ui/toolkit/gdi.h"

#include <gtest/gtest.h>

#include <memory>

namespace installer::e2e {
namespace {

namespace ids = ui::ids;
using Root = platform::RegistryRoot;

// A manifest naming the product, a default path below `scratch`, three files and
// three shortcuts (on the desktop, in the start menu, in the installation folder).
std::string FullManifest(const std::string& scratch) {
    return "[Produktinformationen]\r\n"
           "Name=Zandorik Pro\r\n"
           "Version=Version 2.5\r\n"
           "Copyrigth=Copyright \xA9 2026 Pr\xFC"
           "fer\r\n"
           "Pfad=" +
           scratch +
           "Ziel\r\n"
           "[Installationsdateien]\r\n"
           "a=Tool.exe\r\n"
           "b=Install.ini\r\n"
           "c=Liesmich.txt\r\n"
           "ca=Docs\\\r\n"
           "[ShortCuts]\r\n"
           "aa=Tool.exe\r\nab=Tool\r\nac=\r\nad={desktop}\r\n"
           "ba=Tool.exe\r\nbb=Tool\r\nbc=\r\nbd={startmenu}\r\n"
           "ca=Liesmich.txt\r\ncb=Liesmich\r\ncc=Docs\\\r\ncd={installdir}\r\n";
}

class MainWindow : public ::testing::Test {
protected:
    MainWindow() : world(testing::MakeWorld(CurrentTestName())), scratch(world->Scratch()) {}

    void Start(std::string_view manifest) {
        program.reset();
        package.reset(); // restores the shell folders before the next one saves them
        package = std::make_unique<Package>(*world, manifest);
        program = package->StartAgreed();
        main = program->WaitWindow(kMainCaption);
    }

    HWND Control(int id) const { return Item(main, id); }

    // The next box: its text, after checking its caption; answered with `button`.
    std::string AnswerBox(int button = IDOK) {
        HWND box = program->WaitBox();
        std::string text = Text(Item(box, ids::kBoxText));
        Answer(box, button);
        return text;
    }

    // Clicks where the screen shows the control, and keeps what the click reached
    // for a wait on its effect that gives up.
    void ClickControl(int id) {
        RECT place{};
        GetWindowRect(Control(id), &place);
        const POINT at{place.left + 3, (place.top + place.bottom) / 2};
        clicked = "before the click " + UnderPoint(at);
        ClickAt(at);
        clicked += "; after it " + UnderPoint(at);
    }
    std::string Clicked() const { return clicked; }

    std::unique_ptr<testing::World> world;
    std::string scratch;
    std::unique_ptr<Package> package;
    std::unique_ptr<Program> program;
    HWND main = nullptr;
    std::string clicked;
};

TEST_F(MainWindow, ShowsTheProductFromTheManifestWithEveryControlInItsPlace) {
    Start(FullManifest(scratch));

    RECT client{};
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 423);
    EXPECT_EQ(client.bottom, 356);
    RECT frame{};
    GetWindowRect(main, &frame);
    EXPECT_EQ(frame.right - frame.left, 423) << "no border";
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - 423) / 2) << "centred";
    EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - 356) / 2) << "centred";

    struct Place {
        int id;
        const char* className;
        std::string text;
        RECT rect;        // left, top, and (unless `sized`) right and bottom
        bool sizedToText; // a label: its width and height follow its text
    } places[] = {
        {ids::kProductLine, "Static", "Zandorik Pro (Version 2.5)", {64, 38}, true},
        {ids::kCopyrightLine,
         "Static",
         "Copyright \xA9 2026 Pr\xFC"
         "fer",
         {98, 62},
         true},
        {ids::kImage, "Static", "", {40, 32, 72, 64}, false},
        // A box's own caption is its label's text, hidden by its width.
        {ids::kStartMenuBox, "Button", "Entry in the start menu", {76, 138, 89, 151}, false},
        {ids::kStartMenuLabel, "Static", "Entry in the start menu", {96, 138}, true},
        {ids::kDesktopBox, "Button", "Icon on the desktop", {112, 156, 125, 169}, false},
        {ids::kDesktopLabel, "Static", "Icon on the desktop", {132, 156}, true},
        {ids::kQuickLaunchBox, "Button", "Icon in quick launch bar", {150, 174, 163, 187}, false},
        {ids::kQuickLaunchLabel, "Static", "Icon in quick launch bar", {170, 174}, true},
        {ids::kPathLabel, "Static", "Installation path:", {114, 200}, true},
        {ids::kSearchButton, "Button", "Search...", {252, 202, 319, 217}, false},
        {ids::kPathEdit, "Edit", scratch + "Ziel", {114, 216, 319, 238}, false},
        {ids::kInstallButton, "Button", "&OK... install it!", {114, 246, 227, 269}, false},
        {ids::kAbortButton, "Button", "&Abort", {234, 246, 320, 269}, false},
        {ids::kBackground, "ZandorikShapedPicture", "", {0, 0, 423, 356}, false},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.id);
        HWND control = Control(p.id);
        EXPECT_EQ(ClassOf(control), p.className);
        EXPECT_EQ(Text(control), p.text);
        RECT rect{};
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, p.rect.left);
        EXPECT_EQ(rect.top, p.rect.top);
        if (p.sizedToText) {
            EXPECT_GT(rect.right - rect.left, 0);
        } else {
            EXPECT_EQ(rect.right, p.rect.right);
            EXPECT_EQ(rect.bottom, p.rect.bottom);
        }
    }
    // A longer product line grows to the right of its stored left edge.
    RECT product{};
    GetWindowRect(Control(ids::kProductLine), &product);
    EXPECT_GT(product.right - product.left, 150);

    EXPECT_TRUE(IsChecked(Control(ids::kStartMenuBox)));
    EXPECT_FALSE(IsWindowEnabled(Control(ids::kStartMenuBox)));
    EXPECT_TRUE(IsChecked(Control(ids::kDesktopBox)));
    EXPECT_FALSE(IsChecked(Control(ids::kQuickLaunchBox)));
    EXPECT_NE(GetWindowLongPtrA(Control(ids::kPathEdit), GWL_STYLE) & ES_NOHIDESEL, 0);

    // Keyboard order; the disabled start-menu box is passed over, its label takes its
    // place.
    const int order[] = {ids::kStartMenuLabel, ids::kDesktopBox,    ids::kQuickLaunchBox,
                         ids::kPathEdit,       ids::kSearchButton,  ids::kInstallButton,
                         ids::kAbortButton,    ids::kStartMenuLabel};
    WaitUntil([&] { return Focused(main) == Control(order[0]); }, "the first control's focus");
    for (std::size_t i = 1; i < std::size(order); ++i) {
        PostKey(Focused(main), VK_TAB);
        WaitUntil([&] { return Focused(main) == Control(order[i]); },
                  "control " + std::to_string(order[i]) + " to have the focus");
    }

    PostKey(Focused(main), VK_ESCAPE);
    EXPECT_EQ(program->WaitExit(), 0u);
}

TEST_F(MainWindow, ThePathBoxTipKeepsItsStoredText) {
    Start(FullManifest(scratch));
    RECT edit{};
    GetWindowRect(Control(ids::kPathEdit), &edit);
    MoveMouse(POINT{edit.left + 10, edit.top + 5});
    MoveMouse(POINT{edit.left + 12, edit.top + 6});
    HWND tip = nullptr;
    WaitUntil(
        [&] {
            for (HWND window : program->Windows()) {
                if (ClassOf(window) == "tooltips_class32") {
                    tip = window;
                    return true;
                }
            }
            return false;
        },
        "the tip to show");
    EXPECT_EQ(Text(tip), "C:\\Programme\\Tavik");
    Press(Control(ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

// The faces the windows name are found in the prefix, not replaced by a fallback.
TEST(WindowsFonts, TheFacesTheWindowsNameAreFound) {
    const struct {
        const char* face;
        BYTE charset;
    } faces[] = {{"Arial", ANSI_CHARSET},
                 {"Times New Roman", ANSI_CHARSET},
                 {"MS Sans Serif", ANSI_CHARSET},
                 {"Small Fonts", ANSI_CHARSET},
                 {"Marlett", SYMBOL_CHARSET}}; // the glyphs of caption buttons
    const ui::WindowDc screen(nullptr);
    for (const auto& f : faces) {
        platform::win32::UniqueFont font(
            CreateFontA(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, f.charset, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, f.face));
        const ui::Selection selected(screen.get(), font.get());
        char found[LF_FACESIZE] = {};
        GetTextFaceA(screen.get(), LF_FACESIZE, found);
        EXPECT_STREQ(found, f.face);
    }
}

TEST_F(MainWindow, TheOutlineShapesTheWindow) {
    Start("");
    platform::win32::UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(main, region.get()), ERROR);
    const DWORD size = GetRegionData(region.get(), 0, nullptr);
    std::vector<char> data(size);
    ASSERT_EQ(GetRegionData(region.get(), size, reinterpret_cast<RGNDATA*>(data.data())), size);
    const auto& header = reinterpret_cast<RGNDATA*>(data.data())->rdh;
    EXPECT_GT(header.nCount, 20u) << "an outline, not a rectangle";
    EXPECT_LE(header.nCount, 300u);
    EXPECT_LE(header.rcBound.right, 424);
    EXPECT_LE(header.rcBound.bottom, 355);
    EXPECT_TRUE(PtInRegion(region.get(), 200, 150));
    EXPECT_FALSE(PtInRegion(region.get(), 0, 0));
    // Every control lies inside it.
    for (int id : {ids::kProductLine, ids::kStartMenuBox, ids::kQuickLaunchLabel, ids::kPathEdit,
                   ids::kSearchButton, ids::kInstallButton, ids::kAbortButton}) {
        RECT rect{};
        GetWindowRect(Control(id), &rect);
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_TRUE(PtInRegion(region.get(), rect.left, rect.top) &&
                    PtInRegion(region.get(), rect.right - 1, rect.bottom - 1))
            << "control " << id;
    }
    PostKey(Control(ids::kPathEdit), VK_ESCAPE);
    EXPECT_EQ(program->WaitExit(), 0u);
}

TEST_F(MainWindow, WithoutAManifestShowsTheDefaults) {
    Start("");
    EXPECT_EQ(Text(Control(ids::kProductLine)), "Zandorik (Free Version 2001)");
    EXPECT_EQ(Text(Control(ids::kCopyrightLine)), "Copyright \xA9 2001 Zandorik Software");
    EXPECT_EQ(Text(Control(ids::kPathEdit)), "C:\\Programme\\Zandorik");
    Press(Control(ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
    EXPECT_FALSE(world->RegistryKeyExists(Root::LocalMachine, testing::expected::kEntryKey));
}

TEST_F(MainWindow, EnterInstallsEverythingTheManifestListsWithItsBoxes) {
    const std::string target = scratch + "Ziel\\";
    world->PutFile(target + "Tool.exe", "alt");
    world->PutFile(target + "Install.ini", "alt");
    Start(FullManifest(scratch));
    world->PutFile(package->Folder() + "Tool.exe", "neues Werkzeug");
    world->PutFile(package->Folder() + "Liesmich.txt", "Lies mich");

    // The focus is on the start-menu option, which leaves Enter to the install button.
    WaitUntil([&] { return Focused(main) == Control(ids::kStartMenuLabel); }, "the focus");
    PostKey(Control(ids::kStartMenuLabel), VK_RETURN);
    // The path box has its backslash before the first box comes up.
    program->WaitBox();
    EXPECT_EQ(Text(Control(ids::kPathEdit)), target);
    EXPECT_EQ(AnswerBox(IDYES), testing::expected::OverwriteQuestion(target + "Tool.exe"));
    EXPECT_EQ(AnswerBox(IDNO), testing::expected::OverwriteQuestion(target + "Install.ini"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(AnswerBox(), "FileLink");
    }
    EXPECT_EQ(AnswerBox(), testing::expected::kInstallFarewell);
    EXPECT_EQ(program->WaitExit(), 0u);

    EXPECT_EQ(world->FileContent(target + "Tool.exe"), "neues Werkzeug");
    EXPECT_EQ(world->FileContent(target + "Install.ini"), "alt");
    EXPECT_EQ(world->FileContent(target + "docs\\Liesmich.txt"), "Lies mich");
    const auto entry = [&](const char* name) {
        return world->RegistryString(Root::LocalMachine, testing::expected::kEntryKey, name);
    };
    EXPECT_EQ(entry("DisplayName"), "Zandorik 2001");
    EXPECT_EQ(entry("UninstallString"), world->WindowsFolder() + "\\Zandorik_Uninstall.bat");
    EXPECT_EQ(entry("Pfad"), target);

    struct Link {
        std::string file;
        std::string target;
        std::string folder;
    } links[] = {
        {package->Desktop() + "Tool.lnk", target + "Tool.exe", target},
        {package->Programs() + "Zandorik\\Tool.lnk", target + "Tool.exe", target},
        {target + "Liesmich.lnk", target + "docs\\Liesmich.txt", target + "docs\\"},
    };
    for (const auto& l : links) {
        SCOPED_TRACE(l.file);
        auto saved = world->LinkAt(l.file);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->path, l.target);
        EXPECT_EQ(saved->workingDirectory, l.folder);
        EXPECT_EQ(saved->showCommand, SW_SHOWMINIMIZED);
        // Nothing else is set: the shell shows the target's own icon and no comment.
        EXPECT_FALSE(saved->hasDescription);
        EXPECT_FALSE(saved->hasIcon);
        EXPECT_FALSE(saved->hasRelativePath);
        EXPECT_EQ(saved->hotKey, 0);
    }
}

TEST_F(MainWindow, EachOptionLabelInvertsItsOwnBoxAndNoOther) {
    Start(FullManifest(scratch));
    const struct {
        int label;
        int box;
    } options[] = {{ids::kStartMenuLabel, ids::kStartMenuBox},
                   {ids::kDesktopLabel, ids::kDesktopBox},
                   {ids::kQuickLaunchLabel, ids::kQuickLaunchBox}};
    const auto states = [&] {
        std::vector<bool> checked;
        for (const auto& o : options) {
            checked.push_back(IsChecked(Control(o.box)));
        }
        return checked;
    };
    for (std::size_t i = 0; i < std::size(options); ++i) {
        SCOPED_TRACE(options[i].label);
        std::vector<bool> expected = states();
        expected[i] = !expected[i];
        ClickControl(options[i].label);
        WaitUntil([&] { return IsChecked(Control(options[i].box)) == expected[i]; },
                  "the label's own box to invert", kTimeout, std::source_location::current(),
                  [&] { return Clicked(); });
        Pause(100ms); // room for a wrong box to follow
        EXPECT_EQ(states(), expected);
    }
    Press(Control(ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

TEST_F(MainWindow, TheOptionLabelsInvertTheirBoxesAndTheInstallObeysThem) {
    Start(FullManifest(scratch));
    world->PutFile(package->Folder() + "Tool.exe", "Werkzeug");

    // Twice on the disabled start-menu box's label: checked again; once: unchecked.
    ClickControl(ids::kStartMenuLabel);
    WaitUntil([&] { return !IsChecked(Control(ids::kStartMenuBox)); }, "the first inversion");
    ClickControl(ids::kStartMenuLabel);
    WaitUntil([&] { return IsChecked(Control(ids::kStartMenuBox)); }, "the second inversion");
    ClickControl(ids::kStartMenuLabel);
    ClickControl(ids::kQuickLaunchLabel);
    ClickControl(ids::kDesktopLabel);
    ClickControl(ids::kDesktopLabel);
    WaitUntil([&] { return IsChecked(Control(ids::kQuickLaunchBox)); }, "quick launch");
    EXPECT_FALSE(IsChecked(Control(ids::kStartMenuBox)));
    EXPECT_TRUE(IsChecked(Control(ids::kDesktopBox)));

    // The package lacks its readme.
    Press(Control(ids::kInstallButton));
    EXPECT_EQ(AnswerBox(), testing::expected::CopyFailed(package->Folder() + "Liesmich.txt",
                                                         scratch + "Ziel\\docs\\Liesmich.txt"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(AnswerBox(), "FileLink");
    }
    EXPECT_EQ(AnswerBox(), testing::expected::kInstallFarewell);
    EXPECT_EQ(program->WaitExit(), 0u);
    EXPECT_FALSE(world->StoredName(package->Programs() + "Zandorik")) << "no start-menu folder";
    EXPECT_TRUE(world->LinkAt(package->Desktop() + "Tool.lnk"));
    EXPECT_TRUE(world->LinkAt(scratch + "Ziel\\Liesmich.lnk"));
}

TEST_F(MainWindow, EscapeEndsTheProgramWithNothingWritten) {
    Start(FullManifest(scratch));
    PostKey(Control(ids::kPathEdit), VK_ESCAPE);
    EXPECT_EQ(program->WaitExit(), 0u);
    EXPECT_FALSE(world->RegistryKeyExists(Root::LocalMachine, testing::expected::kEntryKey));
    EXPECT_FALSE(world->StoredName(scratch + "Ziel"));
}

TEST_F(MainWindow, SearchPutsTheChosenFolderIntoThePathBox) {
    world->PutFolder(scratch + "Ziel");
    world->PutFolder(scratch + "Andere");
    Start(FullManifest(scratch));
    Type(Control(ids::kPathEdit), "getippt");

    Press(Control(ids::kSearchButton));
    HWND chooser = program->WaitWindow(kChooserCaption);
    EXPECT_FALSE(IsWindowEnabled(main)) << "the chooser is modal";
    RemoteTree tree(*program, Item(chooser, ids::kFolderTree));
    // It opened at the manifest's path, not at the text typed since.
    EXPECT_EQ(tree.ItemText(tree.Selection()), "Ziel");
    tree.ClickName(TreeView_GetNextSibling(
        Item(chooser, ids::kFolderTree),
        TreeView_GetPrevSibling(Item(chooser, ids::kFolderTree), tree.Selection())));
    const HTREEITEM andere =
        tree.Child(TreeView_GetParent(Item(chooser, ids::kFolderTree), tree.Selection()), "Andere");
    tree.ClickName(andere);
    Press(Item(chooser, ids::kFolderInstall));
    WaitGone(chooser);
    WaitUntil([&] { return IsWindowEnabled(main); }, "the main window to be enabled");
    EXPECT_EQ(Text(Control(ids::kPathEdit)), scratch + "Andere");

    // Closed with its close button, it gives back what was selected when it opened.
    Press(Control(ids::kSearchButton));
    chooser = program->WaitWindow(kChooserCaption);
    RemoteTree again(*program, Item(chooser, ids::kFolderTree));
    again.ClickName(again.Top());
    PressCloseButton(chooser);
    WaitGone(chooser);
    WaitUntil([&] { return Text(Control(ids::kPathEdit)) == scratch + "Andere"; },
              "the path box to keep the chosen folder");
    Press(Control(ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

TEST_F(MainWindow, TheLeftButtonOnThePictureDragsTheWindowTheRightOneDoesNot) {
    Start("");
    RECT start{};
    GetWindowRect(main, &start);
    // A place of the picture with no control on it.
    const POINT grip = OnScreen(main, POINT{300, 100});
    Drag(grip, POINT{grip.x + 40, grip.y + 30}, true);
    Pause(200ms);
    RECT unmoved{};
    GetWindowRect(main, &unmoved);
    EXPECT_EQ(unmoved.left, start.left);
    EXPECT_EQ(unmoved.top, start.top);

    Drag(grip, POINT{grip.x + 40, grip.y + 30});
    WaitUntil(
        [&] {
            RECT moved{};
            GetWindowRect(main, &moved);
            return moved.left == start.left + 40 && moved.top == start.top + 30;
        },
        "the window to follow the mouse");

    // On the controls above the picture the left button does not drag: a label, the
    // product line, and the empty picture square.
    for (const int id : {ids::kPathLabel, ids::kProductLine, ids::kImage}) {
        SCOPED_TRACE(id);
        RECT control{};
        GetWindowRect(Control(id), &control);
        const POINT on{(control.left + control.right) / 2, (control.top + control.bottom) / 2};
        Drag(on, POINT{on.x + 40, on.y + 30});
        Pause(200ms);
        RECT still{};
        GetWindowRect(main, &still);
        EXPECT_EQ(still.left, start.left + 40);
        EXPECT_EQ(still.top, start.top + 30);
    }
    Press(Control(ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

// The windows the task bar and Alt+Tab show for a program: visible top-level windows
// that no window owns and that are no tool windows, and those that ask to be shown.
std::vector<HWND> TaskBarWindows(const Program& program) {
    std::vector<HWND> shown;
    for (HWND window : program.Windows()) {
        const auto exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
        if ((exStyle & WS_EX_APPWINDOW) != 0 ||
            (GetWindow(window, GW_OWNER) == nullptr && (exStyle & WS_EX_TOOLWINDOW) == 0)) {
            shown.push_back(window);
        }
    }
    return shown;
}

TEST_F(MainWindow, TheTaskBarShowsTheTitleAndMinimisesAndRestoresTheProgram) {
    program.reset();
    package.reset(); // restores the shell folders before the next one saves them
    package = std::make_unique<Package>(*world, FullManifest(scratch));
    program = package->Start();
    const HWND licence = program->WaitWindow(kLicenceCaption);
    main = program->WaitWindow(kMainCaption);

    // One button, captioned with the title, while the licence window is up and after.
    auto buttons = TaskBarWindows(*program);
    ASSERT_EQ(buttons.size(), 1u);
    const HWND application = buttons.front();
    EXPECT_EQ(Text(application), kTitle);
    EXPECT_EQ(GetWindow(main, GW_OWNER), application);

    // Minimised from the task bar, the program leaves the screen; restored, the
    // licence window is back in front of the main window and can be used.
    PostMessageA(application, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    WaitUntil([&] { return !IsWindowVisible(licence) && !IsWindowVisible(main); },
              "the windows to go with the minimised program");
    EXPECT_TRUE(IsIconic(application));
    PostMessageA(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    WaitUntil([&] { return IsWindowVisible(licence) && IsWindowVisible(main); },
              "the windows to come back");
    EXPECT_FALSE(IsIconic(application));
    WaitUntil([&] { return Focused(licence) == Item(licence, ids::kLicenceText); },
              "the licence window to have the focus again");
    EXPECT_FALSE(IsWindowEnabled(main));

    Press(Item(licence, ids::kLicenceAgree));
    WaitGone(licence);
    WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, "the main window");
    buttons = TaskBarWindows(*program);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons.front(), application);

    // The main window's own minimise command minimises the program as well.
    PostMessageA(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    WaitUntil([&] { return !IsWindowVisible(main) && IsIconic(application); },
              "the program to be minimised");
    PostMessageA(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    WaitUntil([&] { return IsWindowVisible(main) != FALSE; }, "the main window to come back");
    Press(Control(ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

TEST_F(MainWindow, AnErrorInStartUpIsShownAndTheWindowStaysUsable) {
    // A shell folder of the wrong type makes start-up raise.
    program.reset();
    package.reset(); // restores the shell folders before the next one saves them
    package = std::make_unique<Package>(*world, FullManifest(scratch));
    world->PutRegistryDword(Root::CurrentUser, testing::expected::kShellFolders, "Desktop", 1);
    program = package->Start();
    HWND box = program->WaitBox();
    EXPECT_EQ(Text(box), kTitle);
    EXPECT_EQ(Text(Item(box, ids::kBoxText)), "Ung\xFC"
                                              "ltiger Datentyp f\xFC"
                                              "r 'Desktop'.");
    Answer(box, IDOK);
    // The entry goes on: the licence, then the main window.
    const HWND licence = program->WaitWindow(kLicenceCaption);
    Press(Item(licence, ids::kLicenceAgree));
    // The mouse clicks where the screen shows the label: the licence must be gone.
    WaitGone(licence);
    main = program->WaitWindow(kMainCaption);
    WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, "the main window");
    ClickControl(ids::kQuickLaunchLabel);
    WaitUntil([&] { return IsChecked(Control(ids::kQuickLaunchBox)); }, "the label to work",
              kTimeout, std::source_location::current(), [&] { return Clicked(); });
    Press(Control(ids::kAbortButton));
    EXPECT_EQ(program->WaitExit(), 0u);
}

} // namespace
} // namespace installer::e2e

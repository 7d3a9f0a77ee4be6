// The toolkit's boxes and its error guard, driven in a running program.

#include "tests/e2e/e2e_host.h"
#include "platform/win32/unique_handle.h"
#include "ui/control_ids.h"
#include "ui/toolkit/box_ids.h"
#include "ui/toolkit/gdi.h"

#include <gtest/gtest.h>

namespace installer::e2e {
namespace {

namespace ids = ui::ids;

// The 32x32 pixels at a place of the screen (the box is drawn under Xvfb).
std::vector<COLORREF> ScreenPixels(POINT at) {
    std::vector<COLORREF> pixels;
    const ui::WindowDc screen(nullptr);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            pixels.push_back(GetPixel(screen.get(), at.x + x, at.y + y));
        }
    }
    return pixels;
}

// The pixels of a system icon drawn on the boxes' background.
std::vector<COLORREF> IconPixels(LPCSTR systemIcon) {
    const ui::WindowDc screen(nullptr);
    const platform::win32::UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
    const platform::win32::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), 32, 32));
    const ui::Selection drawing(memory.get(), bitmap.get());
    RECT all{0, 0, 32, 32};
    FillRect(memory.get(), &all, GetSysColorBrush(COLOR_3DFACE));
    DrawIcon(memory.get(), 0, 0, LoadIcon(nullptr, systemIcon));
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            pixels.push_back(GetPixel(memory.get(), x, y));
        }
    }
    return pixels;
}

struct IconSearch {
    std::vector<COLORREF> wanted;
    bool found;
};

BOOL CALLBACK FindIcon(HWND child, LPARAM data) {
    auto& search = *reinterpret_cast<IconSearch*>(data);
    if ((GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child)) {
        RECT place{};
        GetWindowRect(child, &place);
        if (ScreenPixels(POINT{place.left, place.top}) == search.wanted) {
            search.found = true;
        }
    }
    return TRUE;
}

// Whether the box shows this system icon. Icon handles cannot be compared between
// programs, so the icon is compared as it is drawn on the screen.
bool ShowsIcon(HWND box, LPCSTR systemIcon, int attempts = 50) {
    IconSearch search{IconPixels(systemIcon), false};
    // Drawing happens after the box appears.
    for (int attempt = 0; attempt < attempts * Slowdown() && !search.found; ++attempt) {
        RedrawWindow(box, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        EnumChildWindows(box, &FindIcon, reinterpret_cast<LPARAM>(&search));
        Sleep(20);
    }
    return search.found;
}

TEST(ErrorBox, ShowsTheRaisedTextWithAFullStopAndTheLoopGoesOn) {
    const std::string withoutStop = "Datei C:\\x\\Lizenz.txt kann nicht ge\xF6"
                                    "ffnet werden";
    const std::string withStop = "Konnte Daten f\xFC"
                                 "r 'Pfad' nicht setzen.";
    Program host(HostPath(), {"raise", withoutStop, withStop}, "");
    HWND window = host.WaitWindow("Raise");

    struct Case {
        std::string shown;
    } cases[] = {{withoutStop + "."}, {withStop}};
    for (const auto& c : cases) {
        Press(Item(window, 500));
        HWND box = host.WaitBox();
        EXPECT_EQ(Text(box), kTitle);
        EXPECT_EQ(Text(Item(box, ids::kBoxText)), c.shown);
        EXPECT_TRUE(ShowsIcon(box, IDI_HAND)) << "stop icon";
        EXPECT_FALSE(ShowsIcon(box, IDI_QUESTION, 1));
        EXPECT_EQ(Text(Item(box, IDOK)), "OK");
        EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr);
        Answer(box, IDOK);
    }
    // Still running its loop: the window closes normally and the program ends.
    PressCloseButton(window);
    EXPECT_EQ(host.WaitExit(), 0u);
}

// A missing DLL is told once, in the error box; the second request gives null
// without a box. One that loads is loaded both times without a box.
TEST(ErrorBox, TellsOfAMissingSystemLibraryOnceOnly) {
    {
        Program host(HostPath(), {"library", "keine_solche.dll"}, "");
        HWND box = host.WaitBox();
        EXPECT_EQ(Text(Item(box, ids::kBoxText)),
                  "Die Systembibliothek keine_solche.dll konnte nicht geladen werden.");
        EXPECT_TRUE(ShowsIcon(box, IDI_HAND)) << "stop icon";
        Answer(box, IDOK);
        box = host.WaitBox();
        EXPECT_EQ(Text(Item(box, ids::kBoxText)), "fehlt,fehlt");
        Answer(box, IDOK);
        EXPECT_EQ(host.WaitExit(), 0u);
    }
    Program host(HostPath(), {"library", "shell32.dll"}, "");
    HWND box = host.WaitBox();
    EXPECT_EQ(Text(Item(box, ids::kBoxText)), "geladen,geladen");
    Answer(box, IDOK);
    EXPECT_EQ(host.WaitExit(), 0u);
}

TEST(FormKeys, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
    Program host(HostPath(), {"raise", "Enter"}, "");
    HWND window = host.WaitWindow("Raise");
    HWND edit = Item(window, 502);
    WaitUntil([&] { return Focused(window) == edit; }, "the edit box to have the focus");

    PostKey(edit, VK_RETURN);
    HWND box = host.WaitBox();
    EXPECT_EQ(Text(Item(box, ids::kBoxText)), "Enter.");
    Answer(box, IDOK);

    PostKey(Focused(window), VK_ESCAPE);
    EXPECT_EQ(host.WaitExit(), 0u);
}

TEST(ConfirmationBox, HasItsCaptionIconAndButtonsAndAnswersYesOnlyForJa) {
    const std::string question = "Die Datei \"C:\\a.txt\" existiert bereits!\n\rSoll Sie \xFC"
                                 "berschrieben werden?";
    struct Case {
        const char* how;
        int button; // 0: Esc
        const char* answer;
    } cases[] = {{"Ja", IDYES, "Ja"}, {"Nein", IDNO, "Nein"}, {"Esc", 0, "Nein"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Program host(HostPath(), {"confirm", question}, "");
        HWND box = host.WaitBox();
        EXPECT_EQ(Text(box), "Best\xE4"
                             "tigen");
        EXPECT_EQ(Text(Item(box, ids::kBoxText)), question);
        EXPECT_EQ(Text(Item(box, IDYES)), "&Ja");
        EXPECT_EQ(Text(Item(box, IDNO)), "&Nein");
        EXPECT_TRUE(ShowsIcon(box, IDI_QUESTION)) << "question icon";
        if (c.button != 0) {
            Answer(box, c.button);
        } else {
            PostKey(Focused(box), VK_ESCAPE);
            WaitGone(box);
        }
        HWND result = host.WaitBox();
        EXPECT_EQ(Text(Item(result, ids::kBoxText)), c.answer);
        EXPECT_EQ(Text(result), kTitle);
        Answer(result, IDOK);
        EXPECT_EQ(host.WaitExit(), 0u);
    }
}

// After a click on the task bar the application's own window is active until a form
// takes the activation back; a busy thread has not let that happen. A box it owned
// would disable it, and the task bar could no longer minimise or restore the program.
TEST(ConfirmationBox, IsOwnedByTheFormNotByTheApplicationWindow) {
    Program host(HostPath(), {"owner"}, "");
    HWND box = host.WaitBox();
    ASSERT_EQ(Text(Item(box, ids::kBoxText)), "aktiv") << "the host did not activate its window";
    const HWND form = host.WaitWindow("Besitzer");
    EXPECT_EQ(GetWindow(box, GW_OWNER), form);
    Answer(box, IDNO);
    EXPECT_EQ(host.WaitExit(), 0u);
}

TEST(InputDialog, TakesAtMost255CharactersAndGivesThemBackOnOkOnly) {
    {
        Program host(HostPath(), {"input", "Verzeichnis erstellen", "Name:"}, "");
        HWND box = host.WaitBox();
        EXPECT_EQ(Text(box), "Verzeichnis erstellen");
        EXPECT_EQ(Text(Item(box, ids::kInputPrompt)), "Name:");
        EXPECT_EQ(Text(Item(box, IDOK)), "OK");
        EXPECT_EQ(Text(Item(box, IDCANCEL)), "Abbrechen");
        HWND edit = Item(box, ids::kInputEdit);
        EXPECT_EQ(Text(edit), "");
        EXPECT_EQ(Focused(box), edit);
        // A person typing more than fits: the edit box stops at 255 characters.
        DWORD_PTR ignored = 0;
        for (int i = 0; i < 300; ++i) {
            SendMessageTimeoutA(edit, WM_CHAR, 'x', 1, SMTO_NORMAL, StretchedMs(2s), &ignored);
        }
        EXPECT_EQ(Text(edit).size(), 255u);
        Type(edit, "Neu \xC4"
                   "rger");
        Answer(box, IDOK);
        HWND result = host.WaitBox();
        EXPECT_EQ(Text(Item(result, ids::kBoxText)), "OK:Neu \xC4"
                                                     "rger");
        Answer(result, IDOK);
        EXPECT_EQ(host.WaitExit(), 0u);
    }
    {
        Program host(HostPath(), {"input", "Verzeichnis erstellen", "Name:"}, "");
        HWND box = host.WaitBox();
        Type(Item(box, ids::kInputEdit), "Neu");
        Answer(box, IDCANCEL);
        HWND result = host.WaitBox();
        EXPECT_EQ(Text(Item(result, ids::kBoxText)), "Abbrechen");
        Answer(result, IDOK);
    }
}

} // namespace
} // namespace installer::e2e

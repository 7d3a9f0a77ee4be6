#include "ui/install_license.h"

#include "assets/resource_ids.h"
#include "common/texts.h"
#include "ui/control_ids.h"
#include "ui/install_main.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/colours.h"
#include "ui/toolkit/font.h"
#include "ui/toolkit/guard.h"

namespace installer::ui {

namespace {

// The surface the scroll bars move over: the text box and the buttons below it.
constexpr SIZE kScrollRange{353, 1363};

} // namespace

TLizenzForm::TLizenzForm(TInstallForm& installForm) : installForm_(installForm) {
    // A tool window without title-bar buttons and without system menu.
    Create({.caption = texts::kLicenceFormCaption,
            .clientWidth = 398,
            .clientHeight = 495,
            .style = WS_POPUP | WS_CAPTION,
            .exStyle = WS_EX_TOOLWINDOW,
            .background = kNavy,
            .maximised = true,
            .icon = LoadIconA(Application::Current().Instance(), MAKEINTRESOURCEA(IDI_PROGRAM)),
            // Never behind the main window it disables.
            .owner = installForm.Handle()});
    // Its creation handler: the main window decides what happens with it.
    Guarded([&] { FormCreate(); });
}

void TLizenzForm::OnCreate() {
    // At the window's DPI, kept by the window.
    const HFONT memoFont = Font({"Small Fonts", 9, true});
    const HFONT buttonFont = Font({"MS Sans Serif", 11});
    ScrollBox.Create({.parent = Handle()}, kScrollRange, kNavy);
    // It fills the window, whatever its DPI.
    RECT client{};
    GetClientRect(Handle(), &client);
    MoveWindow(ScrollBox.Handle(), 0, 0, client.right, client.bottom, TRUE);
    const HWND surface = ScrollBox.Handle();
    Memo.Create({.parent = surface,
                 .id = ids::kLicenceText,
                 .left = 2,
                 .top = 3,
                 .width = 373,
                 .height = 1318,
                 .font = memoFont});
    BitBtn1.Create({.parent = surface,
                    .id = ids::kLicenceAgree,
                    .left = 44,
                    .top = 1331,
                    .width = 153,
                    .height = 23,
                    .text = texts::kAgreeButton,
                    .font = buttonFont},
                   IDB_GLYPH_OK, 1);
    BitBtn2.Create({.parent = surface,
                    .id = ids::kLicenceDisagree,
                    .left = 228,
                    .top = 1331,
                    .width = 105,
                    .height = 23,
                    .text = texts::kDisagreeButton,
                    .font = buttonFont},
                   IDB_GLYPH_CANCEL, 2);
    StaticText1.Create({.parent = surface,
                        .id = ids::kLicenceMarker,
                        .left = 192,
                        .top = 1637,
                        .width = 4,
                        .height = 4},
                       LabelLook{.text = kBlack, .transparent = false, .background = kNavy});
    // A screen reader calls the text box by the window it fills.
    Memo.SetAccessibleName(texts::kLicenceFormCaption);
    BitBtn1.onClicked = [this] { BitBtn1Click(); };
    BitBtn2.onClicked = [this] { BitBtn2Click(); };
    SetDefaultButton(ids::kLicenceAgree);
    SetCancelButton(ids::kLicenceDisagree);
}

bool TLizenzForm::OnMessage(UINT message, WPARAM, LPARAM lParam, LRESULT&) {
    // The scrolling area fills the window at every size.
    if (message == WM_SIZE && ScrollBox.Handle() != nullptr) {
        MoveWindow(ScrollBox.Handle(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    }
    return false;
}

void TLizenzForm::FormCreate() {
    installForm_.ShowLizenz(*this);
}

std::string TLizenzForm::Marker() const {
    return StaticText1.Text();
}

void TLizenzForm::BitBtn1Click() {
    StaticText1.SetText(texts::kMarkerAgreed);
    MayClose = true;
    Close();
}

void TLizenzForm::BitBtn2Click() {
    StaticText1.SetText(texts::kMarkerDisagreed);
    MayClose = true;
    Close();
}

} // namespace installer::ui

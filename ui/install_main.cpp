#include "ui/install_main.h"

#include "assets/resource_ids.h"
#include "common/error.h"
#include "common/texts.h"
#include "engine/install_run.h"
#include "engine/licence.h"
#include "engine/run_mode.h"
#include "engine/seal_check.h"
#include "engine/startup.h"
#include "engine/uninstall_run.h"
#include "ui/box_prompts.h"
#include "ui/control_ids.h"
#include "ui/install_license.h"
#include "ui/toolkit/colours.h"
#include "ui/toolkit/font.h"
#include "ui/toolkit/guard.h"

namespace installer::ui {

namespace {

constexpr LabelLook kOptionLook{.text = kWhite, .transparent = true};
constexpr LabelLook kHeadlineLook{.text = kWhite, .transparent = false, .background = kBlack};

} // namespace

TInstallForm::TInstallForm(engine::State& state) : state_(state) {
    Create({.caption = texts::kMainFormCaption,
            .clientWidth = 423,
            .clientHeight = 356,
            .centred = true,
            .style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX,
            .background = kBlack});
}

void TInstallForm::OnCreate() {
    // The picture gives the window its outline from the first moment it shows. The
    // other controls wait: a maximised licence window usually covers this one at once.
    AHHA.Create(Handle(), ids::kBackground, IDR_PICTURE);
    PutOffControls();
    FormCreate();
}

void TInstallForm::OnMakeControls() {
    CreateControls();
    if (shown_) {
        Label8.SetText(shown_->productLine);
        Label1.SetText(shown_->copyrightLine);
        Edit1.SetText(shown_->path);
    }
}

void TInstallForm::CreateControls() {
    const HWND form = Handle();
    // At the window's DPI, kept by the window.
    const HFONT formFont = Font({"Arial", 21, true, true});
    const HFONT productFont = Font({"Arial", 16, true, true});
    const HFONT copyrightFont = Font({"Arial", 15, true, true});
    const HFONT labelFont = Font({"MS Sans Serif", 11, true});
    const HFONT searchFont = Font({"Arial", 11});
    const HFONT pathFont = Font({"Times New Roman", 11});
    const HFONT buttonFont = Font({"MS Sans Serif", 11});
    // The controls that take the keyboard come first, in keyboard order.
    CheckBox1.Create({.parent = form,
                      .id = ids::kStartMenuBox,
                      .left = 76,
                      .top = 138,
                      .width = 13,
                      .height = 13,
                      .font = formFont},
                     kNavy, true);
    CheckBox1.SetEnabled(false);
    CheckBox2.Create({.parent = form,
                      .id = ids::kDesktopBox,
                      .left = 112,
                      .top = 156,
                      .width = 13,
                      .height = 13,
                      .font = formFont},
                     kNavy, true);
    CheckBox3.Create({.parent = form,
                      .id = ids::kQuickLaunchBox,
                      .left = 150,
                      .top = 174,
                      .width = 13,
                      .height = 13,
                      .font = formFont},
                     kNavy, false);
    Edit1.Create({.parent = form,
                  .id = ids::kPathEdit,
                  .left = 114,
                  .top = 216,
                  .width = 205,
                  .height = 22,
                  .text = texts::kStoredPath,
                  .font = pathFont},
                 0, true);
    Button1.Create({.parent = form,
                    .id = ids::kSearchButton,
                    .left = 252,
                    .top = 202,
                    .width = 67,
                    .height = 15,
                    .text = texts::kSearchButton,
                    .font = searchFont});
    BitBtn1.Create({.parent = form,
                    .id = ids::kInstallButton,
                    .left = 114,
                    .top = 246,
                    .width = 113,
                    .height = 23,
                    .text = texts::kInstallButton,
                    .font = buttonFont},
                   IDB_GLYPH_OK, 1);
    BitBtn2.Create({.parent = form,
                    .id = ids::kAbortButton,
                    .left = 234,
                    .top = 246,
                    .width = 86,
                    .height = 23,
                    .text = texts::kAbortButton,
                    .font = buttonFont},
                   IDB_GLYPH_CANCEL, 2);

    Label8.Create({.parent = form,
                   .id = ids::kProductLine,
                   .left = 64,
                   .top = 38,
                   .width = 270,
                   .height = 18,
                   .text = texts::kStoredProductLine,
                   .font = productFont},
                  kHeadlineLook);
    Label1.Create({.parent = form,
                   .id = ids::kCopyrightLine,
                   .left = 98,
                   .top = 62,
                   .width = 140,
                   .height = 17,
                   .font = copyrightFont},
                  kHeadlineLook);
    Label4.Create({.parent = form,
                   .id = ids::kStartMenuLabel,
                   .left = 96,
                   .top = 138,
                   .width = 129,
                   .height = 13,
                   .text = texts::kStartMenuOption,
                   .font = labelFont},
                  kOptionLook);
    Label5.Create({.parent = form,
                   .id = ids::kDesktopLabel,
                   .left = 132,
                   .top = 156,
                   .width = 115,
                   .height = 13,
                   .text = texts::kDesktopOption,
                   .font = labelFont},
                  kOptionLook);
    Label2.Create({.parent = form,
                   .id = ids::kQuickLaunchLabel,
                   .left = 170,
                   .top = 174,
                   .width = 139,
                   .height = 13,
                   .text = texts::kQuickLaunchOption,
                   .font = labelFont},
                  kOptionLook);
    Label7.Create({.parent = form,
                   .id = ids::kPathLabel,
                   .left = 114,
                   .top = 200,
                   .width = 96,
                   .height = 13,
                   .text = texts::kPathCaption,
                   .font = labelFont},
                  kOptionLook);
    Image1.Create(
        {.parent = form, .id = ids::kImage, .left = 40, .top = 32, .width = 32, .height = 32});
    // The picture, made first, lies below everything.
    SetWindowPos(AHHA.Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    const HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    for (Control* pointing :
         std::initializer_list<Control*>{&CheckBox1, &CheckBox2, &CheckBox3, &Label4, &Label5,
                                         &Label2, &Button1, &BitBtn1, &BitBtn2}) {
        pointing->SetCursor(hand);
    }
    SetTip(Edit1.Handle(), texts::kStoredPath);

    // What a screen reader calls them: the boxes are named by their labels, which
    // show their focus; the path box by its label.
    // The disabled start-menu box is toggled through its label alone: with the mouse
    // by a click, with the keyboard by Space on the label in the box's place.
    Label4.StandInFor(CheckBox1);
    CheckBox2.SetCaption(Label5);
    CheckBox3.SetCaption(Label2);
    Edit1.SetAccessibleName(texts::kPathBoxName);

    // The start-menu box cannot be clicked itself, but its label still inverts it.
    Label4.onClicked = [this] { CheckBox1.SetChecked(!CheckBox1.Checked()); };
    Label5.onClicked = [this] { CheckBox2.SetChecked(!CheckBox2.Checked()); };
    Label2.onClicked = [this] { CheckBox3.SetChecked(!CheckBox3.Checked()); };
    Button1.onClicked = [this] { Button1Click(); };
    BitBtn1.onClicked = [this] { BitBtn1Click(); };
    BitBtn2.onClicked = [this] { BitBtn2Click(); };
    SetDefaultButton(ids::kInstallButton);
    SetCancelButton(ids::kAbortButton);
}

// The program's start-up: folder values, settings, the manifest, and the texts it
// gives this window's controls.
void TInstallForm::FormCreate() {
    shown_ = engine::StartUp(state_);
}

void TInstallForm::UseFolderForm(TFolderForm& folderForm) {
    folderForm_ = &folderForm;
    if (!folderForm.IsComplete()) {
        Button1.SetEnabled(false);
    }
}

// The chooser starts at the folder its tree last had selected, not at the path box's
// text; closing it with its close button keeps that folder.
void TInstallForm::Button1Click() {
    if (!folderForm_->IsComplete()) {
        return;
    }
    folderForm_->ChosenPath = folderForm_->DirTree.SelectedPath();
    folderForm_->ShowModal();
    Edit1.SetText(folderForm_->ChosenPath);
}

void TInstallForm::BitBtn1Click() {
    // The box shows the folder the run works with while its boxes are up.
    const std::string typed = Edit1.Text();
    const std::string path = engine::WithTrailingBackslash(typed);
    if (path != typed) {
        Edit1.SetText(path);
    }
    const engine::ShortcutOptions options{.startMenu = CheckBox1.Checked(),
                                          .desktop = CheckBox2.Checked(),
                                          .quickLaunch = CheckBox3.Checked()};
    BoxPrompts prompts;
    // The run takes no input but the overwrite question: no second run, no abort in
    // the middle; the window keeps painting while files are copied.
    const BusyScope busy(*this);
    if (engine::RunInstall(state_, prompts, path, options)) {
        Close();
    }
}

void TInstallForm::ShowLizenz(TLizenzForm& licence) {
    if (engine::IsUninstallMode(state_.system)) {
        // A run that stops on an error disables them.
        MakeControls();
        Uninstall();
        return;
    }
    // Only "&Agree with licence" opens the way. Whatever else happens while the licence
    // is loaded, shown or its answer read (a missing file, a text the box refuses,
    // memory running out, an answer that could not be recorded), the program ends as
    // after "&Disagree", with nothing written or copied. The box comes first, while
    // the program still runs its loops.
    bool agreed = false;
    try {
        // A sealed program shows nothing of a package that is not the sealed one.
        engine::CheckPackageAtStart(state_);
        const std::string text = engine::LoadLicenceText(state_);
        if (!engine::LicenceBoxTakes(text) || !licence.Memo.SetWholeText(text)) {
            throw Error(std::string(texts::kMemoCapacity));
        }
        licence.ShowModal();
        agreed = licence.Marker() == texts::kMarkerAgreed;
    } catch (...) {
        ShowCurrentError();
    }
    // Start-up goes on with the path box.
    MakeControls();
    if (!agreed) {
        Close();
    }
}

void TInstallForm::Uninstall() {
    BoxPrompts prompts;
    try {
        if (engine::RunUninstall(state_, prompts)) {
            Close();
        }
    } catch (...) {
        // Started to uninstall, this window must never install (no licence was
        // shown): when the run stops on an error, the user can only leave.
        for (Control* install : std::initializer_list<Control*>{
                 &CheckBox2, &CheckBox3, &Label4, &Label5, &Label2, &Edit1, &Button1, &BitBtn1}) {
            install->SetEnabled(false);
        }
        throw;
    }
}

void TInstallForm::BitBtn2Click() {
    Close();
}

} // namespace installer::ui

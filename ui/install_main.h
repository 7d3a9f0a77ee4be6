#pragma once

// The main window: a borderless, shaped picture window with the product and
// copyright lines, the three shortcut options, the installation path with its
// "Search..." button, and the install and abort buttons. Its creation is the
// program's start-up; closing it ends the program.

#include "engine/startup.h"
#include "engine/state.h"
#include "platform/win32/unique_handle.h"
#include "ui/install_folder.h"
#include "ui/toolkit/box_caption.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/check_box.h"
#include "ui/toolkit/edit.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/glyph_button.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/picture.h"
#include "ui/toolkit/shaped_picture.h"

#include <optional>

namespace installer::ui {

class TLizenzForm;

class TInstallForm : public Form {
public:
    explicit TInstallForm(engine::State& state);

    // Called by the licence window's creation. In uninstall mode it runs the
    // uninstallation instead; otherwise it loads the licence text into the licence
    // window and shows it, and ends the program unless the user agrees.
    void ShowLizenz(TLizenzForm& licence);
    // The uninstallation; the program ends with it.
    void Uninstall();

    // The chooser "Search..." shows; created after this window, and given to it
    // before the message loop lets the user press "Search...". A chooser that could
    // not be made whole leaves "Search..." disabled.
    void UseFolderForm(TFolderForm& folderForm);

    ShapedPicture AHHA;
    Label Label8; // product line
    Label Label1; // copyright line
    Picture Image1;
    CheckBox CheckBox1; // start menu
    BoxStandIn Label4;
    CheckBox CheckBox2; // desktop
    BoxCaption Label5;
    CheckBox CheckBox3; // quick launch
    BoxCaption Label2;
    Label Label7;
    Button Button1; // "Search..."
    Edit Edit1;     // the installation path
    GlyphButton BitBtn1;
    GlyphButton BitBtn2;

private:
    void OnCreate() override;
    void OnMakeControls() override;
    void CreateControls();
    void FormCreate();
    void Button1Click();
    void BitBtn1Click();
    void BitBtn2Click();

    engine::State& state_;
    // What start-up gave the controls, for when they are made.
    std::optional<engine::MainWindowTexts> shown_;
    TFolderForm* folderForm_ = nullptr;
};

} // namespace installer::ui

#include "ui/install_folder.h"

#include "common/texts.h"
#include "ui/control_ids.h"
#include "ui/toolkit/boxes.h"

namespace installer::ui {

TFolderForm::TFolderForm(platform::System& system, std::string_view startPath, HWND owner)
    : DirTree(system, std::string(texts::kTreeInitialPath)), system_(system),
      startPath_(startPath) {
    Create({.caption = texts::kFolderFormCaption,
            .clientWidth = 266,
            .clientHeight = 337,
            .left = 300,
            .top = 236,
            .style = WS_POPUP | WS_CAPTION | WS_SYSMENU,
            .exStyle = WS_EX_TOOLWINDOW,
            .owner = owner});
}

void TFolderForm::OnCreate() {
    // Creation order is the keyboard order: the tree, then the two buttons.
    DirTree.Create({.parent = Handle(),
                    .id = ids::kFolderTree,
                    .left = 2,
                    .top = 2,
                    .width = 261,
                    .height = 311,
                    .text = ""});
    if (DirTree.Handle() == nullptr) {
        return;
    }
    Button1.Create({.parent = Handle(),
                    .id = ids::kFolderInstall,
                    .left = 8,
                    .top = 316,
                    .width = 121,
                    .height = 19,
                    .text = texts::kFolderInstallButton});
    Button.Create({.parent = Handle(),
                   .id = ids::kFolderCreate,
                   .left = 138,
                   .top = 316,
                   .width = 121,
                   .height = 19,
                   .text = texts::kFolderCreateButton});
    // A screen reader calls the tree by the question the window asks.
    DirTree.SetAccessibleName(texts::kFolderTreeName);
    Button1.onClicked = [this] { Button1Click(); };
    Button.onClicked = [this] { ButtonClick(); };
    DirTree.OpenPath(startPath_);
    complete_ = true;
}

void TFolderForm::Button1Click() {
    ChosenPath = DirTree.SelectedPath();
    Close();
}

void TFolderForm::ButtonClick() {
    auto name = AskText(texts::kCreateFolderCaption, texts::kCreateFolderPrompt, "");
    if (!name) {
        return;
    }
    // The name is taken as typed: a backslash in it asks for a nested folder.
    std::string path = JoinPath(DirTree.SelectedPath(), *name);
    // Made to install into: the program's own, as the install makes its folders, or
    // the installation would keep the rights of the folder above (a drive's root lets
    // every user change what is below it).
    if (!system_.CreateProtectedFolder(path)) {
        Inform(texts::Format(texts::kCreateFolderFailed, path));
    }
    // After a failure too: an existing folder is then opened, a missing path leaves
    // the tree collapsed to its top entry.
    DirTree.Reload();
    DirTree.OpenPath(path);
    // The user sees where they are and can go on from there with the keys.
    SetFocus(DirTree.Handle());
}

} // namespace installer::ui

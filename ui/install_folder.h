#pragma once

// The folder chooser: a tree of the machine's drives and folders, a button that
// takes the selected folder and one that creates a new folder below it. The main
// window sets ChosenPath, shows the chooser modally and reads ChosenPath back.

#include "platform/system.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/folder_tree.h"
#include "ui/toolkit/form.h"

#include <string>
#include <string_view>

namespace installer::ui {

class TFolderForm : public Form {
public:
    // Created once, hidden, owned by `owner` (the main window); opens its tree at
    // `startPath` (the main window's path box text at that moment).
    TFolderForm(platform::System& system, std::string_view startPath, HWND owner);

    // Whether the chooser was made whole; without its tree it is never shown.
    bool IsComplete() const { return complete_; }

    FolderTree DirTree;
    ui::Button Button1;
    ui::Button Button;
    std::string ChosenPath;

private:
    void OnCreate() override;
    void Button1Click();
    void ButtonClick();

    platform::System& system_;
    std::string startPath_;
    bool complete_ = false;
};

} // namespace installer::ui

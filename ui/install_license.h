#pragma once

// The licence window: the licence text in a tall box on a scrolling area, with
// "&Agree with licence" and "&Disagree" below it. It can only be left with one of
// the two buttons; the marker tells the main window which one was pressed. Its
// creation hands over to the main window, which shows it (install mode) or runs the
// uninstallation instead.

#include "ui/toolkit/form.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/glyph_button.h"
#include "ui/toolkit/memo.h"
#include "ui/toolkit/scroll_box.h"

#include "platform/win32/unique_handle.h"

#include <string>

namespace installer::ui {

class TInstallForm;

class TLizenzForm : public Form {
public:
    explicit TLizenzForm(TInstallForm& installForm);

    // "yes" after "&Agree with licence", "no" after "&Disagree", empty before.
    std::string Marker() const;

    ScrollBox ScrollBox;
    ui::Memo Memo;
    GlyphButton BitBtn1;    // agree
    GlyphButton BitBtn2;    // disagree
    StaticText StaticText1; // the result marker, beyond the scroll range and never seen

private:
    void OnCreate() override;
    bool OnCloseQuery() override { return MayClose; }
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();

    TInstallForm& installForm_;
    // Set by either button and never reset: until then no close request is granted.
    bool MayClose = false;
};

} // namespace installer::ui

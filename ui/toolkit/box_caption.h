#pragma once

// The visible caption of a check box too narrow to show its own, and the caption that
// also stands in for its disabled box.

#include "ui/toolkit/label.h"

#include <string_view>

namespace installer::ui {

class CheckBox;

// A label beside its box (CheckBox::SetCaption) that draws the dotted focus frame a
// check box draws around its own text, while the keyboard is on the box.
class BoxCaption : public Label {
public:
    // Called by the box the label becomes the caption of.
    void ShowFocusOf(const CheckBox& box);

protected:
    const CheckBox* Box() const { return box_; }
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // Whether the focus frame shows: the keyboard is on the caption or its box, and
    // the application shows keyboard cues.
    bool ShowsFocus() const;

    const CheckBox* box_ = nullptr;
};

// The caption of a disabled box that its caption still toggles: it takes the box's
// place in the keyboard order, Space clicks it, and a screen reader hears a check box
// in the box's state.
class BoxStandIn : public BoxCaption {
public:
    // Makes the label `box`'s caption and puts it in the box's place.
    void StandInFor(CheckBox& box);

    LONG AccessibleRole(LONG standard) const override;
    LONG AccessibleState(LONG standard) const override;
    std::string_view AccessibleDefaultAction() const override;
    bool DoAccessibleDefaultAction() override;

private:
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // The click a check box gets from Space: onClicked inverts the box, which
    // announces its new state.
    void Click();

    // Space went down on the stand-in and has not come up: a check box acts once, when
    // the key is released, whatever the key's repeats.
    bool spacePressed_ = false;
};

} // namespace installer::ui

// Shows the toolkit's boxes and its error guard on their own, so that the
// end-to-end tests can drive them with texts of their choosing: the toolkit knows
// nothing of the program and is tested as such.
//
//   toolkit_host raise TEXT...  a window whose button raises each TEXT in turn
//   toolkit_host confirm TEXT   the confirmation box, then "Ja" or "Nein"
//   toolkit_host input CAPTION PROMPT   the input dialog, then the typed text
//   toolkit_host owner          a form "Besitzer", then the application window made
//                               active as a click on the task bar does, then at once
//                               (as a busy run) the confirmation box
//   toolkit_host behind covered|beside EVENTS
//                               a form "Dahinter", then a modal form "Davor" over it,
//                               maximised or small beside it; each paints first only
//                               once the test sets the named event EVENTS-hinten or
//                               EVENTS-vorn, and is then called "... gemalt" ("Dahinter
//                               gemalt mit Knopf" when its button was there to paint).
//                               "Dahinter" puts off making its button, which it makes
//                               only once the test sets EVENTS-knopf

#include "common/error.h"
#include "platform/win32/unique_handle.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/boxes.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/edit.h"
#include "ui/toolkit/form.h"

#include <string>
#include <vector>

namespace {

using namespace installer;

constexpr int kRaiseButton = 500;
constexpr int kCloseButton = 501;
constexpr int kEdit = 502;
constexpr int kLaterButton = 503;

// Its "Raise" button is the default button and raises each text in turn; "Close" is
// the cancel button and ends the program. An edit box lets keys go elsewhere.
class RaiseForm : public ui::Form {
public:
    explicit RaiseForm(std::vector<std::string> texts) : texts_(std::move(texts)) {
        Create({.caption = "Raise", .clientWidth = 200, .clientHeight = 100, .centred = true});
    }

private:
    void OnCreate() override {
        edit_.Create({.parent = Handle(),
                      .id = kEdit,
                      .left = 10,
                      .top = 10,
                      .width = 180,
                      .height = 21,
                      .text = ""});
        raise_.Create({.parent = Handle(),
                       .id = kRaiseButton,
                       .left = 10,
                       .top = 40,
                       .width = 85,
                       .height = 25,
                       .text = "Raise"});
        close_.Create({.parent = Handle(),
                       .id = kCloseButton,
                       .left = 105,
                       .top = 40,
                       .width = 85,
                       .height = 25,
                       .text = "Close"});
        raise_.onClicked = [this] {
            std::string text = texts_.at(next_ % texts_.size());
            ++next_;
            throw Error(text);
        };
        close_.onClicked = [this] { Close(); };
        SetDefaultButton(kRaiseButton);
        SetCancelButton(kCloseButton);
    }

    ui::Edit edit_;
    ui::Button raise_;
    ui::Button close_;
    std::vector<std::string> texts_;
    std::size_t next_ = 0;
};

class OwnerForm : public ui::Form {
public:
    OwnerForm() {
        Create({.caption = "Besitzer", .clientWidth = 200, .clientHeight = 100, .centred = true});
    }
};

// Its first painting waits until the test sets `release`, and then it is called
// "CAPTION gemalt": until then the program cannot go idle, unless that painting was
// put off.
class HeldForm : public ui::Form {
public:
    HeldForm(const std::string& eventName, const std::string& caption)
        : release_(OpenEventA(SYNCHRONIZE, FALSE, eventName.c_str())), caption_(caption) {}

protected:
    void CreateHeld(ui::FormArgs args) {
        args.caption = caption_;
        Create(args);
    }

    virtual std::string PaintedCaption() const { return caption_ + " gemalt"; }

private:
    bool OnMessage(UINT message, WPARAM, LPARAM, LRESULT&) override {
        if (message == WM_PAINT && !painted_) {
            painted_ = true;
            WaitForSingleObject(release_.get(), 30000);
            SetWindowTextA(Handle(), PaintedCaption().c_str());
        }
        return false;
    }

    platform::win32::UniqueKernelHandle release_;
    std::string caption_;
    bool painted_ = false;
};

class BehindForm : public HeldForm {
public:
    explicit BehindForm(const std::string& events)
        : HeldForm(events + "-hinten", "Dahinter"),
          makeButton_(OpenEventA(SYNCHRONIZE, FALSE, (events + "-knopf").c_str())) {
        CreateHeld({.clientWidth = 200, .clientHeight = 100, .centred = true});
    }

private:
    void OnCreate() override { PutOffControls(); }
    void OnMakeControls() override {
        WaitForSingleObject(makeButton_.get(), 30000);
        later_.Create({.parent = Handle(),
                       .id = kLaterButton,
                       .left = 10,
                       .top = 10,
                       .width = 85,
                       .height = 25,
                       .text = "Knopf"});
    }
    std::string PaintedCaption() const override {
        return HeldForm::PaintedCaption() +
               (GetDlgItem(Handle(), kLaterButton) != nullptr ? " mit Knopf" : " ohne Knopf");
    }

    platform::win32::UniqueKernelHandle makeButton_;
    ui::Button later_;
};

class FrontForm : public HeldForm {
public:
    FrontForm(const std::string& events, HWND owner, bool covering)
        : HeldForm(events + "-vorn", "Davor") {
        CreateHeld({.clientWidth = 100,
                    .clientHeight = 50,
                    .left = 0,
                    .top = 0,
                    .maximised = covering,
                    .owner = owner});
    }
};

int Run(const std::vector<std::string>& args) {
    platform::win32::SystemLibraries libraries;
    ui::Application application(libraries);
    application.SetTitle("Zandorik Installation");
    const std::string mode = args.empty() ? "" : args[0];
    if (mode == "raise" && args.size() >= 2) {
        RaiseForm form({args.begin() + 1, args.end()});
        application.SetMainForm(form);
        form.Show();
        return application.Run();
    }
    if (mode == "confirm" && args.size() == 2) {
        ui::Inform(ui::Confirm(args[1]) ? "Ja" : "Nein");
        return 0;
    }
    if (mode == "owner" && args.size() == 1) {
        OwnerForm form;
        application.SetMainForm(form);
        form.Show();
        SetActiveWindow(form.Handle());
        for (int round = 0; round < 100 && GetActiveWindow() != form.Handle(); ++round) {
            Sleep(10);
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&message);
            }
        }
        SetActiveWindow(application.Handle());
        // The box says whether the application window really was active.
        ui::Confirm(GetActiveWindow() == application.Handle() ? "aktiv" : "nicht aktiv");
        return 0;
    }
    if (mode == "behind" && args.size() == 3) {
        BehindForm behind(args[2]);
        application.SetMainForm(behind);
        behind.Show();
        FrontForm front(args[2], behind.Handle(), args[1] == "covered");
        front.ShowModal();
        return 0;
    }
    if (mode == "library" && args.size() == 2) {
        // Asked for twice, as two features that need the same DLL would.
        const bool first = application.SystemLibrary(args[1]) != nullptr;
        const bool second = application.SystemLibrary(args[1]) != nullptr;
        ui::Inform(std::string(first ? "geladen" : "fehlt") + "," + (second ? "geladen" : "fehlt"));
        return 0;
    }
    if (mode == "input" && args.size() == 3) {
        auto answer = ui::AskText(args[1], args[2], "");
        ui::Inform(answer ? "OK:" + *answer : "Abbrechen");
        return 0;
    }
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    return Run({argv + 1, argv + argc});
}

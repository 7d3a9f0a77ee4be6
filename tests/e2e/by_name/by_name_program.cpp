// by_name_program [-uninstall]: the install (into the manifest's "Pfad") or the
// uninstall of the engine over the real Windows layer, with one defence taken out:
// after every box it reads its manifest again by name, as a program does that looks
// each value up in the file when it needs it. Uninstalling, it waits at a box of its
// own before the run, where such a program would next read the file.
//
// Started where Install.exe would be, it shows that a manifest re-pointed or swapped
// while a box waits is what such a program goes on with, so that Install.exe going
// through the same steps without a trace of the other manifest means something.

#include "common/texts.h"
#include "engine/install_run.h"
#include "engine/prompts.h"
#include "engine/run_mode.h"
#include "engine/startup.h"
#include "engine/uninstall_run.h"
#include "platform/win32/com.h"
#include "platform/win32/win32_system.h"

#include <windows.h>

#include <string>

namespace {

using namespace installer;

class RereadingBoxes final : public engine::Prompts {
public:
    explicit RereadingBoxes(engine::State& state) : state_(state) {}

    void Inform(std::string_view text) override { Show(text, MB_OK | MB_ICONINFORMATION); }
    bool Confirm(std::string_view question) override {
        return Show(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }

private:
    int Show(std::string_view text, UINT type) {
        state_.Manifest.Release(); // nothing of it is kept from others meanwhile
        const int answer = MessageBoxA(nullptr, std::string(text).c_str(),
                                       std::string(texts::kApplicationTitle).c_str(), type);
        state_.Manifest.Load(); // whatever its name leads to now
        return answer;
    }

    engine::State& state_;
};

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const platform::win32::ComApartment com;
    platform::win32::Win32System system;
    engine::State state(system);
    const engine::MainWindowTexts shown = engine::StartUp(state);
    RereadingBoxes boxes(state);
    if (engine::IsUninstallMode(system)) {
        boxes.Inform("Deinstallation");
        return engine::RunUninstall(state, boxes) ? 0 : 1;
    }
    return engine::RunInstall(state, boxes, engine::WithTrailingBackslash(shown.path),
                              {.startMenu = true, .desktop = true, .quickLaunch = true})
               ? 0
               : 1;
}

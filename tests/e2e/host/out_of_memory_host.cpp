// The installer itself, windows and all, over the real Windows with one fault: every
// whole-file read runs out of memory, as reading a licence file too large for a
// 32-bit process does. The end-to-end tests start it in place of Install.exe to
// show that such a failure ends the program before the licence was ever agreed to.

#include "app/program.h"
#include "common/texts.h"
#include "platform/win32/com.h"
#include "platform/win32/win32_system.h"
#include "tests/support/forwarding_system.h"
#include "ui/toolkit/application.h"

#include <windows.h>

#include <new>

namespace {

using namespace installer;

class OutOfMemoryReads : public testing::ForwardingSystem {
public:
    using ForwardingSystem::ForwardingSystem;
    std::optional<std::string> ReadWholeFile(std::string_view) override { throw std::bad_alloc(); }
};

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    platform::win32::SystemLibraries libraries;
    const platform::win32::ComApartment com;
    ui::Application application(libraries);
    application.SetTitle(texts::kApplicationTitle);
    platform::win32::Win32System real;
    OutOfMemoryReads system(real);
    return RunProgram(application, system);
}

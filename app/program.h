#pragma once

// The program's life after the entry has joined COM and made the application
// object: the three windows in their fixed order over `system`, then the message
// loop until the main window closes. A test host runs the same life over a system
// with a fault in it.

#include "platform/system.h"
#include "ui/toolkit/application.h"

namespace installer {

int RunProgram(ui::Application& application, platform::System& system);

} // namespace installer

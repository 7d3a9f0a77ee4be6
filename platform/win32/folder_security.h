#pragma once

// The security descriptor of a folder the program makes for what it installs.

#include "platform/win32/unique_handle.h"

namespace installer::platform::win32 {

// Full control for the system and the administrators, read and run for users, each
// taken over by every file and folder made below; the list is protected, so nothing
// of the folder above applies. No owner: the creator's default owner stays. Null when
// the system cannot make it.
UniqueLocalMemory ProtectedFolderDescriptor();

} // namespace installer::platform::win32

#include "platform/win32/folder_security.h"

#include <sddl.h>

namespace installer::platform::win32 {

namespace {

// P: protected. OICI: inherited by files and folders below. FA: full control.
// 0x1200a9: read, list, traverse and run (what Explorer calls "Read & execute").
// SY: the system, BA: the administrators, BU: the users.
constexpr char kProtectedFolder[] = "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

} // namespace

UniqueLocalMemory ProtectedFolderDescriptor() {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(kProtectedFolder, SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        return UniqueLocalMemory();
    }
    return UniqueLocalMemory(descriptor);
}

} // namespace installer::platform::win32

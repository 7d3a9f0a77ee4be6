#pragma once

// What a folder's access list, as the system reads it back, grants everyone. Wine
// keeps no access list, but takes a folder's Unix mode from the one it is made with
// and reads that mode back as a list: a folder made with a list that names nobody
// but the system, administrators and users gives everyone nothing, where a folder
// made plainly lets everyone read. Windows gives back the list itself.

#include "platform/win32/unique_handle.h"

#include <windows.h>

#include <aclapi.h>
#include <gtest/gtest.h>

#include <string>

namespace installer::testing {

inline bool GrantsEveryone(const std::string& folder) {
    PSECURITY_DESCRIPTOR read = nullptr;
    PACL list = nullptr;
    if (GetNamedSecurityInfoA(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &list, nullptr, &read) != ERROR_SUCCESS) {
        ADD_FAILURE() << "no access list read back for " << folder;
        return true;
    }
    const platform::win32::UniqueLocalMemory owned(read);
    if (list == nullptr) {
        return true; // no list at all: everyone may do anything
    }
    BYTE everyone[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof everyone;
    CreateWellKnownSid(WinWorldSid, nullptr, everyone, &size);
    ACL_SIZE_INFORMATION entries{};
    GetAclInformation(list, &entries, sizeof entries, AclSizeInformation);
    for (DWORD i = 0; i < entries.AceCount; ++i) {
        void* entry = nullptr;
        if (GetAce(list, i, &entry) &&
            static_cast<ACE_HEADER*>(entry)->AceType == ACCESS_ALLOWED_ACE_TYPE &&
            EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart, everyone)) {
            return true;
        }
    }
    return false;
}

inline bool UnderWine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

} // namespace installer::testing

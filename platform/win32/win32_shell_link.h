#pragma once

// The shell's shortcut object through IShellLinkA, saved through IPersistFile.

#include "platform/system.h"
#include "platform/win32/com.h"

#include <shlobj.h>

#include <memory>

namespace installer::platform::win32 {

class Win32ShellLink final : public ShellLink {
public:
    // Raises the shell-link error when the object or either interface cannot be had.
    // COM must be initialised on the calling thread.
    static std::unique_ptr<Win32ShellLink> Create();

    Win32ShellLink(ComPtr<IShellLinkA> link, ComPtr<IPersistFile> file);

    void SetPath(std::string_view target) override;
    void SetArguments(std::string_view arguments) override;
    void SetShowCommand(int showCommand) override;
    void SetWorkingDirectory(std::string_view folder) override;
    void Save(std::string_view linkFile) override;

private:
    ComPtr<IShellLinkA> link_;
    ComPtr<IPersistFile> file_;
};

} // namespace installer::platform::win32

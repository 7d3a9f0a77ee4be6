#pragma once

// The registry accessor over the Win32 registry functions. Every key is opened in
// the 32-bit view, so that a 64-bit build sees the same keys as the shipped 32-bit
// program.

#include "platform/system.h"
#include "platform/win32/unique_handle.h"

namespace installer::platform::win32 {

class Win32Registry final : public Registry {
public:
    void SetRoot(RegistryRoot root) override;
    bool OpenKey(std::string_view path, bool canCreate) override;
    std::string ReadString(std::string_view name) override;
    void WriteString(std::string_view name, std::string_view value) override;
    void WriteDword(std::string_view name, std::uint32_t value) override;
    bool DeleteValue(std::string_view name) override;
    void CloseKey() override;
    bool DeleteKey(std::string_view path) override;

private:
    HKEY root_ = HKEY_CURRENT_USER;
    UniqueKey current_;
};

} // namespace installer::platform::win32

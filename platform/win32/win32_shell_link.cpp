#include "platform/win32/win32_shell_link.h"

#include "common/error.h"
#include "common/texts.h"

#include <string>
#include <vector>

namespace installer::platform::win32 {

namespace {

// The shell's shortcut class. Spelt out here, and the interfaces taken by __uuidof,
// so that the program needs no library of every GUID of the system.
constexpr CLSID kShellLinkClass = {
    0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

[[noreturn]] void Unavailable() {
    throw Error(std::string(texts::kShellLinkUnavailable));
}

} // namespace

std::unique_ptr<Win32ShellLink> Win32ShellLink::Create() {
    ComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER,
                                __uuidof(IShellLinkA), link.put_void()))) {
        Unavailable();
    }
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(__uuidof(IPersistFile), file.put_void()))) {
        Unavailable();
    }
    return std::make_unique<Win32ShellLink>(std::move(link), std::move(file));
}

Win32ShellLink::Win32ShellLink(ComPtr<IShellLinkA> link, ComPtr<IPersistFile> file)
    : link_(std::move(link)), file_(std::move(file)) {}

// The results of the setters and of Save are not looked at: a shortcut that cannot
// be written is not an error for the caller.
void Win32ShellLink::SetPath(std::string_view target) {
    link_->SetPath(std::string(target).c_str());
}

void Win32ShellLink::SetArguments(std::string_view arguments) {
    link_->SetArguments(std::string(arguments).c_str());
}

void Win32ShellLink::SetShowCommand(int showCommand) {
    link_->SetShowCmd(showCommand);
}

void Win32ShellLink::SetWorkingDirectory(std::string_view folder) {
    link_->SetWorkingDirectory(std::string(folder).c_str());
}

void Win32ShellLink::Save(std::string_view linkFile) {
    const std::string path(linkFile);
    // The file name is the one text that leaves the system code page.
    const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (length <= 0) {
        return;
    }
    std::vector<wchar_t> wide(static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length);
    file_->Save(wide.data(), FALSE);
}

} // namespace installer::platform::win32

#pragma once

// The real system with the command line and the program path of our choosing, so
// that a test program can play the installer started with "-uninstall" or started
// from the installation folder. Everything else goes to the real system.

#include "platform/system.h"

#include <optional>
#include <string>

namespace installer::testing {

class ForwardingSystem final : public platform::System {
public:
    explicit ForwardingSystem(platform::System& real) : real_(real) {}

    std::optional<std::string> firstArgument;
    std::optional<std::string> programPath;

    std::string WindowsFolder() override { return real_.WindowsFolder(); }
    std::string SystemFolder() override { return real_.SystemFolder(); }
    std::string ProgramPath() override { return programPath ? *programPath : real_.ProgramPath(); }
    std::string FirstArgument() override {
        return firstArgument ? *firstArgument : real_.FirstArgument();
    }
    std::unique_ptr<platform::Registry> CreateRegistry() override { return real_.CreateRegistry(); }
    std::string ReadProfileString(std::string_view section, std::string_view key,
                                  std::string_view fallback, std::string_view file) override {
        return real_.ReadProfileString(section, key, fallback, file);
    }
    bool CopyFileTo(std::string_view source, std::string_view target, bool failIfExists) override {
        return real_.CopyFileTo(source, target, failIfExists);
    }
    bool DeleteOneFile(std::string_view path) override { return real_.DeleteOneFile(path); }
    bool CreateFolder(std::string_view path) override { return real_.CreateFolder(path); }
    bool RemoveFolder(std::string_view path) override { return real_.RemoveFolder(path); }
    bool FileExists(std::string_view path) override { return real_.FileExists(path); }
    bool FolderExists(std::string_view path) override { return real_.FolderExists(path); }
    std::vector<std::string> Drives() override { return real_.Drives(); }
    std::vector<std::string> Subfolders(std::string_view folder) override {
        return real_.Subfolders(folder);
    }
    std::unique_ptr<platform::ShellLink> CreateShellLink() override {
        return real_.CreateShellLink();
    }

private:
    platform::System& real_;
};

} // namespace installer::testing

#pragma once

// A system that passes every call on to another one. Tests derive from it to
// change or watch the few calls they are about: the command line and program path
// of the real system, or which folders a tree lists.

#include "platform/system.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace installer::testing {

class ForwardingSystem : public platform::System {
public:
    explicit ForwardingSystem(platform::System& real) : real_(real) {}

    std::string WindowsFolder() override { return real_.WindowsFolder(); }
    std::string SystemFolder() override { return real_.SystemFolder(); }
    std::string ProgramPath() override { return real_.ProgramPath(); }
    std::string FirstArgument() override { return real_.FirstArgument(); }
    std::unique_ptr<platform::Registry> CreateRegistry() override { return real_.CreateRegistry(); }
    bool ClearReadOnly(std::string_view path) override { return real_.ClearReadOnly(path); }
    bool CopyFileTo(std::string_view source, std::string_view target, bool failIfExists) override {
        return real_.CopyFileTo(source, target, failIfExists);
    }
    bool DeleteOneFile(std::string_view path) override { return real_.DeleteOneFile(path); }
    platform::Deletion DeleteFileTellingWhy(std::string_view path) override {
        return real_.DeleteFileTellingWhy(path);
    }
    bool DeleteAtRestart(std::string_view path) override { return real_.DeleteAtRestart(path); }
    bool RenameFile(std::string_view from, std::string_view to) override {
        return real_.RenameFile(from, to);
    }
    bool CreateFolder(std::string_view path) override { return real_.CreateFolder(path); }
    bool CreateProtectedFolder(std::string_view path) override {
        return real_.CreateProtectedFolder(path);
    }
    bool RemoveFolder(std::string_view path) override { return real_.RemoveFolder(path); }
    bool FileExists(std::string_view path) override { return real_.FileExists(path); }
    std::optional<std::uint64_t> FileSize(std::string_view path) override {
        return real_.FileSize(path);
    }
    platform::Date Today() override { return real_.Today(); }
    bool FolderExists(std::string_view path) override { return real_.FolderExists(path); }
    std::optional<std::string> ReadWholeFile(std::string_view path) override {
        return real_.ReadWholeFile(path);
    }
    std::optional<platform::Digest> FileDigest(std::string_view path) override {
        return real_.FileDigest(path);
    }
    std::optional<platform::HeldFile> ReadHeld(std::string_view path) override {
        return real_.ReadHeld(path);
    }
    std::string SealPayload() override { return real_.SealPayload(); }
    std::unique_ptr<platform::DigestingCopier> StartDigestingCopies() override {
        return real_.StartDigestingCopies();
    }
    std::vector<std::string> Drives() override { return real_.Drives(); }
    std::vector<std::string> Subfolders(std::string_view folder) override {
        return real_.Subfolders(folder);
    }
    std::vector<std::string> FolderContents(std::string_view folder) override {
        return real_.FolderContents(folder);
    }
    std::unique_ptr<platform::ShellLink> CreateShellLink() override {
        return real_.CreateShellLink();
    }

private:
    platform::System& real_;
};

} // namespace installer::testing

#pragma once

// The operating-system layer over the real Win32 API (A functions throughout).

#include "platform/system.h"
#include "platform/win32/unique_handle.h"

#include <windows.h>

namespace installer::platform::win32 {

class Win32System final : public System {
public:
    // Called again and again (with `context`) while files are copied, and while a copy
    // waits for its hashing, so that a window can keep painting during a long copy.
    void SetWhileCopying(void (*whileCopying)(void* context), void* context) {
        whileCopying_ = whileCopying;
        whileCopyingContext_ = context;
    }

    std::string WindowsFolder() override;
    std::string SystemFolder() override;
    std::string ProgramPath() override;
    std::string FirstArgument() override;
    std::unique_ptr<Registry> CreateRegistry() override;
    bool CopyFileTo(std::string_view source, std::string_view target, bool failIfExists) override;
    bool DeleteOneFile(std::string_view path) override;
    Deletion DeleteFileTellingWhy(std::string_view path) override;
    bool DeleteAtRestart(std::string_view path) override;
    bool RenameFile(std::string_view from, std::string_view to) override;
    bool ClearReadOnly(std::string_view path) override;
    bool CreateFolder(std::string_view path) override;
    bool CreateProtectedFolder(std::string_view path) override;
    bool RemoveFolder(std::string_view path) override;
    bool FileExists(std::string_view path) override;
    std::optional<std::uint64_t> FileSize(std::string_view path) override;
    std::optional<std::string> ReadWholeFile(std::string_view path) override;
    bool FolderExists(std::string_view path) override;
    std::optional<Digest> FileDigest(std::string_view path) override;
    std::optional<HeldFile> ReadHeld(std::string_view path) override;
    std::string SealPayload() override;
    std::unique_ptr<DigestingCopier> StartDigestingCopies() override;
    std::vector<std::string> Drives() override;
    std::vector<std::string> Subfolders(std::string_view folder) override;
    std::vector<std::string> FolderContents(std::string_view folder) override;
    Date Today() override;
    std::unique_ptr<ShellLink> CreateShellLink() override;

private:
    static DWORD CALLBACK CopyProgress(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER,
                                       DWORD, DWORD, HANDLE, HANDLE, LPVOID data);

    void WhileCopying();

    void (*whileCopying_)(void*) = nullptr;
    void* whileCopyingContext_ = nullptr;
    ULONGLONG lastWhileCopying_ = 0;
};

} // namespace installer::platform::win32

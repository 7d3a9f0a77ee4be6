#pragma once

// An in-memory Windows for native tests: drive-letter paths compared without regard
// to case, a current folder, files and folders, a registry tree with typed values,
// profile reading from files of the model, and shell links saved as files that
// record what was set. Faults can be injected so that every failure path runs.

#include "platform/system.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace installer::platform::memory {

// What a saved shell link recorded.
struct LinkRecord {
    std::string path;
    std::string arguments;
    std::string workingDirectory;
    int showCommand = 1;
};

// A REG_EXPAND_SZ value: text naming environment variables, kept unexpanded.
struct ExpandableText {
    std::string text;
    bool operator==(const ExpandableText&) const = default;
};

using RegistryValue = std::variant<std::string, std::uint32_t, ExpandableText>;

struct MemoryState;

class MemorySystem final : public System {
public:
    MemorySystem();
    ~MemorySystem() override;

    // --- set-up and inspection for tests ---------------------------------------
    // Defaults: Windows folder "C:\WINDOWS", system folder "C:\WINDOWS\SYSTEM32",
    // both existing; current folder "C:\"; program "C:\Setup\Install.exe"; no
    // argument; drive C: only.
    void SetWindowsFolder(std::string path);
    void SetSystemFolder(std::string path);
    void SetProgramPath(std::string path);
    void SetFirstArgument(std::string argument);
    // The whole command line, program name first; the first argument is parsed from it.
    void SetCommandLine(std::string_view commandLine);
    void SetCurrentFolder(std::string path);
    void AddDrive(char letter);
    // The model's calendar: 1 January 2001 unless set.
    void SetToday(Date today);

    // Creates the file (and any missing folders above it), replacing its content.
    void PutFile(std::string_view path, std::string_view content);
    // Creates the folder and any missing folders above it.
    void PutFolder(std::string_view path);
    std::optional<std::string> FileContent(std::string_view path) const;
    // The read-only attribute of an existing file.
    void SetReadOnly(std::string_view path, bool readOnly = true);
    bool IsReadOnly(std::string_view path) const;
    // As when another program has the file open without sharing it: it can be neither
    // read, written nor deleted until released or the machine restarts.
    void HoldOpen(std::string_view path, bool held = true);
    // As HoldOpen, but sharing deletion: the file can be renamed, and deleted, though
    // its name stays taken until it is released.
    void HoldOpenSharingDeletion(std::string_view path, bool held = true);
    // As when the file is a running program's: it can be read and renamed, but neither
    // written nor deleted until the program ends or the machine restarts.
    void SetRunning(std::string_view path, bool running = true);
    // What DeleteAtRestart recorded, in order, as given.
    std::vector<std::string> RestartDeletions() const;
    // Releases every file held open, then carries out the recorded deletions in order:
    // files that are there and writable, folders that are there and empty.
    void Restart();
    // The name of the last path component as it was created (case kept).
    std::optional<std::string> StoredName(std::string_view path) const;
    // Whether an existing folder was made with an access list of its own
    // (CreateProtectedFolder) rather than with the rights of the folder above.
    bool HasOwnAccessList(std::string_view path) const;

    void SetRegistryValue(RegistryRoot root, std::string_view key, std::string_view name,
                          RegistryValue value);
    std::optional<RegistryValue> RegistryValueOf(RegistryRoot root, std::string_view key,
                                                 std::string_view name) const;
    bool RegistryKeyExists(RegistryRoot root, std::string_view key) const;
    void CreateRegistryKey(RegistryRoot root, std::string_view key);

    std::optional<LinkRecord> LinkAt(std::string_view path) const;

    // A value of a profile file of the model, read by name as the system's profile
    // reader would (at most 1023 characters; `fallback` when the file, section or key
    // is missing; a bare file name is looked up in the Windows folder). The program
    // never reads by name; the check tool and the tests do.
    std::string ReadProfileString(std::string_view section, std::string_view key,
                                  std::string_view fallback, std::string_view file);

    // The seal the program carries; all zeros (unsealed) unless set. Shorter bytes are
    // padded with zeros to the area's size, longer ones cut, as the area would.
    void SetSealPayload(std::string_view payload);
    bool IsHeld(std::string_view path) const;

    // Called after each digesting copy (StartDigestingCopies) with its source and
    // target, once the digest of what it wrote is taken.
    void WhenCopied(std::function<void(std::string_view source, std::string_view target)> hook);

    // --- faults ------------------------------------------------------------------
    // As without write access: keys below `root` cannot be opened with full access,
    // so reads give empty texts, writes raise and deletions do nothing.
    void RefuseRegistryAccess(RegistryRoot root, bool refuse = true);
    void FailShellLinkCreation(bool fail = true);
    void FailCopyTo(std::string_view target);
    // Deleting the file, or removing the folder, at `path` fails (as when it is in use).
    void FailDeleteOf(std::string_view path);
    // As without administrator rights: nothing can be recorded for the next restart.
    void RefuseRestartDeletions(bool refuse = true);

    // --- System ------------------------------------------------------------------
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
    // Shared with the registry accessors and shell links handed out, which may
    // outlive this object in a test.
    std::shared_ptr<MemoryState> state_;
    std::function<void(std::string_view, std::string_view)> whenCopied_;
};

} // namespace installer::platform::memory

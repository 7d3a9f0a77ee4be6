#pragma once

// The in-memory Windows as the engine sees it, with a journal of what the engine
// asked of it: every copy, folder, deletion and shortcut, with its result, and which
// manifest values it looked up (the runs' manifests report those).

#include "platform/copy_then_digest.h"
#include "platform/memory/memory_system.h"

#include <string>
#include <vector>

namespace installer::check {

struct ProfileRead {
    std::string section;
    std::string key;
    std::string file;
};

struct Copy {
    std::string source;
    std::string target;
    bool ok = false;
    std::size_t size = 0;
};

// A folder created, a file deleted or a folder removed.
struct Attempt {
    std::string path;
    bool ok = false;
    bool folder = false;
};

struct LinkSave {
    std::string path;
    bool saved = false;
};

struct Journal {
    std::vector<ProfileRead> reads; // kept over both runs; the dry run fills it
    std::vector<Copy> copies;
    std::vector<Attempt> folders;
    std::vector<Attempt> deletions;     // files and folders, in the order asked
    std::vector<std::string> atRestart; // recorded for deletion at the next restart
    std::vector<LinkSave> links;

    // Forgets the work of one run; the values read stay.
    void ClearWork();
};

class RecordingSystem final : public platform::System {
public:
    explicit RecordingSystem(platform::memory::MemorySystem& memory) : memory_(memory) {}

    Journal journal;

    std::string WindowsFolder() override { return memory_.WindowsFolder(); }
    std::string SystemFolder() override { return memory_.SystemFolder(); }
    std::string ProgramPath() override { return memory_.ProgramPath(); }
    std::string FirstArgument() override { return memory_.FirstArgument(); }
    std::unique_ptr<platform::Registry> CreateRegistry() override {
        return memory_.CreateRegistry();
    }
    bool CopyFileTo(std::string_view source, std::string_view target, bool failIfExists) override;
    bool DeleteOneFile(std::string_view path) override;
    platform::Deletion DeleteFileTellingWhy(std::string_view path) override;
    bool DeleteAtRestart(std::string_view path) override;
    // Sets a file aside for the restart: the journal has the name it was recorded under.
    bool RenameFile(std::string_view from, std::string_view to) override {
        return memory_.RenameFile(from, to);
    }
    // Part of a copy, not work of its own: not in the journal.
    bool ClearReadOnly(std::string_view path) override { return memory_.ClearReadOnly(path); }
    bool CreateFolder(std::string_view path) override;
    bool CreateProtectedFolder(std::string_view path) override;
    bool RemoveFolder(std::string_view path) override;
    bool FileExists(std::string_view path) override { return memory_.FileExists(path); }
    std::optional<std::uint64_t> FileSize(std::string_view path) override {
        return memory_.FileSize(path);
    }
    platform::Date Today() override { return memory_.Today(); }
    std::optional<std::string> ReadWholeFile(std::string_view path) override {
        return memory_.ReadWholeFile(path);
    }
    bool FolderExists(std::string_view path) override { return memory_.FolderExists(path); }
    std::optional<platform::Digest> FileDigest(std::string_view path) override {
        return memory_.FileDigest(path);
    }
    std::optional<platform::HeldFile> ReadHeld(std::string_view path) override {
        return memory_.ReadHeld(path);
    }
    std::string SealPayload() override { return memory_.SealPayload(); }
    // Through this system's own copy, so that the journal records each.
    std::unique_ptr<platform::DigestingCopier> StartDigestingCopies() override {
        return std::make_unique<platform::CopyThenDigest>(*this);
    }
    std::vector<std::string> Drives() override { return memory_.Drives(); }
    std::vector<std::string> Subfolders(std::string_view folder) override {
        return memory_.Subfolders(folder);
    }
    std::vector<std::string> FolderContents(std::string_view folder) override {
        return memory_.FolderContents(folder);
    }
    std::unique_ptr<platform::ShellLink> CreateShellLink() override;

private:
    platform::memory::MemorySystem& memory_;
};

} // namespace installer::check

#include "check/recording_system.h"

namespace installer::check {

namespace {

// Passes every setting on and notes where the shortcut was saved and whether a
// shortcut file is there afterwards (a failed save goes unreported, as on Windows).
class RecordingShellLink final : public platform::ShellLink {
public:
    RecordingShellLink(std::unique_ptr<platform::ShellLink> link,
                       platform::memory::MemorySystem& memory, Journal& journal)
        : link_(std::move(link)), memory_(memory), journal_(journal) {}

    void SetPath(std::string_view target) override { link_->SetPath(target); }
    void SetArguments(std::string_view arguments) override { link_->SetArguments(arguments); }
    void SetShowCommand(int showCommand) override { link_->SetShowCommand(showCommand); }
    void SetWorkingDirectory(std::string_view folder) override {
        link_->SetWorkingDirectory(folder);
    }
    void Save(std::string_view linkFile) override {
        link_->Save(linkFile);
        journal_.links.push_back({std::string(linkFile), memory_.LinkAt(linkFile).has_value()});
    }

private:
    std::unique_ptr<platform::ShellLink> link_;
    platform::memory::MemorySystem& memory_;
    Journal& journal_;
};

} // namespace

void Journal::ClearWork() {
    copies.clear();
    folders.clear();
    deletions.clear();
    atRestart.clear();
    links.clear();
}

bool RecordingSystem::CopyFileTo(std::string_view source, std::string_view target,
                                 bool failIfExists) {
    const bool ok = memory_.CopyFileTo(source, target, failIfExists);
    const auto copied = ok ? memory_.FileContent(target) : std::nullopt;
    journal.copies.push_back(
        {std::string(source), std::string(target), ok, copied ? copied->size() : 0});
    return ok;
}

bool RecordingSystem::DeleteOneFile(std::string_view path) {
    const bool ok = memory_.DeleteOneFile(path);
    journal.deletions.push_back({std::string(path), ok, false});
    return ok;
}

platform::Deletion RecordingSystem::DeleteFileTellingWhy(std::string_view path) {
    const platform::Deletion result = memory_.DeleteFileTellingWhy(path);
    journal.deletions.push_back({std::string(path), result == platform::Deletion::Deleted, false});
    return result;
}

bool RecordingSystem::DeleteAtRestart(std::string_view path) {
    const bool ok = memory_.DeleteAtRestart(path);
    if (ok) {
        journal.atRestart.emplace_back(path);
    }
    return ok;
}

bool RecordingSystem::CreateFolder(std::string_view path) {
    const bool ok = memory_.CreateFolder(path);
    journal.folders.push_back({std::string(path), ok, true});
    return ok;
}

bool RecordingSystem::CreateProtectedFolder(std::string_view path) {
    const bool ok = memory_.CreateProtectedFolder(path);
    journal.folders.push_back({std::string(path), ok, true});
    return ok;
}

bool RecordingSystem::RemoveFolder(std::string_view path) {
    const bool ok = memory_.RemoveFolder(path);
    journal.deletions.push_back({std::string(path), ok, true});
    return ok;
}

std::unique_ptr<platform::ShellLink> RecordingSystem::CreateShellLink() {
    return std::make_unique<RecordingShellLink>(memory_.CreateShellLink(), memory_, journal);
}

} // namespace installer::check

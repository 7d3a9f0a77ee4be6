#include "platform/memory/memory_system.h"

#include "platform/copy_then_digest.h"

#include "common/error.h"
#include "common/texts.h"
#include "platform/command_line.h"
#include "platform/profile_text.h"
#include "platform/memory/memory_state.h"
#include "platform/memory/text_case.h"
#include "platform/seal_area.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace installer::platform::memory {

namespace {

std::string FoldedText(const MemoryPath& path) {
    return FoldCase(path.Text());
}

// Set-up mistakes in a test are not Windows behaviour: they stop the test loudly.
MemoryPath MustResolve(const MemoryState& state, std::string_view text) {
    auto path = state.Resolve(text);
    if (!path) {
        throw std::invalid_argument("not a path of the model: " + std::string(text));
    }
    return *path;
}

} // namespace

std::optional<MemoryPath> MemoryState::Resolve(std::string_view text) const {
    return ResolvePath(text, current);
}

void MemoryState::SetCurrent(MemoryPath folder) {
    current = std::move(folder);
    current.trailingSeparator = false;
    lastFilePath.reset(); // relative texts now resolve elsewhere
}

FileNode* MemoryState::Find(const MemoryPath& path) {
    const auto drive = drives.find(path.drive);
    if (drive == drives.end()) {
        return nullptr;
    }
    FileNode* node = &drive->second;
    for (const auto& name : path.names) {
        if (!node->folder) {
            return nullptr;
        }
        const auto child = node->children.find(name);
        if (child == node->children.end()) {
            return nullptr;
        }
        node = child->second.get();
    }
    return node;
}

FileNode* MemoryState::FindFile(std::string_view text) {
    if (!lastFilePath || text != lastFileText) {
        lastFilePath = Resolve(text);
        lastFileText = text;
    }
    const auto& path = lastFilePath;
    if (!path || path->trailingSeparator) {
        return nullptr;
    }
    FileNode* node = Find(*path);
    return node && !node->folder ? node : nullptr;
}

FileNode* MemoryState::MakeFolders(const MemoryPath& path) {
    const auto drive = drives.find(path.drive);
    if (drive == drives.end()) {
        return nullptr;
    }
    FileNode* node = &drive->second;
    for (const auto& name : path.names) {
        auto& child = node->children[FoldCase(name)];
        if (!child) {
            child = std::make_unique<FileNode>();
            child->name = name;
            child->folder = true;
        }
        if (!child->folder) {
            return nullptr;
        }
        node = child.get();
    }
    return node;
}

MemorySystem::MemorySystem() : state_(std::make_shared<MemoryState>()) {
    AddDrive('C');
    PutFolder(state_->windowsFolder);
    PutFolder(state_->systemFolder);
}

MemorySystem::~MemorySystem() = default;

// --- set-up and inspection ------------------------------------------------------

void MemorySystem::SetWindowsFolder(std::string path) {
    PutFolder(path);
    state_->windowsFolder = std::move(path);
}

void MemorySystem::SetSystemFolder(std::string path) {
    PutFolder(path);
    state_->systemFolder = std::move(path);
}

void MemorySystem::SetProgramPath(std::string path) {
    state_->programPath = std::move(path);
}

void MemorySystem::SetFirstArgument(std::string argument) {
    state_->firstArgument = std::move(argument);
}

void MemorySystem::SetCommandLine(std::string_view commandLine) {
    state_->firstArgument = FirstArgumentOf(commandLine);
}

void MemorySystem::SetCurrentFolder(std::string path) {
    PutFolder(path);
    state_->SetCurrent(MustResolve(*state_, path));
}

void MemorySystem::AddDrive(char letter) {
    FileNode& root = state_->drives[FoldCase(letter)];
    root.name = std::string{FoldCase(letter), ':'};
    root.folder = true;
}

void MemorySystem::PutFile(std::string_view path, std::string_view content) {
    const auto file = MustResolve(*state_, path);
    FileNode* folder = file.IsRoot() ? nullptr : state_->MakeFolders(file.Parent());
    if (!folder) {
        throw std::invalid_argument("cannot put a file at " + std::string(path));
    }
    auto& node = folder->children[FoldCase(file.names.back())];
    if (!node) {
        node = std::make_unique<FileNode>();
        node->name = file.names.back();
    } else if (node->folder) {
        throw std::invalid_argument("a folder stands at " + std::string(path));
    }
    node->content = content;
}

void MemorySystem::PutFolder(std::string_view path) {
    if (!state_->MakeFolders(MustResolve(*state_, path))) {
        throw std::invalid_argument("cannot put a folder at " + std::string(path));
    }
}

std::optional<std::string> MemorySystem::FileContent(std::string_view path) const {
    const auto file = state_->Resolve(path);
    const FileNode* node = file ? state_->Find(*file) : nullptr;
    if (!node || node->folder) {
        return std::nullopt;
    }
    return node->content;
}

void MemorySystem::SetReadOnly(std::string_view path, bool readOnly) {
    FileNode* node = state_->Find(MustResolve(*state_, path));
    if (!node || node->folder) {
        throw std::invalid_argument("no file at " + std::string(path));
    }
    node->readOnly = readOnly;
}

bool MemorySystem::IsReadOnly(std::string_view path) const {
    const auto file = state_->Resolve(path);
    const FileNode* node = file ? state_->Find(*file) : nullptr;
    return node && !node->folder && node->readOnly;
}

std::optional<std::string> MemorySystem::StoredName(std::string_view path) const {
    const auto resolved = state_->Resolve(path);
    const FileNode* node = resolved ? state_->Find(*resolved) : nullptr;
    if (!node || resolved->IsRoot()) {
        return std::nullopt;
    }
    return node->name;
}

bool MemorySystem::HasOwnAccessList(std::string_view path) const {
    const auto folder = state_->Resolve(path);
    const FileNode* node = folder ? state_->Find(*folder) : nullptr;
    return node && node->folder && node->ownAccess;
}

void MemorySystem::SetRegistryValue(RegistryRoot root, std::string_view key, std::string_view name,
                                    RegistryValue value) {
    auto& stored = state_->MakeKey(root, SplitKeyPath(key)).values[FoldCase(name)];
    if (stored.first.empty()) {
        stored.first = name;
    }
    stored.second = std::move(value);
}

std::optional<RegistryValue> MemorySystem::RegistryValueOf(RegistryRoot root, std::string_view key,
                                                           std::string_view name) const {
    const RegistryKey* found = state_->FindKey(root, SplitKeyPath(key));
    if (!found) {
        return std::nullopt;
    }
    const auto value = found->values.find(name);
    if (value == found->values.end()) {
        return std::nullopt;
    }
    return value->second.second;
}

bool MemorySystem::RegistryKeyExists(RegistryRoot root, std::string_view key) const {
    return state_->FindKey(root, SplitKeyPath(key)) != nullptr;
}

void MemorySystem::CreateRegistryKey(RegistryRoot root, std::string_view key) {
    state_->MakeKey(root, SplitKeyPath(key));
}

std::optional<LinkRecord> MemorySystem::LinkAt(std::string_view path) const {
    const auto content = FileContent(path);
    return content ? DecodeLink(*content) : std::nullopt;
}

// --- faults -----------------------------------------------------------------------

void MemorySystem::RefuseRegistryAccess(RegistryRoot root, bool refuse) {
    if (refuse) {
        state_->refusedRoots.insert(root);
    } else {
        state_->refusedRoots.erase(root);
    }
}

void MemorySystem::FailShellLinkCreation(bool fail) {
    state_->failShellLinkCreation = fail;
}

void MemorySystem::FailCopyTo(std::string_view target) {
    state_->failingCopyTargets.insert(FoldedText(MustResolve(*state_, target)));
}

void MemorySystem::FailDeleteOf(std::string_view path) {
    state_->failingDeletions.insert(FoldedText(MustResolve(*state_, path)));
}

// --- System -------------------------------------------------------------------------

std::string MemorySystem::WindowsFolder() {
    return state_->windowsFolder;
}

std::string MemorySystem::SystemFolder() {
    return state_->systemFolder;
}

std::string MemorySystem::ProgramPath() {
    return state_->programPath;
}

std::string MemorySystem::FirstArgument() {
    return state_->firstArgument;
}

std::unique_ptr<Registry> MemorySystem::CreateRegistry() {
    return MakeMemoryRegistry(state_);
}

std::string MemorySystem::ReadProfileString(std::string_view section, std::string_view key,
                                            std::string_view fallback, std::string_view file) {
    // A bare file name is the file in the Windows folder.
    const bool bare = file.find_first_of("\\/") == std::string_view::npos;
    const std::string inWindows = bare ? state_->windowsFolder + '\\' + std::string(file) : "";
    const FileNode* node = state_->FindFile(bare ? std::string_view(inWindows) : file);
    return ProfileString(node ? std::string_view(node->content) : std::string_view(), section, key,
                         fallback);
}

bool MemorySystem::CopyFileTo(std::string_view source, std::string_view target, bool failIfExists) {
    const auto from = state_->Resolve(source);
    const auto to = state_->Resolve(target);
    if (!from || !to || from->trailingSeparator || to->trailingSeparator || to->IsRoot() ||
        state_->failingCopyTargets.contains(FoldedText(*to))) {
        return false;
    }
    const FileNode* original = state_->Find(*from);
    FileNode* folder = state_->Find(to->Parent());
    if (!original || original->folder || original->heldOpen || !folder || !folder->folder) {
        return false;
    }
    auto& node = folder->children[FoldCase(to->names.back())];
    // A read-only file refuses to be overwritten, as it refuses deletion; so does one
    // held open.
    if (node && (node->folder || node->readOnly || node->heldOpen || node->held || node->running ||
                 failIfExists)) {
        return false;
    }
    if (node.get() == original) {
        return false; // a file cannot be copied onto itself
    }
    const std::string content = original->content;
    const bool readOnly = original->readOnly;
    if (!node) {
        node = std::make_unique<FileNode>();
        node->name = to->names.back(); // a replaced file keeps its name
    }
    node->content = content;
    node->readOnly = readOnly; // the copy takes the source's attributes
    return true;
}

bool MemorySystem::DeleteOneFile(std::string_view path) {
    return DeleteFileTellingWhy(path) == Deletion::Deleted;
}

Deletion MemorySystem::DeleteFileTellingWhy(std::string_view path) {
    const auto file = state_->Resolve(path);
    if (!file || file->IsRoot() || file->trailingSeparator) {
        return Deletion::Missing;
    }
    if (state_->failingDeletions.contains(FoldedText(*file))) {
        return Deletion::Refused;
    }
    FileNode* node = state_->Find(*file);
    if (!node) {
        return Deletion::Missing;
    }
    // Held by a program that shares deletion: the name goes when it lets go.
    if (node->heldOpen && node->sharesDeletion && !node->held && !node->running) {
        node->deletePending = true;
        return Deletion::Deleted;
    }
    // Held by another program, or by this one to keep it unchanged: shared for
    // reading at most, so a deletion is a sharing violation. A running program's
    // file is refused too.
    if (node->heldOpen || node->held || node->running) {
        return Deletion::InUse;
    }
    if (node->folder || node->readOnly) {
        return Deletion::Refused;
    }
    state_->Find(file->Parent())->children.erase(FoldCase(file->names.back()));
    return Deletion::Deleted;
}

// Windows records the path without looking at it: whether anything is there is
// settled at the restart.
bool MemorySystem::DeleteAtRestart(std::string_view path) {
    if (state_->refuseRestartDeletions || !state_->Resolve(path)) {
        return false;
    }
    state_->restartDeletions.emplace_back(path);
    return true;
}

bool MemorySystem::RenameFile(std::string_view from, std::string_view to) {
    const auto source = state_->Resolve(from);
    const auto target = state_->Resolve(to);
    if (!source || !target || source->IsRoot() || target->IsRoot() || source->trailingSeparator ||
        target->trailingSeparator) {
        return false;
    }
    FileNode* node = state_->Find(*source);
    FileNode* folder = state_->Find(target->Parent());
    if (!node || node->folder || node->held || node->deletePending ||
        (node->heldOpen && !node->sharesDeletion) || !folder || !folder->folder ||
        state_->Find(*target)) {
        return false;
    }
    auto& children = state_->Find(source->Parent())->children;
    auto moved = std::move(children.at(FoldCase(source->names.back())));
    children.erase(FoldCase(source->names.back()));
    moved->name = target->names.back();
    folder->children[FoldCase(target->names.back())] = std::move(moved);
    return true;
}

void MemorySystem::RefuseRestartDeletions(bool refuse) {
    state_->refuseRestartDeletions = refuse;
}

void MemorySystem::HoldOpen(std::string_view path, bool held) {
    const auto file = state_->Resolve(path);
    FileNode* node = file ? state_->Find(*file) : nullptr;
    if (!node || node->folder) {
        return;
    }
    node->heldOpen = held;
    node->sharesDeletion = false;
    if (!held && node->deletePending) {
        state_->Find(file->Parent())->children.erase(FoldCase(file->names.back()));
    }
}

void MemorySystem::HoldOpenSharingDeletion(std::string_view path, bool held) {
    HoldOpen(path, held);
    if (FileNode* node = held ? state_->FindFile(path) : nullptr) {
        node->sharesDeletion = true;
    }
}

void MemorySystem::SetRunning(std::string_view path, bool running) {
    if (FileNode* node = state_->FindFile(path)) {
        node->running = running;
    }
}

std::vector<std::string> MemorySystem::RestartDeletions() const {
    return state_->restartDeletions;
}

namespace {

void ReleaseAll(FileNode& node) {
    node.heldOpen = false;
    node.sharesDeletion = false;
    node.held = 0;
    node.running = false;
    std::erase_if(node.children, [](const auto& child) { return child.second->deletePending; });
    for (auto& [key, child] : node.children) {
        ReleaseAll(*child);
    }
}

} // namespace

void MemorySystem::Restart() {
    for (auto& [letter, root] : state_->drives) {
        ReleaseAll(root);
    }
    const std::vector<std::string> recorded = std::exchange(state_->restartDeletions, {});
    for (const std::string& path : recorded) {
        if (FolderExists(path)) {
            RemoveFolder(path);
        } else {
            DeleteOneFile(path);
        }
    }
}

bool MemorySystem::ClearReadOnly(std::string_view path) {
    FileNode* node = state_->FindFile(path);
    if (!node) {
        return false;
    }
    node->readOnly = false;
    return true;
}

namespace {

// The new folder, or null when it exists already or its parent does not.
FileNode* NewFolder(MemoryState& state, std::string_view path) {
    const auto folder = state.Resolve(path);
    if (!folder || folder->IsRoot()) {
        return nullptr;
    }
    FileNode* parent = state.Find(folder->Parent());
    if (!parent || !parent->folder) {
        return nullptr;
    }
    auto& node = parent->children[FoldCase(folder->names.back())];
    if (node) {
        return nullptr;
    }
    node = std::make_unique<FileNode>();
    node->name = folder->names.back();
    node->folder = true;
    return node.get();
}

} // namespace

bool MemorySystem::CreateFolder(std::string_view path) {
    return NewFolder(*state_, path) != nullptr;
}

bool MemorySystem::CreateProtectedFolder(std::string_view path) {
    FileNode* folder = NewFolder(*state_, path);
    if (folder) {
        folder->ownAccess = true;
    }
    return folder != nullptr;
}

bool MemorySystem::RemoveFolder(std::string_view path) {
    const auto folder = state_->Resolve(path);
    if (!folder || folder->IsRoot() || state_->failingDeletions.contains(FoldedText(*folder))) {
        return false;
    }
    FileNode* node = state_->Find(*folder);
    if (!node || !node->folder || !node->children.empty()) {
        return false;
    }
    return state_->Find(folder->Parent())->children.erase(FoldCase(folder->names.back())) > 0;
}

bool MemorySystem::FileExists(std::string_view path) {
    return state_->FindFile(path) != nullptr;
}

std::optional<std::uint64_t> MemorySystem::FileSize(std::string_view path) {
    const FileNode* file = state_->FindFile(path);
    if (!file) {
        return std::nullopt;
    }
    return file->content.size();
}

void MemorySystem::SetToday(Date today) {
    state_->today = today;
}

Date MemorySystem::Today() {
    return state_->today;
}

std::optional<std::string> MemorySystem::ReadWholeFile(std::string_view path) {
    const FileNode* file = state_->FindFile(path);
    if (!file || file->heldOpen) {
        return std::nullopt;
    }
    return file->content;
}

std::optional<Digest> MemorySystem::FileDigest(std::string_view path) {
    const FileNode* file = state_->FindFile(path);
    if (!file) {
        return std::nullopt;
    }
    return SealDigestOf(file->content);
}

void MemorySystem::WhenCopied(
    std::function<void(std::string_view source, std::string_view target)> hook) {
    whenCopied_ = std::move(hook);
}

std::unique_ptr<DigestingCopier> MemorySystem::StartDigestingCopies() {
    return std::make_unique<CopyThenDigest>(*this, whenCopied_);
}

namespace {

// Lets go of its file when it goes, if the file is still there (a restart releases
// every hold of the model).
class MemoryFileHold final : public FileHold {
public:
    MemoryFileHold(std::shared_ptr<MemoryState> state, MemoryPath path)
        : state_(std::move(state)), path_(std::move(path)) {}
    ~MemoryFileHold() override {
        if (FileNode* node = state_->Find(path_); node && node->held > 0) {
            --node->held;
        }
    }
    MemoryFileHold(const MemoryFileHold&) = delete;
    MemoryFileHold& operator=(const MemoryFileHold&) = delete;

private:
    std::shared_ptr<MemoryState> state_;
    MemoryPath path_;
};

} // namespace

std::optional<HeldFile> MemorySystem::ReadHeld(std::string_view path) {
    const auto resolved = state_->Resolve(path);
    FileNode* node = resolved ? state_->Find(*resolved) : nullptr;
    if (!node || node->folder || resolved->trailingSeparator || node->heldOpen) {
        return std::nullopt;
    }
    ++node->held;
    return HeldFile{node->content, std::make_unique<MemoryFileHold>(state_, *resolved)};
}

bool MemorySystem::IsHeld(std::string_view path) const {
    const auto file = state_->Resolve(path);
    const FileNode* node = file ? state_->Find(*file) : nullptr;
    return node && !node->folder && node->held;
}

std::string MemorySystem::SealPayload() {
    std::string payload = state_->sealPayload;
    payload.resize(kSealPayloadSize, '\0');
    return payload;
}

void MemorySystem::SetSealPayload(std::string_view payload) {
    state_->sealPayload = payload;
}

bool MemorySystem::FolderExists(std::string_view path) {
    const auto folder = state_->Resolve(path);
    const FileNode* node = folder ? state_->Find(*folder) : nullptr;
    return node && node->folder;
}

std::vector<std::string> MemorySystem::Drives() {
    std::vector<std::string> roots;
    for (const auto& [letter, root] : state_->drives) {
        roots.push_back(std::string{letter, ':', '\\'});
    }
    return roots;
}

std::vector<std::string> MemorySystem::Subfolders(std::string_view folder) {
    std::vector<std::string> names;
    const auto path = state_->Resolve(folder);
    const FileNode* node = path ? state_->Find(*path) : nullptr;
    if (node && node->folder) {
        for (const auto& [key, child] : node->children) {
            if (child->folder) {
                names.push_back(child->name);
            }
        }
    }
    return names;
}

std::vector<std::string> MemorySystem::FolderContents(std::string_view folder) {
    std::vector<std::string> names;
    const auto path = state_->Resolve(folder);
    const FileNode* node = path ? state_->Find(*path) : nullptr;
    if (node && node->folder) {
        for (const auto& [key, child] : node->children) {
            names.push_back(child->name);
        }
    }
    return names;
}

std::unique_ptr<ShellLink> MemorySystem::CreateShellLink() {
    if (state_->failShellLinkCreation) {
        throw Error(std::string(texts::kShellLinkUnavailable));
    }
    return MakeMemoryShellLink(state_);
}

} // namespace installer::platform::memory

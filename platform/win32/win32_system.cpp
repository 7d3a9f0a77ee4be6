#include "platform/win32/win32_system.h"

#include "platform/command_line.h"
#include "platform/win32/folder_security.h"
#include "platform/win32/seal_area.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_digesting_copier.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_shell_link.h"

#include <windows.h>

namespace installer::platform::win32 {

namespace {

std::string WithoutTrailingBackslash(std::string path) {
    while (!path.empty() && path.back() == '\\') {
        path.pop_back();
    }
    return path;
}

template <typename Getter> std::string FolderFrom(Getter getter) {
    char buffer[MAX_PATH];
    const UINT length = getter(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    return WithoutTrailingBackslash(std::string(buffer, length));
}

DWORD AttributesOf(std::string_view path) {
    return GetFileAttributesA(std::string(path).c_str());
}

} // namespace

std::string Win32System::WindowsFolder() {
    return FolderFrom(GetWindowsDirectoryA);
}

std::string Win32System::SystemFolder() {
    return FolderFrom(GetSystemDirectoryA);
}

std::string Win32System::ProgramPath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2); // cut off: try again with more room
    }
}

std::string Win32System::FirstArgument() {
    return FirstArgumentOf(GetCommandLineA());
}

std::unique_ptr<Registry> Win32System::CreateRegistry() {
    return std::make_unique<Win32Registry>();
}

bool Win32System::CopyFileTo(std::string_view source, std::string_view target, bool failIfExists) {
    const std::string targetPath(target);
    const bool targetIsNew = GetFileAttributesA(targetPath.c_str()) == INVALID_FILE_ATTRIBUTES &&
                             GetLastError() == ERROR_FILE_NOT_FOUND;
    const BOOL copied = CopyFileExA(std::string(source).c_str(), targetPath.c_str(),
                                    whileCopying_ ? &Win32System::CopyProgress : nullptr, this,
                                    nullptr, failIfExists ? COPY_FILE_FAIL_IF_EXISTS : 0);
    // A copy that fails half-way (a full disk) may leave the part it wrote: a
    // truncated file the user would take for the real one, and that fills the disk
    // for the copies after it. A file that was there before is never ours to delete.
    if (!copied && targetIsNew) {
        DeleteFileA(targetPath.c_str());
    }
    WhileCopying();
    return copied != 0;
}

void Win32System::WhileCopying() {
    // Often enough to keep a window painting, seldom enough to cost nothing: each
    // look at the message queue is a trip to the window system.
    constexpr ULONGLONG kInterval = 25;
    const ULONGLONG now = GetTickCount64();
    if (whileCopying_ && now - lastWhileCopying_ >= kInterval) {
        lastWhileCopying_ = now;
        whileCopying_(whileCopyingContext_);
    }
}

DWORD CALLBACK Win32System::CopyProgress(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER,
                                         DWORD, DWORD, HANDLE, HANDLE, LPVOID data) {
    // Called from the system's own frames: nothing may unwind through them.
    try {
        static_cast<Win32System*>(data)->WhileCopying();
    } catch (...) {
    }
    return PROGRESS_CONTINUE;
}

bool Win32System::DeleteOneFile(std::string_view path) {
    return DeleteFileA(std::string(path).c_str()) != 0;
}

namespace {

// Windows refuses to delete a running program's file (or a loaded DLL) as "access
// denied", as it refuses a read-only one; opening it for writing tells them apart: a
// file in use gives a sharing violation. Nothing is written.
Deletion WhyAccessWasDenied(const std::string& file) {
    const DWORD attributes = GetFileAttributesA(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        return Deletion::Refused;
    }
    const HANDLE opened = CreateFileA(file.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    const UniqueFile probe(opened);
    return !probe && error == ERROR_SHARING_VIOLATION ? Deletion::InUse : Deletion::Refused;
}

} // namespace

Deletion Win32System::DeleteFileTellingWhy(std::string_view path) {
    const std::string file(path);
    if (DeleteFileA(file.c_str())) {
        return Deletion::Deleted;
    }
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return Deletion::Missing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return Deletion::InUse;
    case ERROR_ACCESS_DENIED:
        return WhyAccessWasDenied(file);
    default:
        return Deletion::Refused;
    }
}

bool Win32System::DeleteAtRestart(std::string_view path) {
    return MoveFileExA(std::string(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

bool Win32System::RenameFile(std::string_view from, std::string_view to) {
    // No flags: never over an existing file, and within one volume only.
    return MoveFileExA(std::string(from).c_str(), std::string(to).c_str(), 0) != 0;
}

bool Win32System::ClearReadOnly(std::string_view path) {
    const std::string file(path);
    const DWORD attributes = GetFileAttributesA(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return false;
    }
    if (!(attributes & FILE_ATTRIBUTE_READONLY)) {
        return true;
    }
    // No attribute left is spelt "normal": that one is valid only alone.
    const DWORD rest = attributes & ~FILE_ATTRIBUTE_READONLY;
    return SetFileAttributesA(file.c_str(), rest != 0 ? rest : FILE_ATTRIBUTE_NORMAL) != 0;
}

bool Win32System::CreateFolder(std::string_view path) {
    return CreateDirectoryA(std::string(path).c_str(), nullptr) != 0;
}

bool Win32System::CreateProtectedFolder(std::string_view path) {
    const UniqueLocalMemory descriptor = ProtectedFolderDescriptor();
    // Never a folder with the rights of the one above in its place: the copies into it
    // then fail and say so.
    if (!descriptor) {
        return false;
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
    return CreateDirectoryA(std::string(path).c_str(), &attributes) != 0;
}

bool Win32System::RemoveFolder(std::string_view path) {
    return RemoveDirectoryA(std::string(path).c_str()) != 0;
}

namespace {

// Everything from the file's current position to its end; nothing when a read fails.
std::optional<std::string> ReadToEnd(HANDLE file) {
    std::string content;
    char buffer[16384];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr)) {
        if (read == 0) {
            return content;
        }
        content.append(buffer, read);
    }
    return std::nullopt;
}

// Shared with readers only: a writer, a rename or a deletion needs a share mode this
// handle does not grant, and an open writer makes this open fail.
UniqueFile OpenForReading(std::string_view path) {
    return UniqueFile(CreateFileA(std::string(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

class Win32FileHold final : public FileHold {
public:
    explicit Win32FileHold(UniqueFile file) : file_(std::move(file)) {}

private:
    UniqueFile file_;
};

} // namespace

std::optional<std::string> Win32System::ReadWholeFile(std::string_view path) {
    const UniqueFile file = OpenForReading(path);
    return file ? ReadToEnd(file.get()) : std::nullopt;
}

std::optional<HeldFile> Win32System::ReadHeld(std::string_view path) {
    UniqueFile file = OpenForReading(path);
    if (!file) {
        return std::nullopt;
    }
    auto bytes = ReadToEnd(file.get());
    if (!bytes) {
        return std::nullopt;
    }
    return HeldFile{std::move(*bytes), std::make_unique<Win32FileHold>(std::move(file))};
}

std::optional<Digest> Win32System::FileDigest(std::string_view path) {
    const UniqueFile file(CreateFileA(std::string(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) {
        return std::nullopt;
    }
    ChunkedDigest hash;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) {
        if (read == 0) {
            return hash.Finish();
        }
        hash.Update(buffer, read);
        WhileCopying();
    }
    return std::nullopt;
}

std::string Win32System::SealPayload() {
    return win32::SealPayload();
}

std::unique_ptr<DigestingCopier> Win32System::StartDigestingCopies() {
    WindowService windows{.context = this};
    if (whileCopying_) {
        windows.serve = [](void* self) {
            const auto* system = static_cast<Win32System*>(self);
            system->whileCopying_(system->whileCopyingContext_);
        };
        windows.whileCopying = [](void* self) { static_cast<Win32System*>(self)->WhileCopying(); };
    }
    return MakeDigestingCopier(windows);
}

bool Win32System::FileExists(std::string_view path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::uint64_t> Win32System::FileSize(std::string_view path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(std::string(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return std::nullopt;
    }
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

Date Win32System::Today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {.year = now.wYear, .month = now.wMonth, .day = now.wDay};
}

bool Win32System::FolderExists(std::string_view path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> Win32System::Drives() {
    std::vector<std::string> roots;
    const DWORD mask = GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter) {
        if (mask & (1u << letter)) {
            roots.push_back(std::string{static_cast<char>('A' + letter), ':', '\\'});
        }
    }
    return roots;
}

namespace {

// The names of the entries of `folder` but "." and "..": all of them, or only its
// folders. One function for both listings: a template per listing costs the program
// a copy of the whole search for each.
std::vector<std::string> FolderEntries(std::string_view folder, bool foldersOnly) {
    std::vector<std::string> names;
    std::string pattern(folder);
    if (pattern.empty() || (pattern.back() != '\\' && pattern.back() != '/')) {
        pattern += '\\';
    }
    pattern += '*';
    WIN32_FIND_DATAA entry;
    UniqueFind find(FindFirstFileA(pattern.c_str(), &entry));
    if (!find) {
        return names;
    }
    do {
        const std::string_view name = entry.cFileName;
        if (name != "." && name != ".." &&
            (!foldersOnly || (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
            names.emplace_back(name);
        }
    } while (FindNextFileA(find.get(), &entry));
    return names;
}

} // namespace

std::vector<std::string> Win32System::Subfolders(std::string_view folder) {
    return FolderEntries(folder, true);
}

std::vector<std::string> Win32System::FolderContents(std::string_view folder) {
    return FolderEntries(folder, false);
}

std::unique_ptr<ShellLink> Win32System::CreateShellLink() {
    return Win32ShellLink::Create();
}

} // namespace installer::platform::win32

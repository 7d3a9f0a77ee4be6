// The test world under Wine: the real Win32 layer, set up and inspected with plain
// Win32 calls so that the implementation is never checked against itself. Scratch
// is C:\installer-tests\<name>\ and Software\ZandorikTests\<name> below both roots
// (32-bit view, as the implementation uses).

#include "platform/win32/com.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_system.h"
#include "tests/support/process_start.h"
#include "tests/support/restart_records.h"
#include "tests/support/world.h"

#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ctime>
#include <set>
#include <stdexcept>
#include <vector>

namespace installer::testing {

namespace {

using platform::RegistryRoot;
using platform::win32::ComPtr;
using platform::win32::UniqueFile;
using platform::win32::UniqueFind;
using platform::win32::UniqueKernelHandle;
using platform::win32::UniqueKey;

constexpr REGSAM kView = KEY_WOW64_32KEY;
constexpr const char* kScratchRoot = "C:\\installer-tests";
constexpr const char* kKeyParent = "Software\\ZandorikTests";
constexpr const char* kProbeName = "platform_probe.exe";
constexpr const char* kProbeOutputVariable = "ZANDORIK_PROBE_OUTPUT";

HKEY RootKey(RegistryRoot root) {
    return root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

std::string WithoutTrailingSeparator(std::string_view path) {
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) {
        path.remove_suffix(1);
    }
    return std::string(path);
}

void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA entry;
    if (UniqueFind find(FindFirstFileA((folder + "\\*").c_str(), &entry)); find) {
        do {
            const std::string name = entry.cFileName;
            if (name == "." || name == "..") {
                continue;
            }
            const std::string path = folder + '\\' + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(find.get(), &entry));
    }
    RemoveDirectoryA(folder.c_str());
}

bool ScratchFolderMade(const std::string& folder) {
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates every missing folder of `folder`.
void MakeFolders(const std::string& folder) {
    for (std::size_t at = 3; at <= folder.size(); ++at) {
        if (at == folder.size() || folder[at] == '\\' || folder[at] == '/') {
            CreateDirectoryA(folder.substr(0, at).c_str(), nullptr);
        }
    }
}

// Both views are cleaned, so that keys a faulty implementation wrote into the wrong
// view cannot make a later run fail or pass.
void RemoveScratchKey(RegistryRoot root, const std::string& name) {
    for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        UniqueKey parent;
        if (RegOpenKeyExA(RootKey(root), kKeyParent, 0, KEY_ALL_ACCESS | view, parent.put()) ==
            ERROR_SUCCESS) {
            RegDeleteTreeA(parent.get(), name.c_str());
            parent.reset();
            // Only succeeds once no other test's key is left below it.
            RegDeleteKeyExA(RootKey(root), kKeyParent, view, 0);
        }
    }
}

std::string ThisProgramFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::wstring Wide(std::string_view text) {
    const std::string narrow(text);
    const int length = MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, wide.data(), length);
    return wide;
}

class Win32World final : public World {
public:
    explicit Win32World(std::string_view name)
        : name_(name), scratch_(std::string(kScratchRoot) + '\\' + name_ + '\\'),
          key_(std::string(kKeyParent) + '\\' + name_) {
        RemoveLeftovers();
        // Another test program that ends removes the shared root once it looks empty:
        // between our making the root and our own folder in it, it may take the root
        // away again. Making the path anew is then all it takes.
        for (int attempt = 0; attempt < 10 && !ScratchFolderMade(scratch_); ++attempt) {
            MakeFolders(scratch_);
        }
        if (!ScratchFolderMade(scratch_)) {
            throw std::runtime_error("cannot create the scratch folder " + scratch_);
        }
    }

    ~Win32World() override {
        system_.reset(); // lets go of the files it holds, so that they can be removed
        if (running_) {
            TerminateProcess(running_.get(), 0);
            WaitForSingleObject(running_.get(), INFINITE);
        }
        if (!previousFolder_.empty()) {
            SetCurrentDirectoryA(previousFolder_.c_str());
        }
        for (const auto& file : outside_) {
            DeleteFileA(file.c_str());
        }
        RemoveLeftovers();
        RemoveDirectoryA(kScratchRoot); // only once no other test's folder is left
    }

    platform::System& System() override { return *system_; }
    std::string Scratch() override { return scratch_; }
    std::string ScratchKey() override { return key_; }

    std::string WindowsFolder() override {
        char folder[MAX_PATH];
        const UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
        return WithoutTrailingSeparator(std::string_view(folder, length));
    }

    void SetCurrentFolder(std::string_view folder) override {
        if (previousFolder_.empty()) {
            char current[MAX_PATH];
            const DWORD length = GetCurrentDirectoryA(MAX_PATH, current);
            previousFolder_.assign(current, length < MAX_PATH ? length : 0);
        }
        if (!SetCurrentDirectoryA(std::string(folder).c_str())) {
            throw std::runtime_error("cannot change into " + std::string(folder));
        }
    }

    void PutFile(std::string_view path, std::string_view content) override {
        const std::string file(path);
        MakeFolders(file.substr(0, file.find_last_of("\\/")));
        UniqueFile handle(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (!handle ||
            !WriteFile(handle.get(), content.data(), static_cast<DWORD>(content.size()), &written,
                       nullptr) ||
            written != content.size()) {
            throw std::runtime_error("cannot put the file " + file);
        }
        if (!InScratch(file)) {
            outside_.insert(file);
        }
    }

    void PutFolder(std::string_view path) override { MakeFolders(WithoutTrailingSeparator(path)); }

    std::optional<std::string> FileContent(std::string_view path) override {
        UniqueFile handle(CreateFileA(std::string(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle) {
            return std::nullopt;
        }
        std::string content;
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(handle.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
            content.append(buffer, read);
        }
        return content;
    }

    void SetReadOnly(std::string_view path) override {
        const std::string file(path);
        const DWORD attributes = GetFileAttributesA(file.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES ||
            !SetFileAttributesA(file.c_str(), attributes | FILE_ATTRIBUTE_READONLY)) {
            throw std::runtime_error("cannot make " + file + " read-only");
        }
    }

    std::string ReadProfileString(std::string_view section, std::string_view key,
                                  std::string_view fallback, std::string_view file) override {
        // The profile functions take a 1024-character buffer: longer values come back cut.
        char buffer[1024];
        const DWORD length = GetPrivateProfileStringA(
            std::string(section).c_str(), std::string(key).c_str(), std::string(fallback).c_str(),
            buffer, sizeof buffer, std::string(file).c_str());
        return std::string(buffer, length);
    }
    std::unique_ptr<HeldFile> HoldOpen(std::string_view path, Sharing sharing) override {
        const DWORD shared = sharing == Sharing::Deletion ? FILE_SHARE_DELETE : 0;
        UniqueFile file(CreateFileA(std::string(path).c_str(), GENERIC_READ, shared, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            throw std::runtime_error("cannot hold " + std::string(path) + " open");
        }
        return std::make_unique<Held>(std::move(file));
    }

    // A copy of this test program in the scratch folder, started suspended: its file
    // is as much the tests' own as an installed program is the installer's. This
    // program's own file belongs to whoever built it, and Wine, run as an ordinary
    // user, would refuse to open it for writing for that reason alone.
    std::string RunningProgramFile() override {
        const std::string copy = scratch_ + "Laufend.exe";
        if (running_) {
            return copy;
        }
        char path[MAX_PATH];
        const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        STARTUPINFOA startup{.cb = sizeof(STARTUPINFOA)};
        PROCESS_INFORMATION started{};
        std::string commandLine = "\"" + copy + "\"";
        if (length == 0 || length >= MAX_PATH || !CopyFileA(path, copy.c_str(), FALSE) ||
            !CreateProcessA(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                            CREATE_SUSPENDED, nullptr, nullptr, &startup, &started)) {
            throw std::runtime_error("cannot start a running program in the scratch folder");
        }
        CloseHandle(started.hThread);
        running_.reset(started.hProcess);
        return copy;
    }

    std::vector<std::string> RestartDeletions() override {
        std::vector<std::string> deletions;
        for (const auto& [source, target] : PendingOperations()) {
            if (target.empty() && InScratch(WithoutNtPrefix(source))) {
                deletions.push_back(WithoutNtPrefix(source));
            }
        }
        return deletions;
    }

    bool IsReadOnly(std::string_view path) override {
        const DWORD attributes = GetFileAttributesA(std::string(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    }

    std::optional<std::string> StoredName(std::string_view path) override {
        WIN32_FIND_DATAA entry;
        UniqueFind find(FindFirstFileA(WithoutTrailingSeparator(path).c_str(), &entry));
        if (!find) {
            return std::nullopt;
        }
        return std::string(entry.cFileName);
    }

    void PutRegistryString(RegistryRoot root, std::string_view key, std::string_view name,
                           std::string_view value) override {
        const std::string text(value);
        PutValue(root, key, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
    }

    void PutRegistryExpandableString(RegistryRoot root, std::string_view key, std::string_view name,
                                     std::string_view value) override {
        const std::string text(value);
        PutValue(root, key, name, REG_EXPAND_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
    }

    void PutRegistryDword(RegistryRoot root, std::string_view key, std::string_view name,
                          std::uint32_t value) override {
        const DWORD data = value;
        PutValue(root, key, name, REG_DWORD, &data, sizeof data);
    }

    std::optional<std::string> RegistryString(RegistryRoot root, std::string_view key,
                                              std::string_view name) override {
        UniqueKey handle;
        if (RegOpenKeyExA(RootKey(root), std::string(key).c_str(), 0, KEY_QUERY_VALUE | kView,
                          handle.put()) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        const std::string valueName(name);
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExA(handle.get(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ) {
            return std::nullopt;
        }
        std::string data(size + 1, '\0');
        if (RegQueryValueExA(handle.get(), valueName.c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        return data.substr(0, data.find('\0'));
    }

    std::optional<std::uint32_t> RegistryDword(RegistryRoot root, std::string_view key,
                                               std::string_view name) override {
        UniqueKey handle;
        if (RegOpenKeyExA(RootKey(root), std::string(key).c_str(), 0, KEY_QUERY_VALUE | kView,
                          handle.put()) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        DWORD type = 0;
        DWORD data = 0;
        DWORD size = sizeof data;
        if (RegQueryValueExA(handle.get(), std::string(name).c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
            type != REG_DWORD) {
            return std::nullopt;
        }
        return data;
    }

    bool RegistryKeyExists(RegistryRoot root, std::string_view key) override {
        UniqueKey handle;
        return RegOpenKeyExA(RootKey(root), std::string(key).c_str(), 0, KEY_READ | kView,
                             handle.put()) == ERROR_SUCCESS;
    }

    std::optional<SavedLink> LinkAt(std::string_view path) override {
        const auto bytes = FileContent(path);
        if (!bytes) {
            return std::nullopt;
        }
        ComPtr<IShellLinkA> link;
        ComPtr<IPersistFile> file;
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    link.put_void())) ||
            FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) ||
            FAILED(file->Load(Wide(path).c_str(), STGM_READ))) {
            return std::nullopt;
        }
        SavedLink saved;
        char text[INFOTIPSIZE] = {};
        link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
        saved.path = text;
        text[0] = '\0';
        link->GetArguments(text, INFOTIPSIZE);
        saved.arguments = text;
        text[0] = '\0';
        link->GetWorkingDirectory(text, MAX_PATH);
        saved.workingDirectory = text;
        // Wine's loader does not give the show command back: it and the rest are read
        // from the header (76 bytes): flags at 0x14, icon index at 0x38, show command
        // at 0x3C, hot key at 0x40.
        if (bytes->size() >= 0x4C) {
            const auto at = [&](std::size_t offset, std::size_t size) {
                std::uint32_t value = 0;
                for (std::size_t i = size; i-- > 0;) {
                    value = value << 8 | static_cast<unsigned char>((*bytes)[offset + i]);
                }
                return value;
            };
            constexpr std::uint32_t kHasName = 0x04;
            constexpr std::uint32_t kHasRelativePath = 0x08;
            constexpr std::uint32_t kHasIconLocation = 0x40;
            const std::uint32_t flags = at(0x14, 4);
            saved.showCommand = static_cast<int>(at(0x3C, 4));
            saved.hasDescription = (flags & kHasName) != 0;
            saved.hasRelativePath = (flags & kHasRelativePath) != 0;
            saved.hasIcon = (flags & kHasIconLocation) != 0 || at(0x38, 4) != 0;
            saved.hotKey = static_cast<std::uint16_t>(at(0x40, 2));
        }
        return saved;
    }

    // The C runtime's clock, not the layer's GetLocalTime.
    platform::Date Today() override {
        const std::time_t now = std::time(nullptr);
        const std::tm* local = std::localtime(&now);
        if (local == nullptr) {
            throw std::runtime_error("the C runtime has no local time");
        }
        return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
    }

    std::string ProgramFile() override { return scratch_ + "Zandorik Setup\\Install.exe"; }

    // The probe is a small program built beside the test program: it writes the
    // program path and first argument its platform reports into the file named by
    // an environment variable.
    std::optional<StartedProgram> StartProgram(std::string_view commandLine) override {
        const std::string program = ProgramFile();
        MakeFolders(program.substr(0, program.find_last_of('\\')));
        if (!CopyFileA((ThisProgramFolder() + kProbeName).c_str(), program.c_str(), FALSE)) {
            std::printf("cannot copy the probe to %s (error %lu)\n", program.c_str(),
                        GetLastError());
            return std::nullopt;
        }
        const std::string output = scratch_ + "probe-output.txt";
        DeleteFileA(output.c_str());
        SetEnvironmentVariableA(kProbeOutputVariable, output.c_str());

        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        const ProcessStart start =
            StartProcess(program.c_str(), std::string(commandLine), false, startup, nullptr);
        SetEnvironmentVariableA(kProbeOutputVariable, nullptr);
        if (start.error != ERROR_SUCCESS) {
            std::printf("cannot start %.*s (error %lu)\n", static_cast<int>(commandLine.size()),
                        commandLine.data(), start.error);
            return std::nullopt;
        }
        UniqueKernelHandle processHandle(start.started.hProcess);
        UniqueKernelHandle threadHandle(start.started.hThread);
        if (WaitForSingleObject(processHandle.get(), 30000) != WAIT_OBJECT_0) {
            TerminateProcess(processHandle.get(), 1);
            std::printf("the probe did not end within 30 s\n");
            return std::nullopt;
        }
        const auto content = FileContent(output);
        if (!content) {
            DWORD code = 0;
            GetExitCodeProcess(processHandle.get(), &code);
            std::printf("the probe wrote nothing (exit code %lu)\n", code);
            return std::nullopt;
        }
        const auto newline = content->find('\n');
        if (newline == std::string::npos) {
            return std::nullopt;
        }
        return StartedProgram{content->substr(0, newline), content->substr(newline + 1)};
    }

private:
    bool InScratch(const std::string& path) const {
        return path.size() >= scratch_.size() &&
               CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path.c_str(),
                              static_cast<int>(scratch_.size()), scratch_.c_str(),
                              static_cast<int>(scratch_.size())) == CSTR_EQUAL;
    }

    // The prefix is shared by every test: a restart carried out by another one must
    // find none of this test's records.
    void RemoveRestartRecords() {
        ForgetRestartRecords([&](const std::string& path) { return InScratch(path); });
    }

    class Held final : public HeldFile {
    public:
        explicit Held(UniqueFile file) : file_(std::move(file)) {}

    private:
        UniqueFile file_;
    };

    void RemoveLeftovers() {
        RemoveRestartRecords();
        RemoveTree(WithoutTrailingSeparator(scratch_));
        RemoveScratchKey(RegistryRoot::CurrentUser, name_);
        RemoveScratchKey(RegistryRoot::LocalMachine, name_);
    }

    void PutValue(RegistryRoot root, std::string_view key, std::string_view name, DWORD type,
                  const void* data, DWORD size) {
        UniqueKey handle;
        if (RegCreateKeyExA(RootKey(root), std::string(key).c_str(), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | kView, nullptr, handle.put(),
                            nullptr) != ERROR_SUCCESS ||
            RegSetValueExA(handle.get(), std::string(name).c_str(), 0, type,
                           static_cast<const BYTE*>(data), size) != ERROR_SUCCESS) {
            throw std::runtime_error("cannot put the registry value " + std::string(name));
        }
    }

    std::string name_;
    std::string scratch_;
    std::string key_;
    std::set<std::string> outside_;
    std::string previousFolder_; // the current folder before SetCurrentFolder
    UniqueKernelHandle running_; // RunningProgramFile's process
    std::optional<platform::win32::Win32System> system_{std::in_place};
};

} // namespace

std::unique_ptr<World> MakeWorld(std::string_view name) {
    return std::make_unique<Win32World>(name);
}

} // namespace installer::testing

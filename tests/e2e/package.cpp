#include "tests/e2e/package.h"

#include "tests/support/expected.h"
#include "ui/control_ids.h"

namespace installer::e2e {

namespace {

using Root = platform::RegistryRoot;

constexpr const char* kShellFolderNames[] = {"Desktop", "Programs", "AppData"};
// The shell keeps "Shell Folders" in step with "User Shell Folders" and writes the
// latter's values over the former whenever a program asks it for a folder: both
// are redirected.
constexpr const char* kShellFolderKeys[] = {
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"};

std::optional<RawValue> ReadRaw(const char* key, const char* name) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    RawValue value;
    DWORD size = 0;
    LONG result = RegQueryValueExA(handle, name, nullptr, &value.type, nullptr, &size);
    if (result == ERROR_SUCCESS) {
        value.bytes.resize(size);
        result = RegQueryValueExA(handle, name, nullptr, &value.type,
                                  reinterpret_cast<BYTE*>(value.bytes.data()), &size);
    }
    RegCloseKey(handle);
    if (result != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

void WriteRaw(const char* key, const char* name, DWORD type, const std::string& bytes) {
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
        throw DriverError(std::string("cannot open HKCU\\") + key);
    }
    RegSetValueExA(handle, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(handle);
}

void DeleteRaw(const char* key, const char* name) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &handle) == ERROR_SUCCESS) {
        RegDeleteValueA(handle, name);
        RegCloseKey(handle);
    }
}

} // namespace

Package::Package(testing::World& world, std::string_view manifest)
    : world_(world), scratch_(world.Scratch()), folder_(scratch_ + "Paket\\") {
    world_.PutFolder(folder_);
    const std::string program = folder_ + "Install.exe";
    if (!CopyFileA(BuiltInstaller().c_str(), program.c_str(), FALSE)) {
        throw DriverError("cannot copy " + BuiltInstaller() + " to " + program);
    }
    if (!manifest.empty()) {
        world_.PutFile(folder_ + "Install.ini", manifest);
    }
    world_.PutFile(folder_ + "Lizenz.txt", kLicenceText);

    world_.PutFolder(Desktop());
    world_.PutFolder(Programs());
    world_.PutFolder(QuickLaunch());
    const std::string desktop = Desktop();
    const std::string programs = Programs();
    const std::map<std::string, std::string> redirected{
        {"Desktop", desktop.substr(0, desktop.size() - 1)},
        {"Programs", programs.substr(0, programs.size() - 1)},
        {"AppData", scratch_ + "AppData"},
    };
    for (const char* key : kShellFolderKeys) {
        for (const char* name : kShellFolderNames) {
            savedShellFolders_.push_back({key, name, ReadRaw(key, name)});
            const std::string& value = redirected.at(name);
            WriteRaw(key, name, REG_SZ, std::string(value.c_str(), value.size() + 1));
        }
    }
    RemoveEntry();
}

Package::~Package() {
    RemoveEntry();
    for (const auto& saved : savedShellFolders_) {
        if (saved.value) {
            WriteRaw(saved.key, saved.name, saved.value->type, saved.value->bytes);
        } else {
            DeleteRaw(saved.key, saved.name);
        }
    }
}

void Package::RemoveEntry() const {
    auto registry = world_.System().CreateRegistry();
    registry->SetRoot(Root::LocalMachine);
    registry->DeleteKey(testing::expected::kEntryKey);
}

std::unique_ptr<Program> Package::Start(const std::vector<std::string>& arguments) const {
    return std::make_unique<Program>(folder_ + "Install.exe", arguments, folder_);
}

std::unique_ptr<Program> Package::StartAgreed() const {
    auto program = Start();
    const HWND licence = program->WaitWindow(kLicenceCaption);
    Press(Item(licence, ui::ids::kLicenceAgree));
    WaitGone(licence);
    return program;
}

} // namespace installer::e2e

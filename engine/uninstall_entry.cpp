#include "engine/uninstall_entry.h"

#include "common/texts.h"

namespace installer::engine {

namespace {

using platform::Registry;

// Opens the uninstall key on the settings accessor and closes it again on the way
// out, also when a write raises.
class OpenEntry {
public:
    explicit OpenEntry(State& state) : registry_(*state.SettingsRegistry) {
        registry_.SetRoot(platform::RegistryRoot::LocalMachine);
        registry_.OpenKey(texts::kUninstallKey, true);
    }
    ~OpenEntry() { registry_.CloseKey(); }
    OpenEntry(const OpenEntry&) = delete;
    OpenEntry& operator=(const OpenEntry&) = delete;

    Registry* operator->() { return &registry_; }

private:
    Registry& registry_;
};

} // namespace

void WriteUninstallEntry(State& state) {
    OpenEntry entry(state);
    entry->WriteString(texts::kEntryDisplayName, texts::kDisplayNameValue);
    entry->WriteString(texts::kEntryUninstallString,
                       state.WinDir + std::string(texts::kUninstallBatchName));
    entry->WriteString(texts::kEntryPath, state.InstallDir);
}

std::string ReadInstalledFolder(State& state) {
    OpenEntry entry(state);
    return entry->ReadString(texts::kEntryPath);
}

std::string TakeUninstallEntry(State& state) {
    std::string folder = ReadInstalledFolder(state);
    // The result is not looked at: without access the entry simply stays.
    state.SettingsRegistry->DeleteKey(texts::kUninstallKey);
    return folder;
}

} // namespace installer::engine

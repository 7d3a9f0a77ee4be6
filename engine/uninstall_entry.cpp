#include "engine/uninstall_entry.h"

#include "common/error.h"
#include "common/texts.h"
#include "engine/manifest.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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
    Registry& operator*() { return registry_; }

private:
    Registry& registry_;
};

// yyyymmdd, as the list of installed programs reads it.
std::string DateText(const platform::Date& date) {
    std::string text;
    const auto digits = [&](int value, int count) {
        std::string part(static_cast<std::size_t>(count), '0');
        for (int i = count - 1; i >= 0 && value > 0; --i, value /= 10) {
            part[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
        }
        text += part;
    };
    digits(date.year, 4);
    digits(date.month, 2);
    digits(date.day, 2);
    return text;
}

// The size of the listed files found in the source folder, in KiB rounded up.
std::uint32_t EstimatedSizeKiB(State& state, const std::vector<FileEntry>& files) {
    std::uint64_t bytes = 0;
    for (const FileEntry& entry : files) {
        bytes += state.system.FileSize(state.SourceDir + entry.name).value_or(0);
    }
    const std::uint64_t kib = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(kib, std::numeric_limits<std::uint32_t>::max()));
}

// An optional value: written when there is one, deleted otherwise. A refused
// deletion raises as a refused write does.
void WriteOrDelete(Registry& entry, std::string_view name, const std::string& value) {
    if (!value.empty()) {
        entry.WriteString(name, value);
    } else if (!entry.DeleteValue(name)) {
        throw Error(texts::Format(texts::kCannotSetData, name));
    }
}

} // namespace

void WriteUninstallEntry(State& state) {
    WriteUninstallEntry(state, ReadFileList(state.Manifest, state));
}

void WriteUninstallEntry(State& state, const std::vector<FileEntry>& files) {
    OpenEntry entry(state);
    entry->WriteString(texts::kEntryDisplayName, texts::kDisplayNameValue);
    entry->WriteString(texts::kEntryUninstallString,
                       state.WinDir + std::string(texts::kUninstallBatchName));
    entry->WriteString(texts::kEntryPath, state.InstallDir);

    entry->WriteString(texts::kEntryDisplayVersion, ReadProductVersion(state.Manifest));
    entry->WriteString(texts::kEntryInstallLocation, state.InstallDir);
    entry->WriteDword(texts::kEntryEstimatedSize, EstimatedSizeKiB(state, files));
    entry->WriteString(texts::kEntryInstallDate, DateText(state.system.Today()));
    // The program can neither modify nor repair an installation: no such buttons.
    entry->WriteDword(texts::kEntryNoModify, 1);
    entry->WriteDword(texts::kEntryNoRepair, 1);
    // The key may hold an earlier installation's values: one the manifest does not
    // give now is deleted, never left naming the earlier icon or publisher.
    const IconAndPublisher details = ReadIconAndPublisher(state.Manifest);
    WriteOrDelete(*entry, texts::kEntryDisplayIcon,
                  details.icon.empty() ? "" : DisplayIconValue(state.InstallDir + details.icon));
    WriteOrDelete(*entry, texts::kEntryPublisher, details.publisher);
}

namespace {
constexpr std::string_view kFirstIcon = ",0";
} // namespace

std::string DisplayIconValue(std::string_view file) {
    return std::string(file) + std::string(kFirstIcon);
}

std::string_view IconFileOf(std::string_view displayIcon) {
    if (displayIcon.ends_with(kFirstIcon)) {
        displayIcon.remove_suffix(kFirstIcon.size());
    }
    return displayIcon;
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

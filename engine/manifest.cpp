#include "engine/manifest.h"

#include "common/texts.h"
#include "engine/ascii.h"
#include "engine/tokens.h"

#include <algorithm>

namespace installer::engine {

std::string ManifestFile::Read(std::string_view section, std::string_view key,
                               std::string_view fallback) const {
    if (!path_) {
        return std::string(fallback);
    }
    return system_.ReadProfileString(section, key, fallback, *path_);
}

std::optional<std::vector<std::string>> ManifestFile::Keys(std::string_view section) const {
    if (!path_) {
        return std::vector<std::string>{};
    }
    return system_.ReadProfileKeys(section, *path_);
}

std::string ReadProductVersion(const ManifestFile& manifest) {
    return manifest.Read(texts::kProductSection, texts::kKeyVersion, texts::kDefaultVersion);
}

ProductInfo ReadProductInfo(const ManifestFile& manifest) {
    const auto read = [&](std::string_view key, std::string_view fallback) {
        return manifest.Read(texts::kProductSection, key, fallback);
    };
    return ProductInfo{
        .name = read(texts::kKeyName, texts::kDefaultName),
        .version = ReadProductVersion(manifest),
        .copyright = read(texts::kKeyCopyright, texts::kDefaultCopyright),
        .path = read(texts::kKeyPath, texts::kDefaultPath),
        .licence = read(texts::kKeyLicence, texts::kDefaultLicence),
    };
}

IconAndPublisher ReadIconAndPublisher(const ManifestFile& manifest) {
    return IconAndPublisher{.icon = manifest.Read(texts::kProductSection, texts::kKeyIcon, ""),
                            .publisher =
                                manifest.Read(texts::kProductSection, texts::kKeyPublisher, "")};
}

namespace {

// At most 26 entries per list, keyed "a" to "z".
constexpr char kFirstLetter = 'a';
constexpr char kLastLetter = 'z';

// One list's section, read as Read reads it, but without looking up the keys the
// section does not have: each lookup opens the file again, and most entries leave
// their token keys out. The keys are listed once, when the walk starts.
class ListSection {
public:
    ListSection(const ManifestFile& manifest, std::string_view section)
        : manifest_(manifest), section_(section), keys_(manifest.Keys(section)) {
        if (keys_) {
            for (std::string& key : *keys_) {
                key = LowerAscii(key); // names match as the profile reader matches them
            }
        }
    }

    std::string Read(const std::string& key) const {
        if (keys_ && std::ranges::find(*keys_, LowerAscii(key)) == keys_->end()) {
            return {};
        }
        return manifest_.Read(section_, key);
    }

private:
    const ManifestFile& manifest_;
    std::string_view section_;
    std::optional<std::vector<std::string>> keys_;
};

} // namespace

void WalkFiles(const ManifestFile& manifest, const Folders& folders,
               const std::function<void(const FileEntry&)>& visit) {
    const ListSection list(manifest, texts::kFilesSection);
    for (char letter = kFirstLetter; letter <= kLastLetter; ++letter) {
        const std::string key(1, letter);
        FileEntry entry;
        entry.name = list.Read(key);
        entry.folderToken = LowerAscii(list.Read(key + 'a'));
        if (entry.name.empty()) {
            return;
        }
        entry.folder = ResolveFolderToken(folders, entry.folderToken);
        visit(entry);
    }
}

std::vector<FileEntry> ReadFileList(const ManifestFile& manifest, const Folders& folders) {
    std::vector<FileEntry> files;
    WalkFiles(manifest, folders, [&](const FileEntry& entry) { files.push_back(entry); });
    return files;
}

void WalkShortcuts(const ManifestFile& manifest, const Folders& folders,
                   const std::function<void(const ShortcutEntry&)>& visit) {
    const ListSection list(manifest, texts::kShortcutsSection);
    for (char letter = kFirstLetter; letter <= kLastLetter; ++letter) {
        const std::string key(1, letter);
        ShortcutEntry entry;
        entry.targetName = list.Read(key + 'a');
        entry.shortcutName = list.Read(key + 'b');
        entry.targetToken = LowerAscii(list.Read(key + 'c'));
        entry.locationToken = LowerAscii(list.Read(key + 'd'));
        if (entry.targetName.empty()) {
            return;
        }
        entry.targetFolder = ResolveFolderToken(folders, entry.targetToken);
        entry.linkPath = ResolveLinkPath(folders, entry.locationToken, entry.shortcutName);
        visit(entry);
    }
}

} // namespace installer::engine

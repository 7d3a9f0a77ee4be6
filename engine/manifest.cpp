#include "engine/manifest.h"

#include "common/texts.h"
#include "engine/ascii.h"
#include "engine/tokens.h"
#include "platform/profile_text.h"

namespace installer::engine {

void ManifestFile::Load() {
    Drop();
    if (!path_) {
        return;
    }
    if (auto held = system_.ReadHeld(*path_)) {
        bytes_ = std::move(held->bytes);
        hold_ = std::move(held->hold);
    }
}

std::string ManifestFile::Read(std::string_view section, std::string_view key,
                               std::string_view fallback) const {
    if (!path_ || distrusted_) {
        return std::string(fallback);
    }
    if (watch_) {
        watch_(watchContext_, *this, section, key);
    }
    return platform::ProfileString(bytes_, section, key, fallback);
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

} // namespace

void WalkFiles(const ManifestFile& manifest, const Folders& folders,
               FunctionRef<void(const FileEntry&)> visit) {
    for (char letter = kFirstLetter; letter <= kLastLetter; ++letter) {
        const std::string key(1, letter);
        FileEntry entry;
        entry.name = manifest.Read(texts::kFilesSection, key);
        entry.folderToken = LowerAscii(manifest.Read(texts::kFilesSection, key + 'a'));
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
                   FunctionRef<void(const ShortcutEntry&)> visit) {
    for (char letter = kFirstLetter; letter <= kLastLetter; ++letter) {
        const std::string key(1, letter);
        ShortcutEntry entry;
        entry.targetName = manifest.Read(texts::kShortcutsSection, key + 'a');
        entry.shortcutName = manifest.Read(texts::kShortcutsSection, key + 'b');
        entry.targetToken = LowerAscii(manifest.Read(texts::kShortcutsSection, key + 'c'));
        entry.locationToken = LowerAscii(manifest.Read(texts::kShortcutsSection, key + 'd'));
        if (entry.targetName.empty()) {
            return;
        }
        entry.targetFolder = ResolveFolderToken(folders, entry.targetToken);
        entry.linkPath = ResolveLinkPath(folders, entry.locationToken, entry.shortcutName);
        visit(entry);
    }
}

} // namespace installer::engine

#include "engine/uninstall_leftovers.h"

#include "engine/ascii.h"
#include "engine/tokens.h"

#include <algorithm>
#include <string>
#include <utility>

namespace installer::engine {

namespace {

// A path as Windows compares paths: either separator, letters without case, no
// trailing separator. Windows-1252 letters keep their case: a mismatch there only
// keeps a folder (and its box), it never deletes anything.
std::string Comparable(std::string_view path) {
    std::string same = LowerAscii(path);
    std::ranges::replace(same, '/', '\\');
    while (same.size() > 3 && same.back() == '\\') {
        same.pop_back();
    }
    return same;
}

// As Comparable, with "." and ".." taken out as Windows takes them out of a path
// before it opens anything: ".." never climbs above the drive.
std::string WithoutDots(std::string_view path) {
    const std::string same = Comparable(path);
    const std::size_t root = same.starts_with("\\\\")             ? 2
                             : same.size() >= 2 && same[1] == ':' ? 2
                                                                  : 0;
    std::string result = same.substr(0, root);
    std::size_t start = root;
    while (start < same.size()) {
        const std::size_t end = std::min(same.find('\\', start), same.size());
        const std::string_view level = std::string_view(same).substr(start, end - start);
        if (level == "..") {
            const std::size_t cut = result.find_last_of('\\');
            result.resize(cut == std::string::npos || cut < root ? root : cut);
        } else if (!level.empty() && level != ".") {
            result += '\\';
            result += level;
        }
        start = end + 1;
    }
    return result;
}

// Tried in turn, 1 to 99; a name that exists, or that the installation lists, is passed
// over.
constexpr int kAsideNames = 99;

std::string AsideName(std::string_view path, int number) {
    std::string aside(path);
    aside += '.';
    if (number >= 10) {
        aside += static_cast<char>('0' + number / 10);
    }
    aside += static_cast<char>('0' + number % 10);
    return aside + ".tmp";
}

std::string WithSeparator(std::string_view folder) {
    std::string path(folder);
    if (!path.empty() && path.back() != '\\' && path.back() != '/') {
        path += '\\';
    }
    return path;
}

// A token that names a subfolder: no token of the six, not empty, and every level a
// plain name.
bool NamesSubfolder(std::string_view token) {
    if (token.empty() || IsFolderToken(token) || token.find(':') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start < token.size()) {
        const std::size_t end = token.find_first_of("\\/", start);
        const std::string_view level =
            token.substr(start, end == std::string_view::npos ? end : end - start);
        if (level.empty() || level == "." || level == "..") {
            return false;
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return true;
}

std::size_t Depth(std::string_view path) {
    return static_cast<std::size_t>(std::ranges::count(path, '\\'));
}

} // namespace

Leftovers::Leftovers(platform::System& system, std::string_view installDir,
                     const std::vector<FileEntry>& listed)
    : system_(system), installDir_(installDir) {
    for (const FileEntry& entry : listed) {
        listed_.push_back(WithoutDots(entry.folder + entry.name));
    }
}

bool Leftovers::DeleteListedFile(std::string_view path) {
    const platform::Deletion result = system_.DeleteFileTellingWhy(path);
    if (result == platform::Deletion::InUse && LiesBelow(path, installDir_)) {
        DeleteAtRestart(path);
    }
    return result == platform::Deletion::Deleted;
}

void Leftovers::DeleteAtRestart(std::string_view path) {
    const std::string aside = SetAside(path);
    if (system_.DeleteAtRestart(aside)) {
        recorded_.push_back(WithoutDots(aside));
    } else if (aside != path) {
        system_.RenameFile(aside, path); // nothing will delete it: as it was
    }
}

std::string Leftovers::SetAside(std::string_view path) {
    for (int number = 1; number <= kAsideNames; ++number) {
        std::string aside = AsideName(path, number);
        if (std::ranges::find(listed_, WithoutDots(aside)) != listed_.end() ||
            system_.FileExists(aside) || system_.FolderExists(aside)) {
            continue;
        }
        // Refused once, refused for every name: the file is held without sharing.
        return system_.RenameFile(path, aside) ? aside : std::string(path);
    }
    return std::string(path);
}

bool Leftovers::RemoveFolder(std::string_view folder) {
    if (system_.RemoveFolder(folder)) {
        return true;
    }
    if (!system_.FolderExists(folder)) {
        return false;
    }
    const std::string inside = WithSeparator(folder);
    const std::vector<std::string> names = system_.FolderContents(folder);
    const bool onlyRecorded = std::ranges::all_of(
        names, [&](const std::string& name) { return Recorded(inside + name); });
    if (!onlyRecorded || !system_.DeleteAtRestart(folder)) {
        return false;
    }
    recorded_.push_back(WithoutDots(folder));
    return true;
}

bool Leftovers::Recorded(std::string_view path) const {
    return std::ranges::find(recorded_, WithoutDots(path)) != recorded_.end();
}

std::vector<std::string> SubfoldersNamed(const std::vector<FileEntry>& files,
                                         std::string_view installDir) {
    std::vector<std::string> folders;
    const std::string installation = Comparable(installDir);
    for (const FileEntry& entry : files) {
        if (!NamesSubfolder(entry.folderToken) || installDir.empty()) {
            continue;
        }
        const std::string same = Comparable(entry.folder);
        const bool seen = std::ranges::any_of(
            folders, [&](const std::string& folder) { return Comparable(folder) == same; });
        if (!seen && same != installation) {
            folders.push_back(entry.folder);
        }
    }
    // The deepest first, in the manifest's order among the same depth. An insertion
    // sort: there are at most as many folders as file keys, and the library's stable
    // sort would cost the program kilobytes for them.
    for (std::size_t i = 1; i < folders.size(); ++i) {
        for (std::size_t j = i;
             j > 0 && Depth(Comparable(folders[j])) > Depth(Comparable(folders[j - 1])); --j) {
            std::swap(folders[j], folders[j - 1]);
        }
    }
    return folders;
}

bool LiesIn(std::string_view program, std::string_view folder) {
    const std::string same = WithoutDots(program);
    const std::size_t cut = same.find_last_of('\\');
    return !folder.empty() && cut != std::string::npos &&
           same.substr(0, cut) == WithoutDots(folder);
}

bool LiesBelow(std::string_view path, std::string_view folder) {
    if (folder.empty()) {
        return false;
    }
    const std::string inside = WithSeparator(WithoutDots(folder));
    const std::string same = WithoutDots(path);
    return same.size() > inside.size() && same.starts_with(inside);
}

} // namespace installer::engine

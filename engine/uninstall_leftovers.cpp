#include "engine/uninstall_leftovers.h"

#include "engine/ascii.h"
#include "engine/tokens.h"

#include <algorithm>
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

bool Leftovers::DeleteListedFile(std::string_view path) {
    const platform::Deletion result = system_.DeleteFileTellingWhy(path);
    if (result == platform::Deletion::InUse) {
        DeleteAtRestart(path);
    }
    return result == platform::Deletion::Deleted;
}

void Leftovers::DeleteAtRestart(std::string_view path) {
    if (system_.DeleteAtRestart(path)) {
        recorded_.push_back(Comparable(path));
    }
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
    recorded_.push_back(Comparable(folder));
    return true;
}

bool Leftovers::Recorded(std::string_view path) const {
    return std::ranges::find(recorded_, Comparable(path)) != recorded_.end();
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
    const std::string same = Comparable(program);
    const std::size_t cut = same.find_last_of('\\');
    return !folder.empty() && cut != std::string::npos && same.substr(0, cut) == Comparable(folder);
}

} // namespace installer::engine

#include "check/findings.h"

#include "check/leftovers.h"
#include "check/seed.h"
#include "check/text_1252.h"
#include "common/texts.h"
#include "engine/tokens.h"
#include "engine/uninstall_entry.h"
#include "platform/profile_text.h"
#include "platform/memory/text_case.h"

#include <algorithm>
#include <map>

namespace installer::check {

namespace {

using platform::FindProfileValue;
using platform::ListProfileKeys;
using platform::memory::SameIgnoringAsciiCase;

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Edits (insert, delete, replace, swap two neighbours) from one key to another,
// letters compared without case.
std::size_t Distance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    const auto same = [](char x, char y) { return SameIgnoringAsciiCase({&x, 1}, {&y, 1}); };
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1])) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

std::string LeftBehindAdvice(std::string_view why) {
    if (why == "not-empty") {
        return "it still holds files the uninstall leaves";
    }
    if (why == "skipped") {
        return "the uninstall keeps files of that name: give it another name or let the batch "
               "file delete it";
    }
    if (why == "failed") {
        return "the uninstall could not delete it";
    }
    return "the installed manifest does not list it";
}

class Finder {
public:
    Finder(DryRun& run, const Package& package) : run_(run), package_(package) {
        manifestPath_ = run.install.Manifest.Path().value_or("");
        manifest_ = run.memory.FileContent(manifestPath_);
    }

    std::vector<Finding> Find() {
        PackageNames();
        Manifest();
        Licence();
        Lists();
        Copies();
        ManifestFirst();
        Shortcuts();
        Icon();
        Uninstall();
        return std::move(findings_);
    }

private:
    void Add(std::string code, std::string_view section, std::string key, std::string message,
             std::string advice) {
        findings_.push_back({std::move(code), std::string(section), std::move(key),
                             std::move(message), std::move(advice)});
    }

    bool WasRead(std::string_view section, std::string_view key) const {
        return std::ranges::any_of(run_.system.journal.reads, [&](const ProfileRead& read) {
            return read.file == manifestPath_ && SameIgnoringAsciiCase(read.section, section) &&
                   SameIgnoringAsciiCase(read.key, key);
        });
    }

    void PackageNames() {
        std::vector<PackageProblem> problems = package_.problems;
        problems.insert(problems.end(), run_.seedProblems.begin(), run_.seedProblems.end());
        for (const PackageProblem& problem : problems) {
            switch (problem.kind) {
            case PackageProblem::Kind::NoSpelling:
                Add("host-name", "", "",
                    "the file name " + Quoted(problem.name) +
                        " has no Windows-1252 spelling; it was left out",
                    "rename it with letters of the Windows-1252 code page only");
                break;
            case PackageProblem::Kind::Unreadable:
                Add("unreadable-file", "", "",
                    "the file " + Quoted(problem.name) + " cannot be read; it was left out",
                    "make it readable");
                break;
            case PackageProblem::Kind::CaseClash:
                Add("name-clash", "", "",
                    "the file " + Quoted(problem.name) +
                        " is another file's name on Windows, which ignores case",
                    "keep one of them");
                break;
            }
        }
    }

    void Manifest() {
        if (!manifest_) {
            Add("manifest-missing", "", "", "the package has no " + Quoted(texts::kManifestName),
                "put the manifest beside the program; without it nothing is installed");
            return;
        }
        if (const std::string encoding = ForeignEncoding(*manifest_); !encoding.empty()) {
            Add("not-windows-1252", "", "",
                Quoted(texts::kManifestName) + " is " + encoding + ", not Windows-1252",
                "save it as Windows-1252 (ANSI); the program reads its bytes as they are");
        }
        // Product keys the program never reads but one it does read looks like.
        std::vector<std::string> productKeys;
        for (const ProfileRead& read : run_.system.journal.reads) {
            if (SameIgnoringAsciiCase(read.section, texts::kProductSection)) {
                productKeys.push_back(read.key);
            }
        }
        for (const std::string& key : ListProfileKeys(*manifest_, texts::kProductSection)) {
            if (WasRead(texts::kProductSection, key)) {
                continue;
            }
            for (const std::string& known : productKeys) {
                if (Distance(key, known) <= 2) {
                    Add("misspelt-key", texts::kProductSection, key,
                        "the key " + Quoted(key) + " is never read; the program reads " +
                            Quoted(known),
                        "spell it " + Quoted(known) + " exactly as the program does");
                    break;
                }
            }
        }
        // Values the profile reader cuts short.
        std::vector<std::pair<std::string, std::string>> checked;
        for (const ProfileRead& read : run_.system.journal.reads) {
            if (read.file != manifestPath_ ||
                std::ranges::find(checked, std::pair(read.section, read.key)) != checked.end()) {
                continue;
            }
            checked.emplace_back(read.section, read.key);
            const auto whole = FindProfileValue(*manifest_, read.section, read.key);
            const std::string got =
                run_.memory.ReadProfileString(read.section, read.key, "", read.file);
            if (whole && got.size() < whole->size()) {
                Add("value-cut", read.section, read.key,
                    "the value is " + std::to_string(whole->size()) + " characters long; only " +
                        std::to_string(got.size()) + " are read",
                    "shorten it");
            }
        }
    }

    void Licence() {
        const Report::Licence& licence = run_.report.licence;
        if (!licence.found) {
            Add("licence-missing", texts::kProductSection, std::string(texts::kKeyLicence),
                "the licence file " + Quoted(licence.path) + " is missing",
                "ship it beside the program: without it the program ends before installing");
            return;
        }
        const auto bytes = run_.memory.FileContent(licence.path);
        if (!licence.boxTakes) {
            Add("licence-too-large", texts::kProductSection, std::string(texts::kKeyLicence),
                "the licence box cannot take the whole text of " + Quoted(licence.path),
                "save it as Windows-1252 text without zero bytes; a text the box refuses ends "
                "the program before installing");
        }
        if (const std::string encoding = ForeignEncoding(bytes.value_or("")); !encoding.empty()) {
            Add("not-windows-1252", texts::kProductSection, std::string(texts::kKeyLicence),
                "the licence file is " + encoding + ", not Windows-1252",
                "save it as Windows-1252 (ANSI); the licence box shows its bytes as they are");
        }
    }

    // Keys of the two lists that the walks never read: entries after a gap.
    void Lists() {
        if (!manifest_) {
            return;
        }
        const std::pair<std::string_view, std::size_t> lists[] = {
            {texts::kFilesSection, run_.files.size()},
            {texts::kShortcutsSection, run_.shortcuts.size()},
        };
        for (const auto& [section, walked] : lists) {
            for (const std::string& key : ListProfileKeys(*manifest_, section)) {
                const auto value = FindProfileValue(*manifest_, section, key);
                if (WasRead(section, key) || !value || value->empty()) {
                    continue;
                }
                Add("unreached-entry", section, key,
                    "the key " + Quoted(key) + " is never read: the list ends after " +
                        std::to_string(walked) + " entries, at the first without a file name",
                    "number the entries from \"a\" without gaps");
            }
        }
    }

    bool IsGlued(std::string_view token) const {
        return !token.empty() && !engine::IsFolderToken(token) && token.back() != '\\';
    }

    void Copies() {
        std::map<std::string, std::string> targets; // same path -> key
        for (std::size_t i = 0; i < run_.files.size(); ++i) {
            const engine::FileEntry& entry = run_.files[i];
            const FileResult& file = run_.report.install.files[i];
            if (IsGlued(entry.folderToken)) {
                Add("glued-token", texts::kFilesSection, file.key + "a",
                    "the folder " + Quoted(entry.folderToken) +
                        " is no token and lacks a trailing backslash: the file becomes " +
                        Quoted(file.target),
                    "end a subfolder with a backslash, or use one of the six tokens");
            }
            const bool inPackage = run_.memory.FileContent(file.source).has_value();
            if (file.result == "failed" && !inPackage) {
                Add("missing-source", texts::kFilesSection, file.key,
                    "the package has no file " + Quoted(file.source),
                    "add it to the package folder or remove the entry");
            } else if (file.result == "failed") {
                Add("copy-failed", texts::kFilesSection, file.key,
                    "the copy to " + Quoted(file.target) + " fails",
                    "each entry creates one folder level only: list the folders above first");
            }
            const auto [first, fresh] = targets.emplace(SamePath(file.target), file.key);
            if (!fresh) {
                Add("same-target", texts::kFilesSection, file.key,
                    "entry " + Quoted(first->second) + " writes " + Quoted(file.target) +
                        " already",
                    "keep one entry per target");
            }
        }
    }

    // The uninstall finds what to delete only in the manifest copy, and the entry that
    // sends it there is written before the first copy: an install ended half-way
    // leaves every file copied before the manifest with no way to uninstall it.
    void ManifestFirst() {
        const std::string manifest = SamePath(run_.report.uninstall.manifest);
        const auto& files = run_.report.install.files;
        const auto copy = std::ranges::find_if(
            files, [&](const FileResult& file) { return SamePath(file.target) == manifest; });
        if (copy == files.end() || copy == files.begin()) {
            return;
        }
        Add("manifest-not-first", texts::kFilesSection, copy->key,
            Quoted(texts::kManifestName) + " is entry " + Quoted(copy->key) +
                ", not the first: an install ended half-way leaves the files copied before it, "
                "which the uninstall then cannot find",
            "list " + std::string(texts::kManifestName) + " first");
    }

    void Shortcuts() {
        std::vector<std::string> installed;
        for (const Copy& copy : run_.installWork.copies) {
            if (copy.ok) {
                installed.push_back(SamePath(copy.target));
            }
        }
        std::map<std::string, std::string> links;
        for (std::size_t i = 0; i < run_.shortcuts.size(); ++i) {
            const engine::ShortcutEntry& entry = run_.shortcuts[i];
            const ShortcutResult& shortcut = run_.report.install.shortcuts[i];
            if (IsGlued(entry.targetToken)) {
                Add("glued-token", texts::kShortcutsSection, shortcut.key + "c",
                    "the folder " + Quoted(entry.targetToken) +
                        " is no token and lacks a trailing backslash: the target becomes " +
                        Quoted(shortcut.target),
                    "end a subfolder with a backslash, or use one of the six tokens");
            } else if (std::ranges::find(installed, SamePath(shortcut.target)) == installed.end()) {
                Add("shortcut-target-missing", texts::kShortcutsSection, shortcut.key + "a",
                    "the target " + Quoted(shortcut.target) + " is not among the installed files",
                    "name a file the list installs, in the folder the list puts it");
            }
            const auto [first, fresh] = links.emplace(SamePath(shortcut.link), shortcut.key);
            if (!fresh) {
                Add("same-target", texts::kShortcutsSection, shortcut.key + "b",
                    "shortcut " + Quoted(first->second) + " writes " + Quoted(shortcut.link) +
                        " already",
                    "give each shortcut its own name or place");
            }
        }
    }

    // The list of installed programs shows the icon of the file the entry names.
    void Icon() {
        const auto icon =
            std::ranges::find(run_.report.install.otherEntryValues,
                              std::string(texts::kEntryDisplayIcon), &Report::Install::Value::name);
        if (icon == run_.report.install.otherEntryValues.end()) {
            return;
        }
        const std::string file(engine::IconFileOf(icon->text));
        const bool installed = std::ranges::any_of(run_.installWork.copies, [&](const Copy& copy) {
            return copy.ok && SamePath(copy.target) == SamePath(file);
        });
        if (!installed) {
            Add("icon-not-installed", texts::kProductSection, std::string(texts::kKeyIcon),
                "the icon " + Quoted(file) + " is not among the installed files",
                "name a file the list installs, relative to the installation folder");
        }
    }

    void Uninstall() {
        const Report::Install& install = run_.report.install;
        const Report::Uninstall& uninstall = run_.report.uninstall;
        if (!run_.batchAfterInstall) {
            Add("no-uninstall-batch", texts::kFilesSection, "",
                "nothing installs " + Quoted(install.uninstallString) +
                    ", which Windows runs to uninstall",
                "list " + Quoted(texts::kUninstallBatchName) +
                    " with the folder {windir}; it starts the program with " +
                    Quoted(texts::kUninstallArgument));
        } else {
            const std::string batch = platform::memory::FoldCase(*run_.batchAfterInstall);
            if (batch.find(platform::memory::FoldCase(texts::kUninstallArgument)) ==
                std::string::npos) {
                Add("batch-without-uninstall", "", "",
                    "the uninstall batch file never passes " + Quoted(texts::kUninstallArgument),
                    "start the installed program with " + Quoted(texts::kUninstallArgument));
            }
            std::string fixed = run_.report.product.defaultPath;
            while (!fixed.empty() && fixed.back() == '\\') {
                fixed.pop_back();
            }
            if (!fixed.empty() &&
                batch.find(platform::memory::FoldCase(fixed)) != std::string::npos) {
                Add("batch-fixed-folder", "", "",
                    "the uninstall batch file names the default folder " + Quoted(fixed) +
                        ": it works only when the user keeps the default path",
                    "read the folder from the uninstall entry's value \"Pfad\"");
            }
        }
        if (!run_.programAfterInstall) {
            Add("program-not-installed", texts::kFilesSection, "",
                "the uninstall runs " + Quoted(uninstall.program) + ", which nothing installs",
                "list " + Quoted(kProgramName) + " with the folder {installdir}");
        }
        if (!uninstall.manifestFound) {
            Add("manifest-not-copied", texts::kFilesSection, "",
                "the installation folder gets no copy of " + Quoted(texts::kManifestName) +
                    ": the uninstall finds no list and removes nothing",
                "list " + std::string(texts::kManifestName) +
                    " first, with the folder {installdir}");
            return; // everything is left behind for that one reason
        }
        LeftBehind();
    }

    // Folders a glued token made on the side are part of that finding.
    bool IsGlueFolder(const std::string& path) const {
        return std::ranges::any_of(run_.files, [&](const engine::FileEntry& entry) {
            return IsGlued(entry.folderToken) && SamePath(entry.folder) == SamePath(path);
        });
    }

    void LeftBehind() {
        const std::vector<Kept>& kept = run_.report.uninstall.kept;
        // Deepest first, so that a folder knows whether what it still holds is excused.
        std::vector<const Kept*> order;
        for (const Kept& item : kept) {
            order.push_back(&item);
        }
        std::ranges::stable_sort(order, std::greater{},
                                 [](const Kept* k) { return SamePath(k->path).size(); });
        std::vector<std::string> excused;
        std::vector<const Kept*> reported;
        for (const Kept* item : order) {
            bool excuse =
                item->why == "program" || item->why == "at-restart" || IsGlueFolder(item->path);
            if (item->why == "not-empty") {
                // Excused when all it still holds is excused.
                const std::string inside = SamePath(item->path) + "\\";
                excuse = std::ranges::none_of(kept, [&](const Kept& other) {
                    const std::string same = SamePath(other.path);
                    return same.starts_with(inside) &&
                           std::ranges::find(excused, same) == excused.end();
                });
            }
            if (excuse) {
                excused.push_back(SamePath(item->path));
            } else {
                reported.push_back(item);
            }
        }
        for (const Kept& item : kept) {
            if (std::ranges::find(reported, &item) != reported.end()) {
                Add("left-behind", "", "", Quoted(item.path) + " stays after the uninstall",
                    LeftBehindAdvice(item.why));
            }
        }
    }

    DryRun& run_;
    const Package& package_;
    std::string manifestPath_;
    std::optional<std::string> manifest_;
    std::vector<Finding> findings_;
};

} // namespace

std::string ForeignEncoding(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
        (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0'))) {
        return "UTF-16";
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        return "UTF-8 with a byte order mark";
    }
    const bool plainAscii = std::ranges::all_of(bytes, [](char c) { return (c & 0x80) == 0; });
    return !plainAscii && DecodeUtf8(bytes) ? "UTF-8" : "";
}

std::vector<Finding> FindProblems(DryRun& run, const Package& package) {
    return Finder(run, package).Find();
}

} // namespace installer::check

#pragma once

// What a seal covers and whether a package still matches its program's seal: the
// manifest, the licence text and the files of the manifest's list, found by the
// engine's own walk over the package.

#include "check/options.h"
#include "check/package.h"
#include "engine/seal.h"

#include <optional>
#include <string>
#include <vector>

namespace installer::check {

struct SealItem {
    // The program itself is never hashed: the install compares its copy with the
    // running program. Missing: listed, but not in the package.
    enum class Kind { Manifest, Licence, File, Program, Missing };
    Kind kind;
    std::string name;                  // Windows-1252, as the install reads it
    const PackageFile* file = nullptr; // in the package, for every kind but Missing
};

// In the order a seal holds them: the manifest, the licence, then the list's files.
std::vector<SealItem> SealedItems(const Package& package, const Options& options);

// The payload of the seal that the package's program carries; nothing when the
// program is missing or has no seal area. Raises PackageError when it has more than
// one.
std::optional<std::string> SealPayloadOf(const Package& package);

struct Verification {
    engine::SealState state = engine::SealState::Unsealed;
    enum class Result { Matches, Changed, Missing };
    struct Item {
        std::string name; // Windows-1252
        std::string kind; // "manifest", "licence", "file", "program"
        Result result;
    };
    std::vector<Item> items;

    bool AllMatch() const;
};

Verification Verify(const Package& package, const Options& options);

// "--list-files": one line per item, its kind, a tab and the file's path relative to
// the package folder (the name as the install reads it, for a missing one).
std::string ListText(const std::vector<SealItem>& items);
std::string VerifyText(const Verification& verification);
std::string VerifyJson(const Verification& verification);

} // namespace installer::check

/*
 * Works out which package files a seal covers, compares them with the seal inside the program, and
 * writes the outcome as text or JSON. Verify takes the payload from the program's bytes and parses
 * it; only a seal in the Sealed state leads on to SealedItems, which seeds an in-memory Windows,
 * runs the engine's start-up and walks the manifest's list. Items and seal entries are paired by
 * position alone, so the order of manifest, licence and list files must hold on both sides.
 */
#include "check/sealing.h"

#include "check/seed.h"
#include "check/text_1252.h"
#include "common/texts.h"
#include "engine/licence.h"
#include "engine/startup.h"
#include "platform/memory/memory_path.h"
#include "platform/memory/memory_system.h"
#include "platform/memory/text_case.h"
#include "platform/seal_area.h"

#include <cstdio>

namespace installer::check {

namespace {

// A path as Windows tells files apart: resolved, case folded.
std::string Key(std::string_view path) {
    // A path that does not resolve gives an empty key, which stands for no file.
    const auto resolved = platform::memory::ResolvePath(path, {});
    return resolved ? platform::memory::FoldCase(resolved->Text()) : std::string();
}

// Package names are relative, so the source folder goes in front before keys are compared. The
// pointer leads into package.files: it holds only as long as the package lives and its list is
// unchanged.
const PackageFile* FileAt(const Package& package, const Options& options, std::string_view path) {
    const std::string key = Key(path);
    for (const PackageFile& file : package.files) {
        if (!key.empty() && Key(options.sourceFolder + file.name) == key) {
            return &file;
        }
    }
    return nullptr;
}

// For an absent file the kind asked for is replaced by Missing, so Verify has to work it out again
// from the item's position.
SealItem Item(const Package& package, const Options& options, SealItem::Kind kind, std::string name,
              std::string_view path) {
    const PackageFile* file = FileAt(package, options, path);
    return {file ? kind : SealItem::Kind::Missing, std::move(name), file};
}

const char* KindName(SealItem::Kind kind) {
    switch (kind) {
    case SealItem::Kind::Manifest:
        return "manifest";
    case SealItem::Kind::Licence:
        return "licence";
    case SealItem::Kind::File:
        return "file";
    case SealItem::Kind::Program:
        return "program";
    case SealItem::Kind::Missing:
        break;
    }
    return "missing";
}

const char* ResultName(Verification::Result result) {
    switch (result) {
    case Verification::Result::Matches:
        return "matches";
    case Verification::Result::Changed:
        return "changed";
    case Verification::Result::Missing:
        break;
    }
    return "missing";
}

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}

} // namespace

std::vector<SealItem> SealedItems(const Package& package, const Options& options) {
    platform::memory::MemorySystem memory;
    SeedWindows(memory, package, options);
    engine::State state(memory);
    // Start-up has to run on the seeded system before the source folder and the manifest are read
    // from the state below. The items point into the package, not into this local system, so they
    // may outlive it.
    engine::StartUp(state);

    std::vector<SealItem> items;
    const std::string manifest = state.SourceDir + std::string(texts::kManifestName);
    items.push_back(Item(package, options, SealItem::Kind::Manifest,
                         std::string(texts::kManifestName), manifest));
    const std::string licence = engine::LicenceFilePath(state);
    // Cuts the source folder off the front, so the licence path must begin with it: with "D:\" as
    // the folder, "D:\Lizenz.txt" is cut at 3 and leaves "Lizenz.txt".
    items.push_back(Item(package, options, SealItem::Kind::Licence,
                         licence.substr(state.SourceDir.size()), licence));
    const std::string program = Key(memory.ProgramPath());
    engine::WalkFiles(state.Manifest, state, [&](const engine::FileEntry& entry) {
        const std::string source = state.SourceDir + entry.name;
        // Compared by key, so a list entry that spells the program in other capitals still counts
        // as the program.
        const bool itself = Key(source) == program;
        items.push_back(Item(package, options,
                             itself ? SealItem::Kind::Program : SealItem::Kind::File, entry.name,
                             source));
    });
    return items;
}

std::optional<std::string> SealPayloadOf(const Package& package) {
    for (const PackageFile& file : package.files) {
        // Folded on both sides, so a program named "INSTALL.EXE" is found too.
        if (platform::memory::FoldCase(file.name) !=
            platform::memory::FoldCase(std::string(kProgramName))) {
            continue;
        }
        const auto at = file.bytes.find(platform::kSealLocator);
        if (at == std::string::npos) {
            return std::nullopt;
        }
        // The program reads the seal from its own area; which of two that is, the
        // file does not tell, and taking the first would vouch for the wrong one.
        if (file.bytes.find(platform::kSealLocator, at + 1) != std::string::npos) {
            throw PackageError(std::string(kProgramName) +
                               " has more than one seal area, so which seal it carries "
                               "cannot be told");
        }
        // A file cut short inside the area reads as a seal cut short.
        return file.bytes.substr(at + platform::kSealLocator.size(), platform::kSealPayloadSize);
    }
    return std::nullopt;
}

// Without a readable seal the list is empty and the loop finds nothing wrong; the state at the end
// is then what makes the answer false.
bool Verification::AllMatch() const {
    for (const Item& item : items) {
        if (item.result != Result::Matches) {
            return false;
        }
    }
    return state == engine::SealState::Sealed;
}

Verification Verify(const Package& package, const Options& options) {
    Verification verification;
    const auto payload = SealPayloadOf(package);
    // The defaults are the answer here: Unsealed, with no items.
    if (!payload) {
        return verification;
    }
    const engine::ParsedSeal parsed = engine::ParseSeal(*payload);
    verification.state = parsed.state;
    if (parsed.state != engine::SealState::Sealed) {
        return verification;
    }
    const engine::Seal& seal = parsed.seal;
    const std::vector<SealItem> items = SealedItems(package, options);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SealItem& item = items[i];
        Verification::Item checked{.name = item.name, .kind = KindName(item.kind)};
        // For items 0 and 1 this wraps round to a huge unsigned number, which is why i >= 2 is
        // tested before the value is used. Item 4 is entry 2.
        const std::size_t entry = i - 2; // after the manifest and the licence
        // Stays null for the manifest and the licence, and for a list file beyond the seal's
        // count; such a file comes out as Changed.
        const engine::SealEntry* sealed =
            i >= 2 && entry < seal.count ? &seal.files[entry] : nullptr;
        if (item.kind == SealItem::Kind::Missing) {
            checked.kind = i == 0 ? "manifest" : i == 1 ? "licence" : "file";
            checked.result = Verification::Result::Missing;
        } else if (item.kind == SealItem::Kind::Program) {
            // No digest is taken: the entry at this position only has to be marked as the program.
            checked.result = sealed && sealed->program ? Verification::Result::Matches
                                                       : Verification::Result::Changed;
        } else {
            const platform::Digest digest = platform::SealDigestOf(item.file->bytes);
            // A list file needs an entry that is not marked as the program, so a plain file in the
            // program's place counts as Changed even before digests are compared.
            const bool matches = i == 0   ? digest == seal.manifest
                                 : i == 1 ? digest == seal.licence
                                          : sealed && !sealed->program && digest == sealed->digest;
            checked.result =
                matches ? Verification::Result::Matches : Verification::Result::Changed;
        }
        verification.items.push_back(std::move(checked));
    }
    // Entries the seal lists beyond the manifest's walk: the list itself was changed.
    for (std::size_t entry = items.size() - 2; entry < seal.count; ++entry) {
        // The name is made from the position, as the manifest's letters run: with 7 items and a
        // seal count of 7, entries 5 and 6 are reported as "(f)" and "(g)". The loop's start
        // cannot wrap, since SealedItems adds the manifest and the licence in every case, present
        // or not.
        verification.items.push_back(
            {.name = "(" + std::string(1, static_cast<char>('a' + entry)) + ")",
             .kind = "file",
             .result = Verification::Result::Missing});
    }
    return verification;
}

std::string ListText(const std::vector<SealItem>& items) {
    std::string text;
    for (const SealItem& item : items) {
        text += KindName(item.kind);
        text += '\t';
        // hostPath is UTF-8 already; a missing item has only its Windows-1252 name, which needs
        // converting.
        text += item.file ? item.file->hostPath : Utf8From1252(item.name);
        text += '\n';
    }
    return text;
}

std::string VerifyText(const Verification& verification) {
    if (verification.state == engine::SealState::Unsealed) {
        return "Install.exe carries no seal\n";
    }
    if (verification.state == engine::SealState::Malformed) {
        return "the seal of Install.exe does not parse\n";
    }
    if (verification.state == engine::SealState::Outdated) {
        return "the seal of Install.exe is of an older format, which this program refuses: "
               "seal the package again with this release's scripts/seal\n";
    }
    std::string text;
    std::size_t differing = 0;
    for (const auto& item : verification.items) {
        if (item.result != Verification::Result::Matches) {
            ++differing;
            text += std::string(ResultName(item.result)) + '\t' + item.kind + '\t' +
                    Utf8From1252(item.name) + '\n';
        }
    }
    // The summary comes after the lines of the differing items: 2 differing items of 7 give two
    // lines and then "2 of 7 sealed files differ".
    text += differing == 0
                ? "every sealed file matches (" + std::to_string(verification.items.size()) + ")\n"
                : std::to_string(differing) + " of " + std::to_string(verification.items.size()) +
                      " sealed files differ\n";
    return text;
}

std::string VerifyJson(const Verification& verification) {
    const char* state = verification.state == engine::SealState::Sealed      ? "sealed"
                        : verification.state == engine::SealState::Malformed ? "malformed"
                        : verification.state == engine::SealState::Outdated  ? "outdated"
                                                                             : "unsealed";
    std::string json = "{\n  \"seal\": \"" + std::string(state) +
                       "\",\n  \"matches\": " + (verification.AllMatch() ? "true" : "false") +
                       ",\n  \"files\": [";
    bool first = true;
    for (const auto& item : verification.items) {
        // The separator goes before an item, not after it, so the last one has no trailing comma.
        json += first ? "\n" : ",\n";
        first = false;
        json += "    { \"name\": " + JsonString(Utf8From1252(item.name)) + ", \"kind\": \"" +
                item.kind + "\", \"result\": \"" + ResultName(item.result) + "\" }";
    }
    // Still true when there were no items, as for an unsealed program; the array then closes at
    // once as [].
    json += first ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

} // namespace installer::check

#pragma once

// What a check found out: the seeded Windows, both dry runs and the findings. Every
// text is Windows-1252, as the engine sees it; the outputs convert for display.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace installer::check {

struct Box {
    std::string kind;   // "info", "question" or "error"
    std::string text;   // as the box shows it, line breaks included
    std::string answer; // "yes" or "no" for a question, otherwise empty
};

struct FileResult {
    std::string key; // the manifest letter
    std::string source;
    std::string target;
    std::string result; // "copied", "failed" or "kept" (the overwrite question said No)
    std::optional<std::size_t> size; // of the copy, when one was made
};

struct ShortcutResult {
    std::string key; // the manifest letter
    std::string link;
    std::string target;
    std::string workingFolder;
    std::vector<std::string> options; // "start-menu", "desktop", "quick-launch"
    bool written = false;
};

struct Kept {
    std::string path;
    // "program" (the running program, deleted at the next restart), "at-restart"
    // (deleted at the next restart: a folder that holds nothing else), "failed" (its
    // deletion failed), "not-empty" (a folder that still holds something), "skipped"
    // (listed, but kept by name), "unlisted" (the installed manifest does not name it)
    std::string why;
};

struct Finding {
    std::string code;
    std::string section; // of the manifest; empty when the finding is about no key
    std::string key;
    std::string message;
    std::string advice;
};

struct Report {
    struct Seed {
        std::string sourceFolder;
        std::size_t packageFiles = 0;
        std::string windowsFolder;
        std::string systemFolder;
        std::string desktopFolder;
        std::string startMenuFolder;
        std::string quickLaunchFolder;
    } seed;

    struct Product {
        std::string productLine;
        std::string copyrightLine;
        std::string defaultPath;
    } product;

    struct Licence {
        std::string path;
        bool found = false;
        std::size_t size = 0;
        bool boxTakes = false;
    } licence;

    struct Install {
        std::string path; // the installation folder the run used
        std::vector<Box> boxes;
        std::vector<std::string> foldersCreated;
        std::vector<FileResult> files;
        std::vector<ShortcutResult> shortcuts;
        std::string entryKey;
        std::string displayName;
        std::string uninstallString;
        std::string entryPath;
        // The values after those three, in the order written: a text or a number.
        struct Value {
            std::string name;
            std::string text;
            std::optional<std::uint32_t> number;
        };
        std::vector<Value> otherEntryValues;
    } install;

    struct Uninstall {
        std::string program; // the program the uninstall run is started as
        std::string manifest;
        bool manifestFound = false;
        std::vector<Box> boxes;
        std::vector<std::string> deleted;
        std::vector<std::string> failed;
        std::vector<std::string> atRestart; // recorded for deletion at the next restart
        std::vector<Kept> kept;
        bool entryGone = false;
        bool folderGone = false;
    } uninstall;

    std::vector<Finding> findings;
};

} // namespace installer::check

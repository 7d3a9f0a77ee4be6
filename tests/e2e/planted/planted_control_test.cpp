// The planted walks' positive control: the same stand-ins beside a program that does
// Install.exe's kind of work without its defences are found and run, both through the
// loads Windows' own DLLs make by bare name and when asked for by name. Without this,
// a walk that leaves no marker could mean stand-ins that never load anywhere.

#include "tests/e2e/driver/dll_override.h"
#include "tests/e2e/driver/driver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace installer::e2e {
namespace {

constexpr char kProgram[] = "undefended_program.exe";

// The stand-ins' files, as the build lists them ("|" between them).
std::vector<std::string> StandIns() {
    std::vector<std::string> files;
    const std::string list = PLANTED_DLLS;
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = std::min(list.find('|', start), list.size());
        files.push_back(WindowsPath(list.substr(start, end - start)));
        start = end + 1;
    }
    return files;
}

std::string FileName(const std::string& path) {
    return path.substr(path.find_last_of('\\') + 1);
}

std::string Stem(const std::string& name) {
    return name.substr(0, name.find_last_of('.'));
}

// Runs the undefended program with `planted` (file names of StandIns()) beside it,
// preferred as Windows prefers a DLL beside a program, loading `byName` by name after
// its work; returns the names of the stand-ins that left their marker.
std::set<std::string> MarkersLeft(const std::set<std::string>& planted,
                                  const std::vector<std::string>& byName) {
    ScratchFolder scratch("planted_control");
    const std::string program = scratch.Path() + kProgram;
    EXPECT_TRUE(CopyFileA(WindowsPath(UNDEFENDED_PROGRAM).c_str(), program.c_str(), FALSE));
    std::vector<std::unique_ptr<DllOverride>> overrides;
    for (const std::string& file : StandIns()) {
        const std::string name = FileName(file);
        if (planted.count(name) != 0) {
            EXPECT_TRUE(CopyFileA(file.c_str(), (scratch.Path() + name).c_str(), FALSE)) << name;
            overrides.push_back(
                std::make_unique<DllOverride>(kProgram, Stem(name), "native,builtin"));
        }
    }
    Program run(program, byName, scratch.Path());
    EXPECT_EQ(run.WaitExit(), 0u) << "the undefended program did not do its work";
    std::set<std::string> left;
    for (const std::string& name : planted) {
        if (GetFileAttributesA((scratch.Path() + name + ".loaded").c_str()) !=
            INVALID_FILE_ATTRIBUTES) {
            left.insert(name);
        }
    }
    return left;
}

std::set<std::string> AllStandIns() {
    std::set<std::string> names;
    for (const std::string& file : StandIns()) {
        names.insert(FileName(file));
    }
    return names;
}

TEST(PlantedControl, EveryStandInRunsWhenAskedForByName) {
    const std::set<std::string> all = AllStandIns();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(MarkersLeft(all, std::vector<std::string>(all.begin(), all.end())), all);
}

TEST(PlantedControl, TheSystemsOwnLoadsByNameRunThem) {
    const std::set<std::string> all = AllStandIns();
    // User32 loads the theme library by name for the first window; a program that loads
    // the common controls by name takes them from beside itself.
    const std::set<std::string> left = MarkersLeft(all, {});
    EXPECT_EQ(left.count("uxtheme.dll"), 1u);
    EXPECT_EQ(left.count("comctl32.dll"), 1u);
    // With the real theme library, its scroll bars bring in the planted msimg32.
    std::set<std::string> withoutTheme = all;
    withoutTheme.erase("uxtheme.dll");
    EXPECT_EQ(MarkersLeft(withoutTheme, {}).count("msimg32.dll"), 1u);
}

} // namespace
} // namespace installer::e2e

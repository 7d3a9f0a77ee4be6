// Figures for the folder chooser: how long it takes to show at the deepest folder of
// a 10-level path on a drive with few folders and on one with many, its working set,
// how long expanding a folder with 10,000 subfolders takes, and how long it takes to
// show at the last of those 10,000. The chooser is the real program's, shown with
// the main window's "Search...". Opening lists only the folders along the path, so
// the first two open times should be close; the third lists and sorts all the
// siblings of its last folder.
//
//   folder_chooser_bench SMALL_PATH LARGE_PATH WIDE_FOLDER_PARENT WIDE_FOLDER_NAME LAST_SIBLING
//
// Exit status 0 when the open time on the large drive stays within twice the time
// on the small one.

#include "tests/e2e/driver/driver.h"
#include "ui/control_ids.h"

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace installer::e2e;
using Clock = std::chrono::steady_clock;

constexpr char kCaption[] = "Please choose an installation path:";
constexpr char kMainCaption[] = "TavikInstallation";
constexpr char kPackage[] = "C:\\zandorik-bench\\";
constexpr int kRounds = 5;

double Milliseconds(Clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

std::string LastComponent(const std::string& path) {
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.back() == '\\') {
        trimmed.pop_back();
    }
    return trimmed.substr(trimmed.rfind('\\') + 1);
}

struct OpenFigures {
    double milliseconds;
    SIZE_T workingSet;
};

// Install.exe in a package folder whose manifest makes `path` the default path, at
// which the chooser opens its tree.
std::string PackageFor(const std::string& path) {
    MakeFolders(std::string(kPackage).substr(0, std::strlen(kPackage) - 1));
    const std::string program = std::string(kPackage) + "Install.exe";
    if (!CopyFileA(BuiltInstaller().c_str(), program.c_str(), FALSE)) {
        throw DriverError("cannot copy the installer");
    }
    const std::string manifest = "[Produktinformationen]\r\nPfad=" + path + "\r\n";
    const std::string file = std::string(kPackage) + "Install.ini";
    if (FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(manifest.data(), 1, manifest.size(), out);
        std::fclose(out);
    }
    if (FILE* out = std::fopen((std::string(kPackage) + "Lizenz.txt").c_str(), "wb")) {
        std::fputs("Lizenz\r\n", out);
        std::fclose(out);
    }
    return program;
}

// The chooser, shown with the main window's "Search..." as a person does, once the
// licence is agreed to.
HWND ShowChooser(const Program& program) {
    HWND licence = program.WaitWindow("User licence");
    Press(Item(licence, installer::ui::ids::kLicenceAgree));
    HWND main = program.WaitWindow(kMainCaption);
    Press(GetDlgItem(main, installer::ui::ids::kSearchButton));
    return program.WaitWindow(kCaption);
}

// From starting the program until the chooser is shown with the folder highlighted.
OpenFigures OpenOnce(const std::string& path) {
    const std::string installer = PackageFor(path);
    auto started = Clock::now();
    Program program(installer, {}, kPackage);
    HWND form = ShowChooser(program);
    RemoteTree tree(program, GetDlgItem(form, installer::ui::ids::kFolderTree));
    std::string wanted = LastComponent(path);
    WaitUntil(
        [&] {
            HTREEITEM selected = tree.Selection();
            return selected != nullptr && tree.ItemText(selected) == wanted;
        },
        "\"" + wanted + "\" to be highlighted", 120s);
    OpenFigures figures{Milliseconds(Clock::now() - started), 0};
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (GetProcessMemoryInfo(program.Process(), &memory, sizeof(memory))) {
        figures.workingSet = memory.WorkingSetSize;
    }
    return figures;
}

OpenFigures MedianOpen(const std::string& path) {
    std::vector<OpenFigures> runs;
    for (int i = 0; i < kRounds; ++i) {
        runs.push_back(OpenOnce(path));
    }
    std::sort(runs.begin(), runs.end(),
              [](const auto& a, const auto& b) { return a.milliseconds < b.milliseconds; });
    return runs[runs.size() / 2];
}

// From the click on the expand button until the entry shows its children.
double ExpandOnce(const std::string& parent, const std::string& name, std::size_t* children) {
    Program program(PackageFor(parent), {}, kPackage);
    HWND form = ShowChooser(program);
    RemoteTree tree(program, GetDlgItem(form, installer::ui::ids::kFolderTree));
    WaitUntil([&] { return tree.Selection() != nullptr; }, "the parent to be highlighted", 120s);
    HTREEITEM wide = tree.Child(tree.Selection(), name);
    POINT button = tree.PointOn(wide, TVHT_ONITEMBUTTON);
    auto started = Clock::now();
    tree.Click(button);
    WaitUntil([&] { return tree.Expanded(wide); }, "the wide folder to expand", 120s);
    double elapsed = Milliseconds(Clock::now() - started);
    *children = tree.Children(wide).size();
    return elapsed;
}

int Run(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(
            stderr, "usage: folder_chooser_bench SMALL_PATH LARGE_PATH PARENT NAME LAST_SIBLING\n");
        return 2;
    }
    // A first start warms Wine up, so that neither drive pays for it.
    OpenOnce(argv[1]);

    OpenFigures small = MedianOpen(argv[1]);
    OpenFigures large = MedianOpen(argv[2]);
    std::printf("open at %s (drive with 100 folders): %.0f ms, working set %llu KB\n", argv[1],
                small.milliseconds, static_cast<unsigned long long>(small.workingSet / 1024));
    std::printf("open at %s (drive with 100,000 folders): %.0f ms, working set %llu KB\n", argv[2],
                large.milliseconds, static_cast<unsigned long long>(large.workingSet / 1024));

    std::vector<double> expands;
    std::size_t children = 0;
    for (int i = 0; i < kRounds; ++i) {
        expands.push_back(ExpandOnce(argv[3], argv[4], &children));
    }
    std::sort(expands.begin(), expands.end());
    std::printf("expand %s\\%s (%zu subfolders): %.0f ms\n", argv[3], argv[4], children,
                expands[expands.size() / 2]);
    OpenFigures sibling = MedianOpen(argv[5]);
    std::printf("open at %s (last of %zu siblings): %.0f ms, working set %llu KB\n", argv[5],
                children, sibling.milliseconds,
                static_cast<unsigned long long>(sibling.workingSet / 1024));

    double ratio = large.milliseconds / small.milliseconds;
    bool within = ratio <= 2.0;
    std::printf("open time ratio large/small: %.2f (%s 2x); medians of %d runs\n", ratio,
                within ? "within" : "NOT within", kRounds);
    return within ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench: %s\n", error.what());
        return 3;
    }
}

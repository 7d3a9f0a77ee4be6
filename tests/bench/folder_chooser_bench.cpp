// Figures for the folder chooser: how long it takes to show at the deepest folder of
// a 10-level path on a drive with few folders and on one with many, its working set,
// and how long expanding a folder with 10,000 subfolders takes. Opening lists only
// the folders along the path, so the open times should be close.
//
//   folder_chooser_bench SMALL_PATH LARGE_PATH WIDE_FOLDER_PARENT WIDE_FOLDER_NAME
//
// Exit status 0 when the open time on the large drive stays within twice the time
// on the small one.

#include "tests/e2e/driver/driver.h"
#include "ui/control_ids.h"

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace installer::e2e;
using Clock = std::chrono::steady_clock;

constexpr char kCaption[] = "Please choose an installation path:";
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

// From starting the program until the chooser is shown with the folder highlighted.
OpenFigures OpenOnce(const std::string& host, const std::string& path) {
    auto started = Clock::now();
    Program program(host, {"chooser", path}, "");
    HWND form = program.WaitWindow(kCaption);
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

OpenFigures MedianOpen(const std::string& host, const std::string& path) {
    std::vector<OpenFigures> runs;
    for (int i = 0; i < kRounds; ++i) {
        runs.push_back(OpenOnce(host, path));
    }
    std::sort(runs.begin(), runs.end(),
              [](const auto& a, const auto& b) { return a.milliseconds < b.milliseconds; });
    return runs[runs.size() / 2];
}

// From the click on the expand button until the entry shows its children.
double ExpandOnce(const std::string& host, const std::string& parent, const std::string& name,
                  std::size_t* children) {
    Program program(host, {"chooser", parent}, "");
    HWND form = program.WaitWindow(kCaption);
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
    if (argc != 5) {
        std::fprintf(stderr, "usage: folder_chooser_bench SMALL_PATH LARGE_PATH PARENT NAME\n");
        return 2;
    }
    std::string host = ProgramFolder() + "folder_host.exe";
    // A first start warms Wine up, so that neither drive pays for it.
    OpenOnce(host, argv[1]);

    OpenFigures small = MedianOpen(host, argv[1]);
    OpenFigures large = MedianOpen(host, argv[2]);
    std::printf("open at %s (drive with 100 folders): %.0f ms, working set %llu KB\n", argv[1],
                small.milliseconds, static_cast<unsigned long long>(small.workingSet / 1024));
    std::printf("open at %s (drive with 100,000 folders): %.0f ms, working set %llu KB\n", argv[2],
                large.milliseconds, static_cast<unsigned long long>(large.workingSet / 1024));

    std::vector<double> expands;
    std::size_t children = 0;
    for (int i = 0; i < kRounds; ++i) {
        expands.push_back(ExpandOnce(host, argv[3], argv[4], &children));
    }
    std::sort(expands.begin(), expands.end());
    std::printf("expand %s\\%s (%zu subfolders): %.0f ms\n", argv[3], argv[4], children,
                expands[expands.size() / 2]);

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

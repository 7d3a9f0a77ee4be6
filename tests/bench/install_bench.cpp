// Figures for the whole program under Wine, each next to the bare limit measured in
// the same run: start-up and peak working set against floor programs of ours that
// do one step of start-up after the other, the install run against a plain
// CopyFileA loop over the same files that ends with the same farewell box, the
// uninstall run, and the longest time the main window went without handling a
// message while it installed.
//
//   install_bench INSTALL_EXE STARTUP_FLOOR_EXE [RUNS] [startup-only|install-only]
//                 [other=EXE] [peer=EXE]
//
// Start-up is broken down against the floor program's steps (startup_floor.cpp),
// each measured in the same run. Prints which builds it measured (path and word
// size), then tables of medians with their spread (lowest and highest run);
// "startup-only" leaves out the install and uninstall figures, "install-only" the
// start-up figures; "other=EXE" measures another build's start-up and install in the
// same runs, "peer=EXE" another installer system's installer (tests/bench/peer.nsi)
// to its licence page. An install or uninstall that ends with any other box than its
// farewell, or leaves the files otherwise than it should, stops the bench: its time
// would be the time of something else.

#include "platform/win32/unique_handle.h"
#include "tests/bench/bench.h"
#include "tests/support/expected.h"
#include "ui/toolkit/box_ids.h"

#include <psapi.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using namespace installer::e2e;
using namespace installer::bench;
namespace ids = installer::ui::ids;

constexpr char kRoot[] = "C:\\zandorik-bench\\";
constexpr int kBigFiles = 25; // and the manifest: 26 files
constexpr DWORD kFileSize = 20u << 20;

std::string Folder(const char* name) {
    return std::string(kRoot) + name + "\\";
}

// The package: Install.exe, its licence, 25 files of 20 MB and the manifest that
// lists them and itself, without shortcuts.
std::string LayOutPackage(const std::string& installer) {
    const std::string package = Folder("paket");
    MakePackage(package);
    if (!CopyFileA(installer.c_str(), (package + "Install.exe").c_str(), FALSE)) {
        throw DriverError("cannot copy " + installer);
    }
    std::string manifest = ManifestHead(Folder("ziel"));
    for (int i = 0; i < kBigFiles; ++i) {
        const std::string path = package + DataFile(i);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
            data.nFileSizeLow != kFileSize) {
            WriteAll(path, Pattern(kFileSize));
        }
        manifest += ManifestLine(i);
    }
    manifest += "z=Install.ini\r\n";
    WriteAll(package + "Install.ini", manifest);
    return package;
}

// Which build a program file is: its path and word size, read from its PE header
// (the machine field), so that figures are never put down to the wrong build.
std::string Described(const std::string& path) {
    const auto fail = [&] { return DriverError("cannot read the PE header of " + path); };
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        throw fail();
    }
    IMAGE_DOS_HEADER dos{};
    DWORD signature = 0;
    IMAGE_FILE_HEADER header{};
    const bool read = std::fread(&dos, sizeof dos, 1, file) == 1 &&
                      std::fseek(file, dos.e_lfanew, SEEK_SET) == 0 &&
                      std::fread(&signature, sizeof signature, 1, file) == 1 &&
                      std::fread(&header, sizeof header, 1, file) == 1;
    std::fclose(file);
    if (!read || dos.e_magic != IMAGE_DOS_SIGNATURE || signature != IMAGE_NT_SIGNATURE) {
        throw fail();
    }
    switch (header.Machine) {
    case IMAGE_FILE_MACHINE_I386:
        return path + " (32-bit, i386)";
    case IMAGE_FILE_MACHINE_AMD64:
        return path + " (64-bit, x86-64)";
    default:
        return path + " (machine " + std::to_string(header.Machine) + ")";
    }
}

double PeakWorkingSetKb(HANDLE process) {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(process, &memory, sizeof(memory));
    return static_cast<double>(memory.PeakWorkingSetSize) / 1024.0;
}

// Waits on the process handle itself: the end of a program counts when it happens,
// not at the next turn of a poll.
void WaitEnded(HANDLE process, const char* what) {
    if (WaitForSingleObject(process, StretchedMs(std::chrono::seconds(30))) != WAIT_OBJECT_0) {
        throw DriverError(std::string(what) + " did not end");
    }
}

// The program before may still be ending in the wine server: each start is timed
// from quiet.
void Settle() {
    Sleep(200);
}

// Starts a program without waiting until it first waits for input, as the driver's
// Program does: the installer waits for input first in the licence window's loop,
// and its main window shows before that. No argument here holds a space or quote.
struct Launched {
    // The handle CreateProcess gives, with every right: waiting for input idle and
    // reading the memory figures need more than the driver's program opens with.
    installer::platform::win32::UniqueKernelHandle process;
    Program program;
};

Launched Launch(const std::string& exe, const std::vector<std::string>& arguments,
                const std::string& folder) {
    std::string commandLine = "\"" + exe + "\"";
    for (const std::string& argument : arguments) {
        commandLine += " \"" + argument + "\"";
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
        throw DriverError("cannot start " + commandLine);
    }
    CloseHandle(started.hThread);
    return {installer::platform::win32::UniqueKernelHandle(started.hProcess),
            Program(started.dwProcessId)};
}

// A window counts as on the screen once its program has painted it: when the program
// first waits for input with nothing left to handle (painting comes before that).
// Until then its window surface may not even exist.
void WaitPainted(const Launched& launched) {
    if (WaitForInputIdle(launched.process.get(), 30000) != 0) {
        throw DriverError("the program never waited for input");
    }
}

// Two moments of a start: when a window first shows (the system has it visible) and
// when the program has painted and waits for input. The installer's main window
// never waits for input (the licence window's loop is the first), so it is judged
// by the first moment, and so is each floor for the comparison with it.
struct Start {
    double milliseconds = 0;      // painted and waiting for input
    double shownMilliseconds = 0; // the first window visible: the floor's, or the
                                  // installer's main window, the first it shows
    double peakKb = 0;
    std::vector<std::string> modules;
};

// Polls every millisecond until a visible window with `caption` shows; `onEach`
// sees the caption of every visible window of each poll, the last one included.
template <typename OnEach>
HWND WaitShown(const Program& program, std::string_view caption, Clock::time_point started,
               OnEach onEach) {
    const auto deadline = started + Stretched(std::chrono::seconds(30));
    for (;;) {
        HWND found = nullptr;
        for (HWND window : program.Windows()) {
            const std::string shown = Caption(window);
            onEach(shown);
            if (shown == caption) {
                found = window;
            }
        }
        if (found) {
            return found;
        }
        if (Clock::now() > deadline) {
            throw DriverError("no window \"" + std::string(caption) + "\"");
        }
        Sleep(1);
    }
}

Start StartInstaller(const std::string& package, const char* exeName = "Install.exe") {
    Settle();
    const auto started = Clock::now();
    Launched launched = Launch(package + exeName, {}, package);
    Start figures;
    WaitShown(launched.program, kLicenceCaption, started, [&](const std::string& caption) {
        if (caption == kMainCaption && figures.shownMilliseconds == 0) {
            figures.shownMilliseconds = Milliseconds(Clock::now() - started);
        }
    });
    if (figures.shownMilliseconds == 0) {
        throw DriverError("the licence window showed before the main window");
    }
    WaitPainted(launched);
    figures.milliseconds = Milliseconds(Clock::now() - started);
    figures.peakKb = PeakWorkingSetKb(launched.process.get());
    figures.modules = LoadedModules(launched.process.get());
    return figures;
}

// The peer's installer, to its licence page painted (its first page; its window is
// ended then).
Start StartPeer(const std::string& peer) {
    Settle();
    const auto started = Clock::now();
    Launched launched = Launch(peer, {}, "");
    Start figures;
    WaitPeerPage(launched.program, started);
    WaitPainted(launched);
    figures.milliseconds = Milliseconds(Clock::now() - started);
    figures.peakKb = PeakWorkingSetKb(launched.process.get());
    return figures;
}

// The floor program with these steps, to its window "Floor" (or to its end, when it
// only starts and ends).
Start StartFloor(const std::string& floor, const std::vector<std::string>& steps) {
    Settle();
    const auto started = Clock::now();
    Launched launched = Launch(floor, steps, "");
    Start figures;
    if (steps.size() == 1 && steps[0] == "exit") {
        WaitEnded(launched.process.get(), "the floor program");
        figures.milliseconds = Milliseconds(Clock::now() - started);
        figures.shownMilliseconds = figures.milliseconds;
        figures.peakKb = PeakWorkingSetKb(launched.process.get());
        return figures;
    }
    HWND window = WaitShown(launched.program, "Floor", started, [](const std::string&) {});
    figures.shownMilliseconds = Milliseconds(Clock::now() - started);
    WaitPainted(launched);
    figures.milliseconds = Milliseconds(Clock::now() - started);
    figures.peakKb = PeakWorkingSetKb(launched.process.get());
    figures.modules = LoadedModules(launched.process.get());
    PostMessageA(window, WM_CLOSE, 0, 0);
    WaitEnded(launched.process.get(), "the floor program");
    return figures;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

// The install's clock stops when its farewell box has shown and is found; the copy
// loop ends the same way, with the same text in the system's message box, found by
// the same polling, so that neither side is charged for what the other does not pay.
// The box is shown on the bench's main thread, as the installer shows its own on the
// thread that has its windows: shown from a new thread, whose first window it is, the
// same box took three times as long. Returns when the box was found.
Clock::time_point ShowAndFindBox() {
    const DWORD shower = GetCurrentThreadId();
    Clock::time_point found{};
    std::jthread finder([&] {
        const auto deadline = Clock::now() + Stretched(std::chrono::seconds(30));
        while (Clock::now() < deadline) {
            std::vector<HWND> windows;
            EnumThreadWindows(shower, &CollectWindow, reinterpret_cast<LPARAM>(&windows));
            for (HWND window : windows) {
                // GetWindowTextA: the box belongs to this process, and a driver
                // failure must not escape this thread while the box waits for it.
                char text[1024] = {};
                GetWindowTextA(GetDlgItem(window, ids::kBoxText), text, sizeof text);
                if (ClassOf(window) == "#32770" && IsWindowVisible(window) &&
                    IsWindowEnabled(window) &&
                    std::string_view(text) == installer::testing::expected::kInstallFarewell) {
                    found = Clock::now();
                    PostMessageA(window, WM_COMMAND, IDOK, 0);
                    return;
                }
            }
            Sleep(1);
        }
        // Not found: the box's loop ends on a quit message, and the bench with it.
        PostThreadMessageA(shower, WM_QUIT, 0, 0);
    });
    MessageBoxA(nullptr, installer::testing::expected::kInstallFarewell, "Floor", MB_OK);
    finder.join();
    if (found == Clock::time_point{}) {
        throw DriverError("the floor's box was not found");
    }
    return found;
}

double CopyLoop(const std::string& package) {
    const std::string target = Folder("kopie");
    RemoveTree(target);
    MakeFolders(target.substr(0, target.size() - 1));
    Prime(package, kBigFiles);
    const auto started = Clock::now();
    for (int i = 0; i < kBigFiles; ++i) {
        CopyFileA((package + DataFile(i)).c_str(), (target + DataFile(i)).c_str(), FALSE);
    }
    CopyFileA((package + "Install.ini").c_str(), (target + "Install.ini").c_str(), FALSE);
    const double elapsed = Milliseconds(ShowAndFindBox() - started);
    RemoveTree(target);
    return elapsed;
}

// The box that ends a run, found as soon as it shows: polled every millisecond,
// as start-up is. It must be the farewell, or the run did not do what is measured.
HWND WaitFarewell(const Program& program, std::string_view farewell, const char* run) {
    const auto deadline = Clock::now() + Stretched(std::chrono::seconds(60));
    for (;;) {
        for (HWND window : program.Windows()) {
            if (ClassOf(window) == "#32770" && IsWindowEnabled(window)) {
                const std::string text = Text(Item(window, ids::kBoxText));
                if (text != farewell) {
                    throw DriverError(std::string(run) +
                                      " ended with another box than the "
                                      "farewell: \"" +
                                      text + "\"");
                }
                return window;
            }
        }
        if (Clock::now() > deadline) {
            throw DriverError(std::string(run) + " showed no box");
        }
        Sleep(1);
    }
}

// Answers the farewell and waits for the program to end.
void Farewell(Program& program, HWND box) {
    Answer(box, IDOK);
    WaitEnded(program.Process(), "Install.exe after its farewell");
}

// After the install every file of the package is in the target folder, whole; after
// the uninstall the folder is gone with all of them.
void RequireInstalled(const std::string& package) {
    const std::string target = Folder("ziel");
    const auto sizeOf = [](const std::string& path) -> long long {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
            return -1;
        }
        return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    };
    for (int i = 0; i < kBigFiles; ++i) {
        if (sizeOf(target + DataFile(i)) != kFileSize) {
            throw DriverError("the install did not copy " + DataFile(i) + " whole");
        }
    }
    const std::string manifest = package + "Install.ini";
    if (sizeOf(target + "Install.ini") != sizeOf(manifest)) {
        throw DriverError("the install did not copy Install.ini");
    }
}

void RequireUninstalled() {
    if (FolderExists(Folder("ziel"))) {
        throw DriverError("the uninstall left the installation folder " + Folder("ziel"));
    }
}

struct Install {
    double milliseconds;
    double longestGap;
};

Install InstallOnce(const std::string& package, const char* exeName = "Install.exe") {
    RemoveTree(Folder("ziel"));
    Prime(package, kBigFiles);
    Program program(package + exeName, {}, package);
    const HWND main = AgreeToMainWindow(program);
    // The main window is enabled again before the program has finished starting (it
    // makes the folder chooser after the licence): a click now would wait for that,
    // where a user clicks a window that has long been painted. The program answers a
    // sent message once it is back in its loop; then its painting settles.
    DWORD_PTR answered = 0;
    SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answered);
    Settle();

    MessageGapProbe probe(main);
    const auto started = Clock::now();
    Press(Item(main, ids::kInstallButton));
    // No shortcuts and nothing to overwrite: the first box is the farewell.
    HWND box = WaitFarewell(program, installer::testing::expected::kInstallFarewell, "the install");
    const double elapsed = Milliseconds(Clock::now() - started);
    const double longestGap = probe.StopMs();
    Farewell(program, box);
    RequireInstalled(package);
    return {elapsed, longestGap};
}

double UninstallOnce(const std::string& package) {
    const auto started = Clock::now();
    Program program(package + "Install.exe", {"-uninstall"}, package);
    HWND box =
        WaitFarewell(program, installer::testing::expected::kUninstallFarewell, "the uninstall");
    const double elapsed = Milliseconds(Clock::now() - started);
    Farewell(program, box);
    RequireUninstalled();
    return elapsed;
}

constexpr FigureTable kTable{52};

// Unlike the table's own ratios, its goal is part of the row.
void PrintRatio(const char* what, double ratio, double goal) {
    std::printf("| %-52s | %12.2f | goal <= %-6.2f %-4s |\n", what, ratio, goal,
                ratio <= goal ? "met" : "NOT");
}

// What start-up needs from Windows beyond what every window program loads: COM for
// the shortcuts (joined first). The glyph buttons draw with plain BitBlt.
constexpr char kNeededDlls[] = "dlls=ole32.dll";

// The floors, each one step more of what the licence window needs than the one before.
struct Step {
    const char* what;
    std::vector<std::string> arguments;
};

std::vector<Step> Ladder(const std::string& licenceFile) {
    const std::string text = "text=" + licenceFile;
    return {
        {"process start and end", {"exit"}},
        {"+ an empty window", {"window"}},
        {"+ the DLLs start-up needs", {"window", kNeededDlls}},
        {"+ COM joined", {"window", kNeededDlls, "com"}},
        {"+ the 8 fonts, measured", {"window", kNeededDlls, "com", "fonts"}},
        {"+ picture and outline (main window)", {"window", kNeededDlls, "com", "fonts", "picture"}},
        {"+ a maximised second window",
         {"window", kNeededDlls, "com", "fonts", "picture", "maximised"}},
        {"+ a scroll area with both scroll bars",
         {"window", kNeededDlls, "com", "fonts", "picture", "maximised", "scrolled"}},
        {"+ the licence text in a text box",
         {"window", kNeededDlls, "com", "fonts", "picture", "maximised", "scrolled", text}},
        {"+ both windows' standard controls",
         {"window", kNeededDlls, "com", "fonts", "picture", "maximised", "scrolled", text,
          "controls"}},
    };
}
constexpr std::size_t kTimeFloor = 3;   // the window with what start-up needs and COM
constexpr std::size_t kMainStep = 5;    // where the installer shows its main window
constexpr std::size_t kLicenceStep = 9; // where it shows its licence window

void PrintModules(const char* what, const std::vector<std::string>& modules) {
    std::printf("%s (%zu):", what, modules.size());
    for (const std::string& module : modules) {
        std::printf(" %s", module.c_str());
    }
    std::printf("\n");
}

// Another build of the program, measured in the same runs (to judge a change on a
// busy machine); it lies in the package beside Install.exe and reads the same files.
constexpr char kOtherBuild[] = "Vergleich.exe";

// The start-up break-down: every floor step with what it adds, next to the installer.
void StartUpFigures(const std::string& package, const std::string& floor, int runs, bool withOther,
                    const std::string& peer) {
    const std::vector<Step> ladder = Ladder(package + "Lizenz.txt");
    const std::vector<std::string> maximisedFloor = {"window", kNeededDlls, "com", "maximised"};
    // Beside the ladder: what the DLLs cost that the folder chooser and the shortcuts
    // need, but the way to the licence window does not.
    const std::vector<std::string> laterDlls = {"window", kNeededDlls, "com",
                                                "dlls=comctl32.dll,shell32.dll"};

    // A first round of each warms Wine up, so that no side pays for it.
    for (const Step& step : ladder) {
        StartFloor(floor, step.arguments);
    }
    const Start first = StartInstaller(package);
    const Start floorFirst = StartFloor(floor, ladder[kTimeFloor].arguments);
    StartFloor(floor, maximisedFloor);
    if (!peer.empty()) {
        StartPeer(peer);
    }

    std::vector<Series> times(ladder.size()), shownTimes(ladder.size()), peaks(ladder.size());
    Series licence, main, peak, maximisedPeak, laterTime, laterPeak, otherLicence, otherPeak;
    Series peerLicence, peerPeak;
    for (int i = 0; i < runs; ++i) {
        for (std::size_t s = 0; s < ladder.size(); ++s) {
            const Start figures = StartFloor(floor, ladder[s].arguments);
            times[s].values.push_back(figures.milliseconds);
            shownTimes[s].values.push_back(figures.shownMilliseconds);
            peaks[s].values.push_back(figures.peakKb);
        }
        maximisedPeak.values.push_back(StartFloor(floor, maximisedFloor).peakKb);
        const Start later = StartFloor(floor, laterDlls);
        laterTime.values.push_back(later.milliseconds);
        laterPeak.values.push_back(later.peakKb);
        if (!peer.empty()) {
            const Start figures = StartPeer(peer);
            peerLicence.values.push_back(figures.milliseconds);
            peerPeak.values.push_back(figures.peakKb);
        }
        if (withOther) {
            const Start other = StartInstaller(package, kOtherBuild);
            otherLicence.values.push_back(other.milliseconds);
            otherPeak.values.push_back(other.peakKb);
        }
        const Start installer = StartInstaller(package);
        licence.values.push_back(installer.milliseconds);
        main.values.push_back(installer.shownMilliseconds);
        peak.values.push_back(installer.peakKb);
    }

    std::printf("Start-up, floors step by step (each adds to the one above) and the installer "
                "(medians of %d runs; spread lowest - highest). \"shown\": the window first "
                "visible; \"painted\": painted and waiting for input. The installer's main "
                "window is judged when shown, its licence window when painted.\n\n",
                runs);
    std::printf("| %-38s | %8s | %10s | %7s | %-17s | %9s | %8s | %-34s |\n", "step", "shown ms",
                "painted ms", "adds ms", "spread ms", "floor KB", "adds KB", "Install.exe");
    std::printf(
        "|%s|%s|%s|%s|%s|%s|%s|%s|\n", std::string(40, '-').c_str(), std::string(10, '-').c_str(),
        std::string(12, '-').c_str(), std::string(9, '-').c_str(), std::string(19, '-').c_str(),
        std::string(11, '-').c_str(), std::string(10, '-').c_str(), std::string(36, '-').c_str());
    for (std::size_t s = 0; s < ladder.size(); ++s) {
        const double addsMs =
            s == 0 ? times[s].Median() : times[s].Median() - times[s - 1].Median();
        const double addsKb =
            s == 0 ? peaks[s].Median() : peaks[s].Median() - peaks[s - 1].Median();
        char spread[32];
        std::snprintf(spread, sizeof spread, "%.0f - %.0f", times[s].Min(), times[s].Max());
        char installer[48] = "";
        if (s == kMainStep) {
            std::snprintf(installer, sizeof installer, "main window shown %.0f ms", main.Median());
        } else if (s == kLicenceStep) {
            std::snprintf(installer, sizeof installer, "licence painted %.0f ms, %.0f KB",
                          licence.Median(), peak.Median());
        }
        if (s == 0) { // an ended process has no working set left to ask for
            std::printf("| %-38s | %8s | %10.0f | %+7.0f | %-17s | %9s | %8s | %-34s |\n",
                        ladder[s].what, "", times[s].Median(), addsMs, spread, "", "", installer);
            continue;
        }
        std::printf("| %-38s | %8.0f | %10.0f | %+7.0f | %-17s | %9.0f | %+8.0f | %-34s |\n",
                    ladder[s].what, shownTimes[s].Median(), times[s].Median(), addsMs, spread,
                    peaks[s].Median(), addsKb, installer);
    }
    char spread[32];
    std::snprintf(spread, sizeof spread, "%.0f - %.0f", laterTime.Min(), laterTime.Max());
    std::printf("| %-38s | %8s | %10.0f | %+7.0f | %-17s | %9.0f | %+8.0f | %-34s |\n",
                "(aside: COM step + comctl32, shell32)", "", laterTime.Median(),
                laterTime.Median() - times[kTimeFloor].Median(), spread, laterPeak.Median(),
                laterPeak.Median() - peaks[kTimeFloor].Median(), "");
    std::printf("\nInstall.exe: main window shown after %.0f ms (%.0f - %.0f; the floor's window "
                "at that step shown after %.0f ms), licence window painted after %.0f ms "
                "(%.0f - %.0f), peak working set %.0f KB (%.0f - %.0f)\n",
                main.Median(), main.Min(), main.Max(), shownTimes[kMainStep].Median(),
                licence.Median(), licence.Min(), licence.Max(), peak.Median(), peak.Min(),
                peak.Max());
    if (withOther) {
        std::printf("other build (%s): licence window after %.0f ms (%.0f - %.0f), peak working "
                    "set %.0f KB (%.0f - %.0f)\n",
                    kOtherBuild, otherLicence.Median(), otherLicence.Min(), otherLicence.Max(),
                    otherPeak.Median(), otherPeak.Min(), otherPeak.Max());
    }
    if (!peer.empty()) {
        std::printf("peer (another installer system): licence page after %.0f ms (%.0f - %.0f), "
                    "peak working set %.0f KB (%.0f - %.0f)\n",
                    peerLicence.Median(), peerLicence.Min(), peerLicence.Max(), peerPeak.Median(),
                    peerPeak.Min(), peerPeak.Max());
    }
    std::printf("bare maximised window with the DLLs start-up needs and COM: %.0f KB "
                "(%.0f - %.0f)\n\n",
                maximisedPeak.Median(), maximisedPeak.Min(), maximisedPeak.Max());

    PrintModules("modules of Install.exe at the licence window", first.modules);
    std::vector<std::string> beyond;
    std::set_difference(first.modules.begin(), first.modules.end(), floorFirst.modules.begin(),
                        floorFirst.modules.end(), std::back_inserter(beyond));
    PrintModules("of these, not loaded by the window with what start-up needs", beyond);
    std::printf("\n");

    // Goals are judged on the medians; on a busy machine the lowest runs show what
    // the programs cost without waiting for a core.
    std::printf("| %-52s | %7s | %6s | %-18s |\n", "ratio", "medians", "lowest", "goal");
    std::printf("|%s|%s|%s|%s|\n", std::string(54, '-').c_str(), std::string(9, '-').c_str(),
                std::string(8, '-').c_str(), std::string(20, '-').c_str());
    const auto ratio = [](const char* what, const Series& ours, const Series& floor, double goal) {
        const double median = ours.Median() / floor.Median();
        char judged[32] = "(what our code adds)";
        if (goal > 0) {
            std::snprintf(judged, sizeof judged, "<= %.2f: %s", goal,
                          median <= goal ? "met" : "NOT met");
        }
        std::printf("| %-52s | %7.2f | %6.2f | %-18s |\n", what, median, ours.Min() / floor.Min(),
                    judged);
    };
    ratio("start -> main window shown / floor shown, same step", main, shownTimes[kMainStep], 0);
    ratio("start -> licence / window with needed DLLs and COM", licence, times[kTimeFloor], 1.05);
    ratio("peak working set / maximised window, same DLLs", peak, maximisedPeak, 1.05);
    ratio("start -> licence / empty window", licence, times[1], 1.5);
    ratio("peak working set / empty window", peak, peaks[1], 1.15);
    ratio("start -> licence / all floor steps", licence, times[kLicenceStep], 0);
    ratio("peak working set / all floor steps", peak, peaks[kLicenceStep], 0);
    if (withOther) {
        std::printf("| %-52s | %7.2f | %6.2f | %-18s |\n", "start -> licence, this build / other",
                    licence.Median() / otherLicence.Median(), licence.Min() / otherLicence.Min(),
                    "");
        std::printf("| %-52s | %7.2f | %6.2f | %-18s |\n", "peak working set, this build / other",
                    peak.Median() / otherPeak.Median(), peak.Min() / otherPeak.Min(), "");
    }
    if (!peer.empty()) {
        ratio("start -> licence / the peer's, to its licence page", licence, peerLicence, 0.90);
        std::printf("| %-52s | %7.2f | %6.2f | %-18s |\n",
                    "start -> main window shown / the peer's licence page",
                    main.Median() / peerLicence.Median(), main.Min() / peerLicence.Min(), "");
        std::printf("| %-52s | %7.2f | %6.2f | %-18s |\n", "peak working set / the peer's",
                    peak.Median() / peerPeak.Median(), peak.Min() / peerPeak.Min(), "");
    }
    std::printf("\n");
}

int Run(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: install_bench INSTALL_EXE STARTUP_FLOOR_EXE [RUNS] "
                             "[startup-only] [other=EXE] [peer=EXE]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(5, std::atoi(argv[3])) : 7;
    bool startUpOnly = false;
    bool installOnly = false;
    std::string other;
    std::string peer;
    for (int i = 4; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "startup-only") {
            startUpOnly = true;
        } else if (argument == "install-only") {
            installOnly = true;
        } else if (argument.rfind("other=", 0) == 0) {
            other = argument.substr(6);
        } else if (argument.rfind("peer=", 0) == 0) {
            peer = argument.substr(5);
        }
    }
    std::printf("Measured: %s\n", Described(argv[1]).c_str());
    std::printf("Floors: %s\n", Described(argv[2]).c_str());
    if (!other.empty()) {
        std::printf("Other build: %s\n", Described(other).c_str());
    }
    if (!peer.empty()) {
        std::printf("Peer: %s\n", Described(peer).c_str());
    }
    std::printf("\n");
    const std::string package = LayOutPackage(argv[1]);
    if (!other.empty() && !CopyFileA(other.c_str(), (package + kOtherBuild).c_str(), FALSE)) {
        throw DriverError("cannot copy " + other);
    }
    if (!installOnly) {
        StartUpFigures(package, argv[2], runs, !other.empty(), peer);
    }
    if (startUpOnly) {
        return 0;
    }

    Series copyLoop, install, gap, uninstall, otherInstall, otherGap;
    const auto installOther = [&] {
        const Install installed = InstallOnce(package, kOtherBuild);
        otherInstall.values.push_back(installed.milliseconds);
        otherGap.values.push_back(installed.longestGap);
        UninstallOnce(package);
    };
    ShowAndFindBox(); // the bench's own first window costs it more than later ones
    for (int i = 0; i < runs; ++i) {
        copyLoop.values.push_back(CopyLoop(package));
        // Each build installs first in every other round: what one write of the
        // package leaves the disk doing falls on both builds alike.
        if (!other.empty() && i % 2 == 0) {
            installOther();
        }
        const Install installed = InstallOnce(package);
        install.values.push_back(installed.milliseconds);
        gap.values.push_back(installed.longestGap);
        uninstall.values.push_back(UninstallOnce(package));
        if (!other.empty() && i % 2 == 1) {
            installOther();
        }
    }
    RemoveTree(Folder("ziel"));

    kTable.Head();
    kTable.Row("install, 25 x 20 MB and the manifest, to the farewell", install);
    kTable.Row("CopyFileA loop and the same farewell box (floor)", copyLoop);
    kTable.Row("longest time without handling a message (install)", gap);
    kTable.Row("uninstall of the same package, to the farewell", uninstall);
    if (!other.empty()) {
        kTable.Row("other build: install, to the farewell", otherInstall);
        kTable.Row("other build: longest time without a message", otherGap);
    }
    std::printf("\n");
    PrintRatio("install / CopyFileA loop", install.Median() / copyLoop.Median(), 1.10);
    if (!other.empty()) {
        kTable.Ratio("other build's install / CopyFileA loop",
                     otherInstall.Median() / copyLoop.Median());
    }
    std::printf("| %-52s | %9.1f ms | goal <= 200 ms %-4s  |\n", "longest time without a message",
                gap.Median(), gap.Max() <= 200 ? "met" : "NOT");
    std::printf("(medians of %d runs)\n", runs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunBench("install_bench", argc, argv, &Run);
}

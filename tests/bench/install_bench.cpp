// Figures for the whole program under Wine, each next to the bare limit measured in
// the same run: start-up and peak working set against a plain window program of
// ours, the install run against a plain CopyFileA loop over the same files, the
// uninstall run, and the longest time the main window went without handling a
// message while it installed.
//
//   install_bench INSTALL_EXE BARE_WINDOW_EXE BARE_WINDOW_WITH_DLLS_EXE [RUNS]
//
// Prints a table of medians with their spread (lowest and highest run).

#include "tests/e2e/driver/driver.h"
#include "ui/control_ids.h"

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace installer::e2e;
namespace ids = installer::ui::ids;
using Clock = std::chrono::steady_clock;

constexpr char kRoot[] = "C:\\zandorik-bench\\";
constexpr int kBigFiles = 25; // and the manifest: 26 files
constexpr DWORD kFileSize = 20u << 20;
constexpr char kLicenceCaption[] = "User licence";
constexpr char kMainCaption[] = "TavikInstallation";

double Milliseconds(Clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

struct Series {
    std::vector<double> values;

    double Median() const {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double Min() const { return *std::min_element(values.begin(), values.end()); }
    double Max() const { return *std::max_element(values.begin(), values.end()); }
};

std::string Folder(const char* name) {
    return std::string(kRoot) + name + "\\";
}

std::string BigFile(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Daten%02d.bin", i + 1);
    return name;
}

void WriteFile(const std::string& path, const std::string& content) {
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), out);
        std::fclose(out);
        return;
    }
    throw DriverError("cannot write " + path);
}

// The package: Install.exe, its licence, 25 files of 20 MB and the manifest that
// lists them and itself, without shortcuts.
std::string LayOutPackage(const std::string& installer) {
    const std::string package = Folder("paket");
    MakeFolders(package.substr(0, package.size() - 1));
    if (!CopyFileA(installer.c_str(), (package + "Install.exe").c_str(), FALSE)) {
        throw DriverError("cannot copy " + installer);
    }
    WriteFile(package + "Lizenz.txt", "Lizenz\r\n");
    std::string manifest =
        "[Produktinformationen]\r\nPfad=" + Folder("ziel") + "\r\n[Installationsdateien]\r\n";
    std::string block(1u << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<char>((i * 131) >> 7);
    }
    for (int i = 0; i < kBigFiles; ++i) {
        const std::string path = package + BigFile(i);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
            data.nFileSizeLow != kFileSize) {
            std::string content;
            for (DWORD written = 0; written < kFileSize; written += block.size()) {
                content += block;
            }
            WriteFile(path, content);
        }
        manifest += std::string(1, static_cast<char>('a' + i)) + "=" + BigFile(i) + "\r\n";
    }
    manifest += "z=Install.ini\r\n";
    WriteFile(package + "Install.ini", manifest);
    return package;
}

// Reads every file of the package once, so that both sides copy from the page cache.
void Prime(const std::string& package) {
    std::vector<char> buffer(1u << 20);
    for (int i = 0; i < kBigFiles; ++i) {
        HANDLE file = CreateFileA((package + BigFile(i)).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD read = 0;
        while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) &&
               read > 0) {
        }
        CloseHandle(file);
    }
}

// Polls every millisecond: start-up times are short.
HWND WaitVisible(const Program& program, std::string_view caption) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        for (HWND window : program.Windows()) {
            if (Text(window) == caption) {
                return window;
            }
        }
        Sleep(1);
    }
    throw DriverError("no window \"" + std::string(caption) + "\"");
}

HWND WaitFirstVisible(const Program& program) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        const auto windows = program.Windows();
        if (!windows.empty()) {
            return windows.front();
        }
        Sleep(1);
    }
    throw DriverError("no window");
}

double PeakWorkingSetKb(HANDLE process) {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(process, &memory, sizeof(memory));
    return static_cast<double>(memory.PeakWorkingSetSize) / 1024.0;
}

struct Start {
    double milliseconds;
    double peakKb;
};

Start StartInstaller(const std::string& package) {
    const auto started = Clock::now();
    Program program(package + "Install.exe", {}, package);
    WaitVisible(program, kLicenceCaption);
    return {Milliseconds(Clock::now() - started), PeakWorkingSetKb(program.Process())};
}

Start StartBare(const std::string& bare) {
    const auto started = Clock::now();
    Program program(bare, {}, "");
    HWND window = WaitFirstVisible(program);
    const Start figures{Milliseconds(Clock::now() - started), PeakWorkingSetKb(program.Process())};
    PostMessageA(window, WM_CLOSE, 0, 0);
    program.WaitExit();
    return figures;
}

double CopyLoop(const std::string& package) {
    const std::string target = Folder("kopie");
    RemoveTree(target);
    MakeFolders(target.substr(0, target.size() - 1));
    Prime(package);
    const auto started = Clock::now();
    for (int i = 0; i < kBigFiles; ++i) {
        CopyFileA((package + BigFile(i)).c_str(), (target + BigFile(i)).c_str(), FALSE);
    }
    CopyFileA((package + "Install.ini").c_str(), (target + "Install.ini").c_str(), FALSE);
    const double elapsed = Milliseconds(Clock::now() - started);
    RemoveTree(target);
    return elapsed;
}

// Answers the box that ends the run and waits for the program to end.
void Farewell(Program& program, HWND box) {
    Answer(box, IDOK);
    program.WaitExit(std::chrono::seconds(30));
}

struct Install {
    double milliseconds;
    double longestGap;
};

Install InstallOnce(const std::string& package) {
    RemoveTree(Folder("ziel"));
    Prime(package);
    Program program(package + "Install.exe", {}, package);
    HWND licence = WaitVisible(program, kLicenceCaption);
    Press(Item(licence, ids::kLicenceAgree));
    HWND main = WaitVisible(program, kMainCaption);
    WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, "the main window");

    // Each probe waits until the window has handled it: the longest wait is the
    // longest time the window went without handling a message.
    std::atomic<bool> running{true};
    std::atomic<long long> longest{0};
    std::thread probe([&] {
        while (running) {
            const auto sent = Clock::now();
            DWORD_PTR ignored = 0;
            SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored);
            const long long waited =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count();
            longest = std::max<long long>(longest, waited);
            Sleep(1);
        }
    });
    const auto started = Clock::now();
    Press(Item(main, ids::kInstallButton));
    HWND box = program.WaitBox(); // the farewell: no shortcuts, nothing to overwrite
    const double elapsed = Milliseconds(Clock::now() - started);
    running = false;
    probe.join();
    Farewell(program, box);
    return {elapsed, static_cast<double>(longest) / 1000.0};
}

double UninstallOnce(const std::string& package) {
    const auto started = Clock::now();
    Program program(package + "Install.exe", {"-uninstall"}, package);
    HWND box = program.WaitBox();
    const double elapsed = Milliseconds(Clock::now() - started);
    Farewell(program, box);
    return elapsed;
}

void PrintRow(const char* what, const Series& series, const char* unit) {
    std::printf("| %-52s | %9.1f %-2s | %9.1f - %-9.1f |\n", what, series.Median(), unit,
                series.Min(), series.Max());
}

void PrintRatio(const char* what, double ratio, double goal) {
    std::printf("| %-52s | %12.2f | goal <= %-6.2f %-4s |\n", what, ratio, goal,
                ratio <= goal ? "met" : "NOT");
}

int Run(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: install_bench INSTALL_EXE BARE_WINDOW_EXE "
                             "BARE_WINDOW_WITH_DLLS_EXE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 4 ? std::max(5, std::atoi(argv[4])) : 7;
    const std::string package = LayOutPackage(argv[1]);
    const std::string bare = argv[2];
    const std::string bareWithDlls = argv[3];

    // A first round of each warms Wine up, so that no side pays for it.
    StartBare(bare);
    StartInstaller(package);

    Series startInstaller, startBare, peakInstaller, peakBare, startDlls, peakDlls;
    Series copyLoop, install, gap, uninstall;
    for (int i = 0; i < runs; ++i) {
        const Start bareStart = StartBare(bare);
        const Start dllsStart = StartBare(bareWithDlls);
        startDlls.values.push_back(dllsStart.milliseconds);
        peakDlls.values.push_back(dllsStart.peakKb);
        const Start installerStart = StartInstaller(package);
        startBare.values.push_back(bareStart.milliseconds);
        peakBare.values.push_back(bareStart.peakKb);
        startInstaller.values.push_back(installerStart.milliseconds);
        peakInstaller.values.push_back(installerStart.peakKb);

        copyLoop.values.push_back(CopyLoop(package));
        const Install installed = InstallOnce(package);
        install.values.push_back(installed.milliseconds);
        gap.values.push_back(installed.longestGap);
        uninstall.values.push_back(UninstallOnce(package));
    }
    RemoveTree(Folder("ziel"));

    std::printf("| %-52s | %12s | %-21s |\n", "figure", "median", "spread (lowest - highest)");
    std::printf("|%s|%s|%s|\n", std::string(54, '-').c_str(), std::string(14, '-').c_str(),
                std::string(23, '-').c_str());
    PrintRow("start-up to the licence window", startInstaller, "ms");
    PrintRow("start-up of the bare window (floor)", startBare, "ms");
    PrintRow("start-up of the bare window with COM, controls, shell", startDlls, "ms");
    PrintRow("peak working set at the licence window", peakInstaller, "KB");
    PrintRow("peak working set of the bare window (floor)", peakBare, "KB");
    PrintRow("peak working set of the bare window with those DLLs", peakDlls, "KB");
    PrintRow("install, 25 x 20 MB and the manifest, to the farewell", install, "ms");
    PrintRow("CopyFileA loop over the same files (floor)", copyLoop, "ms");
    PrintRow("longest time without handling a message (install)", gap, "ms");
    PrintRow("uninstall of the same package, to the farewell", uninstall, "ms");
    std::printf("\n");
    PrintRatio("start-up / bare window", startInstaller.Median() / startBare.Median(), 1.5);
    PrintRatio("peak working set / bare window", peakInstaller.Median() / peakBare.Median(), 1.15);
    std::printf("| %-52s | %12.2f | %-21s |\n", "start-up / bare window with those DLLs",
                startInstaller.Median() / startDlls.Median(), "(what the code adds)");
    std::printf("| %-52s | %12.2f | %-21s |\n", "working set / bare window with those DLLs",
                peakInstaller.Median() / peakDlls.Median(), "(what the code adds)");
    PrintRatio("install / CopyFileA loop", install.Median() / copyLoop.Median(), 1.05);
    std::printf("| %-52s | %9.1f ms | goal <= 200 ms %-4s  |\n", "longest time without a message",
                gap.Median(), gap.Max() <= 200 ? "met" : "NOT");
    std::printf("(medians of %d runs)\n", runs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "install_bench: %s\n", error.what());
        return 3;
    }
}

#pragma once

// What the benches of the whole program share: the package they lay out, the series
// of times they take, the tables they print them in, and how they start and end.

#include "tests/e2e/driver/driver.h"
#include "ui/control_ids.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace installer::bench {

using Clock = std::chrono::steady_clock;

inline constexpr char kLicenceCaption[] = "User licence";
inline constexpr char kMainCaption[] = "TavikInstallation";
inline constexpr char kLicenceText[] = "Lizenz\r\n";
// The peer's caption (tests/bench/peer.nsi); its pages add their own title to it
// ("Zandorik peer: License Agreement").
inline constexpr char kPeerCaption[] = "Zandorik peer";

inline double Milliseconds(Clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

// The times of one figure over all runs.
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

// A table of figures: what was measured in a first column `width` wide, then the
// median and the spread, or a ratio with a note.
struct FigureTable {
    int width;

    void Head() const {
        std::printf("| %-*s | %12s | %-21s |\n", width, "figure", "median",
                    "spread (lowest - highest)");
        std::printf("|%s|%s|%s|\n", std::string(width + 2, '-').c_str(),
                    std::string(14, '-').c_str(), std::string(23, '-').c_str());
    }
    void Row(const char* what, const Series& series, const char* unit = "ms") const {
        std::printf("| %-*s | %9.1f %-2s | %9.1f - %-9.1f |\n", width, what, series.Median(), unit,
                    series.Min(), series.Max());
    }
    void Ratio(const char* what, double ratio, const char* note = "") const {
        std::printf("| %-*s | %12.2f | %-21s |\n", width, what, ratio, note);
    }
};

// The package's data files are named by their place in it, from 1.
inline std::string DataFile(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Daten%02d.bin", i + 1);
    return name;
}

// The manifest up to its files, which install into `target`; each file adds its line.
inline std::string ManifestHead(const std::string& target) {
    return "[Produktinformationen]\r\nPfad=" + target + "\r\n[Installationsdateien]\r\n";
}

inline std::string ManifestLine(int i) {
    return std::string(1, static_cast<char>('a' + i)) + "=" + DataFile(i) + "\r\n";
}

// Bytes that no file system or cache can make light of (neither zeros nor a short
// repeat); the peer's package in scripts/bench-install is made of the same.
inline std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 131) >> 7);
    }
    return bytes;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw e2e::DriverError("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) {
        throw e2e::DriverError("cannot write " + path);
    }
}

// The package folder `package` (ending in a backslash) made, with its licence in it.
inline void MakePackage(const std::string& package) {
    e2e::MakeFolders(package.substr(0, package.size() - 1));
    WriteAll(package + "Lizenz.txt", kLicenceText);
}

// Reads the package's first `files` data files once, so that every run reads them
// from the page cache.
inline void Prime(const std::string& package, int files) {
    std::vector<char> buffer(1u << 20);
    for (int i = 0; i < files; ++i) {
        HANDLE file = CreateFileA((package + DataFile(i)).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD read = 0;
        while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) &&
               read > 0) {
        }
        CloseHandle(file);
    }
}

// A window's caption as the system keeps it. Unlike reading it with WM_GETTEXT, this
// sends the program nothing: a program still busy starting up would hold the
// reader up, and would have to answer in the middle of its start-up.
inline std::string Caption(HWND window) {
    wchar_t wide[128] = {};
    const int length = InternalGetWindowText(window, wide, 128);
    std::string caption;
    for (int i = 0; i < length; ++i) {
        caption += static_cast<char>(wide[i] < 0x80 ? wide[i] : '?'); // the captions are ASCII
    }
    return caption;
}

// Agrees to the licence of a program just started and returns its main window once
// it takes input again.
inline HWND AgreeToMainWindow(const e2e::Program& program) {
    e2e::Press(e2e::Item(program.WaitWindow(kLicenceCaption), ui::ids::kLicenceAgree));
    const HWND main = program.WaitWindow(kMainCaption);
    e2e::WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, "the main window");
    return main;
}

// A bench's main: a failure ends it with its message and status 3.
inline int RunBench(const char* name, int argc, char** argv, int (*run)(int, char**)) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", name, error.what());
        return 3;
    }
}

// Waits until the peer's installer, started at `started`, shows its first page.
inline void WaitPeerPage(const e2e::Program& program, Clock::time_point started) {
    const auto deadline = started + e2e::Stretched(std::chrono::seconds(30));
    const auto shown = [&] {
        const std::vector<HWND> windows = program.Windows();
        return std::any_of(windows.begin(), windows.end(),
                           [](HWND window) { return Caption(window).rfind(kPeerCaption, 0) == 0; });
    };
    while (!shown()) {
        if (Clock::now() > deadline) {
            throw e2e::DriverError("no window \"" + std::string(kPeerCaption) + "...\"");
        }
        Sleep(1);
    }
}

// While it lives, measures the longest time `window` goes without handling a
// message: each probe is a sent message, which waits until the window has handled it.
// A run that fails stops and joins the probe as it leaves.
class MessageGapProbe {
public:
    explicit MessageGapProbe(HWND window)
        : probe_([this, window](std::stop_token stop) {
              while (!stop.stop_requested()) {
                  const auto sent = Clock::now();
                  DWORD_PTR ignored = 0;
                  SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored);
                  const long long waited =
                      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent)
                          .count();
                  longest_ = std::max<long long>(longest_, waited);
                  Sleep(1);
              }
          }) {}

    // Stops probing: the longest wait, in milliseconds.
    double StopMs() {
        probe_.request_stop();
        probe_.join();
        return static_cast<double>(longest_) / 1000.0;
    }

private:
    std::atomic<long long> longest_{0};
    std::jthread probe_; // after what it writes to
};

} // namespace installer::bench

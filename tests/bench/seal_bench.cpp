// What the seal costs (printed, not a test): a sealed copy of the measured Install.exe
// against the unsealed one, in the same runs, from the page cache, over two packages:
// 26 files of 20 MiB, and one file of 512 MiB (which one processor alone would hash
// for seconds). For each: the install from the install button to the farewell, sealed
// and unsealed, next to a plain CopyFileA loop over the same files; the longest time
// the main window went without handling a message during the sealed install; and
// the peak working set of each program. Start -> licence window painted, sealed and
// unsealed, on the first package. The runs alternate which program goes first.
// With "peer=EXE" both starts are set against another installer system's installer
// (tests/bench/peer.nsi) from its start to its licence page painted, in the same runs;
// with "other=EXE" another build's sealed and unsealed installs are measured in the
// same runs too (to judge a change while the machine is busy).
//
//   seal_bench INSTALL_EXE [RUNS] [peer=EXE] [other=EXE]
//
// The seal is written here as the sealing script writes it, over the digests of the
// package's files.

#include "engine/seal.h"
#include "platform/digest.h"
#include "platform/seal_area.h"
#include "tests/bench/bench.h"
#include "tests/support/expected.h"
#include "ui/toolkit/box_ids.h"

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace installer::e2e;
using namespace installer::bench;
namespace ids = installer::ui::ids;

constexpr char kRoot[] = "C:\\zandorik-seal-bench\\";
constexpr char kUnsealed[] = "Install.exe";
constexpr char kSealed[] = "Install-sealed.exe";
constexpr char kOtherUnsealed[] = "Install-other.exe";
constexpr char kOtherSealed[] = "Install-other-sealed.exe";

std::string Folder(const std::string& name) {
    return std::string(kRoot) + name + "\\";
}

struct Package {
    const char* name;  // its folder's
    const char* label; // in the tables
    int files;
    std::size_t fileSize;
    std::string folder; // once laid out

    std::string Target() const { return Folder(std::string(name) + "-ziel"); }
};

// Writes `size` bytes of the bench's pattern (the first byte made `mark`) in pieces,
// as a 32-bit bench cannot hold 512 MiB at once; their seal digest.
installer::platform::Digest WritePattern(const std::string& path, std::size_t size, char mark) {
    constexpr std::size_t kPiece = installer::platform::kDigestChunk;
    const std::string piece = Pattern(kPiece); // the pattern repeats every 32 KiB
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw DriverError("cannot write " + path);
    }
    installer::platform::ChunkedDigest digest;
    for (std::size_t at = 0; at < size; at += kPiece) {
        std::string bytes = piece.substr(0, std::min(kPiece, size - at));
        if (at == 0) {
            bytes[0] = mark;
        }
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        digest.Update(bytes.data(), bytes.size());
    }
    CloseHandle(file);
    return digest.Finish();
}

// `installer` into the package as `unsealed`, and with the package's seal as `sealed`.
void WriteProgram(const std::string& installer, const installer::engine::Seal& seal,
                  const std::string& unsealed, const std::string& sealed) {
    std::string program = ReadAll(installer);
    WriteAll(unsealed, program);
    const auto at = program.find(installer::platform::kSealLocator);
    if (at == std::string::npos) {
        throw DriverError(installer + " has no seal area");
    }
    program.replace(at + installer::platform::kSealLocator.size(),
                    installer::platform::kSealPayloadSize,
                    installer::engine::EncodeSeal(seal, installer::platform::kSealPayloadSize));
    WriteAll(sealed, program);
}

// The package with both programs (and the other build's, where given): the unsealed
// one as built, and the same bytes with the seal of this package written into them.
void LayOutPackage(const std::string& installer, const std::string& other, Package& package) {
    package.folder = Folder(package.name);
    MakePackage(package.folder);
    std::string manifest = ManifestHead(package.Target());
    installer::engine::Seal seal;
    for (int i = 0; i < package.files; ++i) {
        // No two files alike.
        const auto digest =
            WritePattern(package.folder + DataFile(i), package.fileSize, static_cast<char>(i));
        manifest += ManifestLine(i);
        seal.Add({.digest = digest});
    }
    WriteAll(package.folder + "Install.ini", manifest);
    seal.manifest = installer::platform::SealDigestOf(manifest);
    seal.licence = installer::platform::SealDigestOf(kLicenceText);

    WriteProgram(installer, seal, package.folder + kUnsealed, package.folder + kSealed);
    if (!other.empty()) {
        WriteProgram(other, seal, package.folder + kOtherUnsealed, package.folder + kOtherSealed);
    }
}

std::string ClassName(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Polled every millisecond: a visible window of the program with this caption, or
// (with an empty caption) its enabled box.
HWND Poll(const Program& program, std::string_view caption) {
    const auto deadline = Clock::now() + Stretched(std::chrono::seconds(120));
    for (;;) {
        for (HWND window : program.Windows()) {
            if (caption.empty() ? ClassName(window) == "#32770" && IsWindowEnabled(window)
                                : Caption(window) == caption) {
                return window;
            }
        }
        if (Clock::now() > deadline) {
            throw DriverError("no window \"" + std::string(caption) + "\"");
        }
        Sleep(1);
    }
}

// Start -> the licence window painted and waiting for input; the program then ends
// through "&Disagree".
double StartToLicence(const std::string& package, const char* exe) {
    Sleep(200); // the program before may still be ending in the wine server
    const auto started = Clock::now();
    Program program(package + exe, {}, package);
    const HWND licence = Poll(program, kLicenceCaption);
    WaitForInputIdle(program.Process(), 30000);
    const double elapsed = Milliseconds(Clock::now() - started);
    Press(Item(licence, ids::kLicenceDisagree));
    program.WaitExit();
    return elapsed;
}

// The peer's installer, from its start to its first page (the licence) painted and
// waiting for input; it is ended then.
double PeerToLicence(const std::string& peer) {
    Sleep(200);
    const auto started = Clock::now();
    Program program(peer, {}, "");
    WaitPeerPage(program, started);
    WaitForInputIdle(program.Process(), 30000);
    return Milliseconds(Clock::now() - started);
}

struct Install {
    double milliseconds = 0;
    double longestGapMs = 0;
    double peakWorkingSetMiB = 0;
};

// The install button -> the farewell, which must be the first box; meanwhile a probe
// measures how long the main window goes without handling a message.
Install InstallOnce(const Package& package, const char* exe) {
    RemoveTree(package.Target());
    Prime(package.folder, package.files);
    Program program(package.folder + exe, {}, package.folder);
    const HWND main = AgreeToMainWindow(program);
    // The program answers a sent message once it is back in its loop after start-up.
    DWORD_PTR answered = 0;
    SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answered);
    Sleep(200);

    MessageGapProbe probe(main);
    Install install;
    const auto started = Clock::now();
    Press(Item(main, ids::kInstallButton));
    const HWND box = Poll(program, "");
    install.milliseconds = Milliseconds(Clock::now() - started);
    install.longestGapMs = probe.StopMs();
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(program.Process(), &memory, sizeof memory);
    install.peakWorkingSetMiB = static_cast<double>(memory.PeakWorkingSetSize) / (1 << 20);
    const std::string text = Text(Item(box, ids::kBoxText));
    if (text != installer::testing::expected::kInstallFarewell) {
        throw DriverError(std::string(exe) + " ended its install with \"" + text + "\"");
    }
    Answer(box, IDOK);
    program.WaitExit();
    return install;
}

// The floor of an install: the same files copied one after another with CopyFileA.
double CopyLoop(const Package& package) {
    const std::string target = Folder(std::string(package.name) + "-kopie");
    RemoveTree(target);
    MakeFolders(target.substr(0, target.size() - 1));
    Prime(package.folder, package.files);
    const auto started = Clock::now();
    for (int i = 0; i < package.files; ++i) {
        CopyFileA((package.folder + DataFile(i)).c_str(), (target + DataFile(i)).c_str(), FALSE);
    }
    CopyFileA((package.folder + "Install.ini").c_str(), (target + "Install.ini").c_str(), FALSE);
    const double elapsed = Milliseconds(Clock::now() - started);
    RemoveTree(target);
    return elapsed;
}

constexpr FigureTable kTable{52};

void Ratio(const std::string& what, double ratio, double goal) {
    char judged[32] = "";
    if (goal > 0) {
        std::snprintf(judged, sizeof judged, "<= %.2f: %s", goal,
                      ratio <= goal ? "met" : "NOT met");
    }
    kTable.Ratio(what.c_str(), ratio, judged);
}

struct Figures {
    Series sealed, unsealed, copyLoop, gap, peakSealed, peakUnsealed;
    Series otherSealed, otherUnsealed; // with another build only
};

void Measure(const Package& package, bool sealedFirst, bool other, Figures& figures) {
    // The other build's runs before this build's in one run and after them in the
    // next: each install leaves the system more written data to put on the disk.
    const auto measureOther = [&] {
        for (const bool sealed : {sealedFirst, !sealedFirst}) {
            (sealed ? figures.otherSealed : figures.otherUnsealed)
                .values.push_back(
                    InstallOnce(package, sealed ? kOtherSealed : kOtherUnsealed).milliseconds);
        }
    };
    if (other && !sealedFirst) {
        measureOther();
    }
    for (const bool sealed : {sealedFirst, !sealedFirst}) {
        const Install install = InstallOnce(package, sealed ? kSealed : kUnsealed);
        (sealed ? figures.sealed : figures.unsealed).values.push_back(install.milliseconds);
        (sealed ? figures.peakSealed : figures.peakUnsealed)
            .values.push_back(install.peakWorkingSetMiB);
        if (sealed) {
            figures.gap.values.push_back(install.longestGapMs);
        }
    }
    if (other && sealedFirst) {
        measureOther();
    }
    figures.copyLoop.values.push_back(CopyLoop(package));
}

void Print(const Package& package, const Figures& figures) {
    const std::string label = package.label;
    kTable.Row(("install of " + label + ", unsealed").c_str(), figures.unsealed);
    kTable.Row(("install of " + label + ", sealed").c_str(), figures.sealed);
    kTable.Row(("CopyFileA loop over " + label + " (floor)").c_str(), figures.copyLoop);
    kTable.Row(("longest without a message, sealed, " + label).c_str(), figures.gap);
    kTable.Row(("peak working set, unsealed, " + label).c_str(), figures.peakUnsealed, "MiB");
    kTable.Row(("peak working set, sealed, " + label).c_str(), figures.peakSealed, "MiB");
    if (!figures.otherSealed.values.empty()) {
        kTable.Row(("other build: install of " + label + ", unsealed").c_str(),
                   figures.otherUnsealed);
        kTable.Row(("other build: install of " + label + ", sealed").c_str(), figures.otherSealed);
    }
}

void PrintRatios(const Package& package, const Figures& figures) {
    const std::string label = package.label;
    Ratio("sealed / unsealed, " + label, figures.sealed.Median() / figures.unsealed.Median(), 1.15);
    Ratio("unsealed / copy loop, " + label, figures.unsealed.Median() / figures.copyLoop.Median(),
          1.10);
    if (!figures.otherSealed.values.empty()) {
        Ratio("other build: sealed / unsealed, " + label,
              figures.otherSealed.Median() / figures.otherUnsealed.Median(), 1.15);
        Ratio("sealed, this build / other build, " + label,
              figures.sealed.Median() / figures.otherSealed.Median(), 0);
    }
    std::printf("| %-52s | %9.1f ms | <= 50 ms: %-11s |\n",
                ("longest without a message (worst run), " + label).c_str(), figures.gap.Max(),
                figures.gap.Max() <= 50 ? "met" : "NOT met");
    const double extra = figures.peakSealed.Max() - figures.peakUnsealed.Max();
    std::printf("| %-52s | %8.1f MiB | <= 32 MiB: %-10s |\n",
                ("peak working set, sealed - unsealed, " + label).c_str(), extra,
                extra <= 32 ? "met" : "NOT met");
}

int Run(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: seal_bench INSTALL_EXE [RUNS] [peer=EXE] [other=EXE]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(3, std::atoi(argv[2])) : 7;
    std::string peer, other;
    for (int i = 3; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.rfind("peer=", 0) == 0) {
            peer = argument.substr(5);
        } else if (argument.rfind("other=", 0) == 0) {
            other = argument.substr(6);
        }
    }
    Package packages[] = {{"paket", "26 x 20 MiB", 26, 20u << 20, {}},
                          {"gross", "1 x 512 MiB", 1, 512u << 20, {}}};
    for (Package& package : packages) {
        LayOutPackage(argv[1], other, package);
    }
    std::printf("Measured: %s, unsealed and sealed, on %u processors (medians of %d runs)\n",
                argv[1], std::thread::hardware_concurrency(), runs);
    if (!other.empty()) {
        std::printf("Other build, in the same runs: %s\n", other.c_str());
    }
    std::printf("\n");

    // A first round of each warms Wine and the cache up, so that neither pays for it.
    const Package& first = packages[0];
    StartToLicence(first.folder, kUnsealed);
    StartToLicence(first.folder, kSealed);
    Figures ignored;
    for (const Package& package : packages) {
        Measure(package, false, !other.empty(), ignored);
    }
    if (!peer.empty()) {
        PeerToLicence(peer);
    }

    Series startUnsealed, startSealed, startPeer;
    Figures figures[std::size(packages)];
    for (int i = 0; i < runs; ++i) {
        const bool sealedFirst = i % 2 == 1;
        for (const bool sealed : {sealedFirst, !sealedFirst}) {
            (sealed ? startSealed : startUnsealed)
                .values.push_back(StartToLicence(first.folder, sealed ? kSealed : kUnsealed));
        }
        if (!peer.empty()) {
            startPeer.values.push_back(PeerToLicence(peer));
        }
        for (std::size_t p = 0; p < std::size(packages); ++p) {
            Measure(packages[p], sealedFirst, !other.empty(), figures[p]);
        }
    }
    for (const Package& package : packages) {
        RemoveTree(package.Target());
    }

    kTable.Head();
    kTable.Row("start -> licence, unsealed", startUnsealed);
    kTable.Row("start -> licence, sealed", startSealed);
    if (!peer.empty()) {
        kTable.Row("start -> the peer's licence page", startPeer);
    }
    for (std::size_t p = 0; p < std::size(packages); ++p) {
        Print(packages[p], figures[p]);
    }
    std::printf("\n");
    Ratio("start -> licence, sealed / unsealed", startSealed.Median() / startUnsealed.Median(), 0);
    if (!peer.empty()) {
        Ratio("start -> licence, unsealed / the peer's",
              startUnsealed.Median() / startPeer.Median(), 0.90);
        Ratio("start -> licence, sealed / the peer's", startSealed.Median() / startPeer.Median(),
              0.90);
    }
    for (std::size_t p = 0; p < std::size(packages); ++p) {
        PrintRatios(packages[p], figures[p]);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunBench("seal_bench", argc, argv, &Run);
}

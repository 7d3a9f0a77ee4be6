// What the seal costs (printed, not a test): a sealed copy of the measured Install.exe
// against the unsealed one, in the same runs and over the same package of 26 files of
// 20 MiB, from the page cache: start -> licence window painted, and the install from
// the install button to the farewell. The runs alternate which program goes first.
//
//   seal_bench INSTALL_EXE [RUNS]
//
// The seal is written here as the sealing script writes it, over the digests of the
// package's files.

#include "engine/seal.h"
#include "platform/digest.h"
#include "platform/seal_area.h"
#include "tests/bench/bench.h"
#include "tests/support/expected.h"
#include "ui/toolkit/box_ids.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace installer::e2e;
using namespace installer::bench;
namespace ids = installer::ui::ids;

constexpr char kRoot[] = "C:\\zandorik-seal-bench\\";
constexpr int kFiles = 26;
constexpr std::size_t kFileSize = 20u << 20;
constexpr char kUnsealed[] = "Install.exe";
constexpr char kSealed[] = "Install-sealed.exe";

std::string Folder(const char* name) {
    return std::string(kRoot) + name + "\\";
}

// The package with both programs: the unsealed one as built, and the same bytes with
// the seal of this package written into them.
std::string LayOutPackage(const std::string& installer) {
    const std::string package = Folder("paket");
    MakePackage(package);
    std::string manifest = ManifestHead(Folder("ziel"));
    std::string content = Pattern(kFileSize);
    installer::engine::Seal seal;
    for (int i = 0; i < kFiles; ++i) {
        content[0] = static_cast<char>(i); // no two files alike
        WriteAll(package + DataFile(i), content);
        manifest += ManifestLine(i);
        seal.Add({.digest = installer::platform::SealDigestOf(content)});
    }
    WriteAll(package + "Install.ini", manifest);
    seal.manifest = installer::platform::SealDigestOf(manifest);
    seal.licence = installer::platform::SealDigestOf(kLicenceText);

    std::string program = ReadAll(installer);
    WriteAll(package + kUnsealed, program);
    const auto at = program.find(installer::platform::kSealLocator);
    if (at == std::string::npos) {
        throw DriverError(installer + " has no seal area");
    }
    program.replace(at + installer::platform::kSealLocator.size(),
                    installer::platform::kSealPayloadSize,
                    installer::engine::EncodeSeal(seal, installer::platform::kSealPayloadSize));
    WriteAll(package + kSealed, program);
    return package;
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

// The install button -> the farewell, which must be the first box.
double InstallTime(const std::string& package, const char* exe) {
    RemoveTree(Folder("ziel"));
    Prime(package, kFiles);
    Program program(package + exe, {}, package);
    const HWND main = AgreeToMainWindow(program);
    const auto started = Clock::now();
    Press(Item(main, ids::kInstallButton));
    const HWND box = Poll(program, "");
    const double elapsed = Milliseconds(Clock::now() - started);
    const std::string text = Text(Item(box, ids::kBoxText));
    if (text != installer::testing::expected::kInstallFarewell) {
        throw DriverError(std::string(exe) + " ended its install with \"" + text + "\"");
    }
    Answer(box, IDOK);
    program.WaitExit();
    return elapsed;
}

// The floor of what sealing adds to the install: every file of the package hashed
// once from the page cache through the system's SHA-256, as the sealed install hashes
// each copy.
double HashAll(const std::string& package) {
    Prime(package, kFiles);
    std::vector<char> buffer(1u << 16);
    const auto started = Clock::now();
    for (int i = 0; i < kFiles; ++i) {
        HANDLE file = CreateFileA((package + DataFile(i)).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        installer::platform::Sha256 hash;
        DWORD read = 0;
        while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) &&
               read > 0) {
            hash.Update(buffer.data(), read);
        }
        hash.Finish();
        CloseHandle(file);
    }
    return Milliseconds(Clock::now() - started);
}

constexpr FigureTable kTable{44};

void Ratio(const char* what, const Series& sealed, const Series& unsealed, double goal) {
    const double median = sealed.Median() / unsealed.Median();
    char judged[32] = "";
    if (goal > 0) {
        std::snprintf(judged, sizeof judged, "<= %.2f: %s", goal,
                      median <= goal ? "met" : "NOT met");
    }
    kTable.Ratio(what, median, judged);
}

int Run(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: seal_bench INSTALL_EXE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(3, std::atoi(argv[2])) : 7;
    const std::string package = LayOutPackage(argv[1]);
    std::printf("Measured: %s, unsealed and sealed, %d files of 20 MiB (medians of %d runs)\n\n",
                argv[1], kFiles, runs);

    // A first round of each warms Wine and the cache up, so that neither pays for it.
    StartToLicence(package, kUnsealed);
    StartToLicence(package, kSealed);
    InstallTime(package, kUnsealed);
    InstallTime(package, kSealed);

    Series startUnsealed, startSealed, installUnsealed, installSealed, hashing;
    for (int i = 0; i < runs; ++i) {
        const bool sealedFirst = i % 2 == 1;
        for (const bool sealed : {sealedFirst, !sealedFirst}) {
            (sealed ? startSealed : startUnsealed)
                .values.push_back(StartToLicence(package, sealed ? kSealed : kUnsealed));
        }
        for (const bool sealed : {sealedFirst, !sealedFirst}) {
            (sealed ? installSealed : installUnsealed)
                .values.push_back(InstallTime(package, sealed ? kSealed : kUnsealed));
        }
        hashing.values.push_back(HashAll(package));
    }
    RemoveTree(Folder("ziel"));

    kTable.Head();
    kTable.Row("start -> licence, unsealed", startUnsealed);
    kTable.Row("start -> licence, sealed", startSealed);
    kTable.Row("install of 26 x 20 MiB, unsealed", installUnsealed);
    kTable.Row("install of 26 x 20 MiB, sealed", installSealed);
    kTable.Row("SHA-256 of the same files, nothing else (floor)", hashing);
    std::printf("\n");
    Ratio("start -> licence, sealed / unsealed", startSealed, startUnsealed, 0);
    Ratio("install, sealed / unsealed", installSealed, installUnsealed, 1.3);
    std::printf("| %-44s | %9.1f ms | %-21s |\n", "sealed install - unsealed - hashing floor",
                installSealed.Median() - installUnsealed.Median() - hashing.Median(),
                "(what the checks add)");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunBench("seal_bench", argc, argv, &Run);
}

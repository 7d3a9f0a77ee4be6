// zandorik-check: a dry run of a package's manifest through the installer's engine.

#include "check/dry_run.h"
#include "check/host_text.h"
#include "check/options.h"
#include "check/output.h"
#include "check/package.h"
#include "check/sealing.h"

#include <cstdio>
#include <exception>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

constexpr int kClean = 0;
constexpr int kFindings = 1;
constexpr int kCannotCheck = 2;

void Write(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv) {
    using namespace installer::check;
#ifdef _WIN32
    // The report is UTF-8 with line feeds on every system, byte for byte.
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    try {
        const Options options = ParseOptions(HostArguments(argc, argv));
        if (options.help) {
            Write(stdout, kUsage);
            return kClean;
        }
        const Package package = ReadPackage(HostPath(options.packageFolder));
        if (options.listFiles) {
            Write(stdout, ListText(SealedItems(package, options)));
            return kClean;
        }
        if (options.verify) {
            const Verification verification = Verify(package, options);
            Write(stdout, options.json ? VerifyJson(verification) : VerifyText(verification));
            if (verification.state != installer::engine::SealState::Sealed) {
                return kCannotCheck;
            }
            return verification.AllMatch() ? kClean : kFindings;
        }
        const Report report = RunCheck(package, options);
        Write(stdout, options.json ? JsonReport(report) : TextReport(report));
        return report.findings.empty() ? kClean : kFindings;
    } catch (const UsageError& error) {
        Write(stderr, std::string("zandorik-check: ") + error.what() + "\n" +
                          "Try zandorik-check --help.\n");
    } catch (const PackageError& error) {
        Write(stderr, std::string("zandorik-check: ") + error.what() + "\n");
    } catch (const std::exception& error) {
        Write(stderr, std::string("zandorik-check: the check failed: ") + error.what() + "\n");
    }
    return kCannotCheck;
}

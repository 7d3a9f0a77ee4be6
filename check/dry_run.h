#pragma once

// Both runs of the engine, unchanged, over the in-memory Windows: the install as a
// user with the given options would start it, then the uninstall as the package's
// batch file starts it, on the same Windows.

#include "check/options.h"
#include "check/package.h"
#include "check/recording_system.h"
#include "check/report.h"
#include "engine/manifest.h"
#include "engine/state.h"
#include "platform/memory/memory_system.h"

#include <memory>
#include <vector>

namespace installer::check {

struct DryRun {
    platform::memory::MemorySystem memory;
    RecordingSystem system{memory};
    engine::State install{system};
    engine::State uninstall{system};

    std::vector<PackageProblem> seedProblems;
    // The lists as the install run walked them, and as the uninstall run finds them
    // in the installed manifest.
    std::vector<engine::FileEntry> files;
    std::vector<engine::ShortcutEntry> shortcuts;
    std::vector<engine::FileEntry> uninstallFiles;
    std::vector<engine::ShortcutEntry> uninstallShortcuts;
    // The uninstall batch file and the program as the install left them.
    std::optional<std::string> batchAfterInstall;
    bool programAfterInstall = false;
    Journal installWork;
    Journal uninstallWork;

    Report report;
};

// Runs both and fills the report's runs; the findings are left to FindProblems.
std::unique_ptr<DryRun> RunBoth(const Package& package, const Options& options);

// The whole check: both runs and the findings.
Report RunCheck(const Package& package, const Options& options);

} // namespace installer::check

#include "check/dry_run.h"

#include "check/findings.h"
#include "check/leftovers.h"
#include "check/recorded_prompts.h"
#include "check/seed.h"
#include "common/error.h"
#include "common/texts.h"
#include "engine/install_run.h"
#include "engine/licence.h"
#include "engine/shortcut_boxes.h"
#include "engine/startup.h"
#include "engine/uninstall_entry.h"
#include "engine/uninstall_run.h"

#include <stdexcept>

namespace installer::check {

namespace {

using platform::RegistryRoot;

void DescribeLicence(DryRun& run) {
    Report::Licence& licence = run.report.licence;
    licence.path = engine::LicenceFilePath(run.install);
    if (const auto bytes = run.memory.FileContent(licence.path)) {
        licence.found = true;
        licence.size = bytes->size();
    }
    try {
        licence.boxTakes = engine::LicenceBoxTakes(engine::LoadLicenceText(run.install));
    } catch (const Error&) {
        licence.boxTakes = false;
    }
}

// Each entry's copy is the next one made to its target, in the order of the walk.
void DescribeFiles(DryRun& run) {
    std::vector<bool> used(run.installWork.copies.size(), false);
    for (const engine::FileEntry& entry : run.files) {
        // The walk names its entries "a", "b", ... without gaps.
        FileResult file{
            .key = std::string(1, static_cast<char>('a' + run.report.install.files.size())),
            .source = run.install.SourceDir + entry.name,
            .target = entry.folder + entry.name,
            .result = "kept"};
        for (std::size_t i = 0; i < used.size(); ++i) {
            const Copy& copy = run.installWork.copies[i];
            if (!used[i] && copy.target == file.target) {
                used[i] = true;
                file.result = copy.ok ? "copied" : "failed";
                if (copy.ok) {
                    file.size = copy.size;
                }
                break;
            }
        }
        run.report.install.files.push_back(std::move(file));
    }
}

void DescribeShortcuts(DryRun& run) {
    for (const engine::ShortcutEntry& entry : run.shortcuts) {
        const engine::ShortcutOptions boxes = engine::BoxesGoverning(run.install, entry);
        ShortcutResult shortcut{
            .key = std::string(1, static_cast<char>('a' + run.report.install.shortcuts.size())),
            .link = entry.linkPath,
            .target = entry.targetFolder + entry.targetName,
            .workingFolder = entry.targetFolder};
        if (boxes.startMenu) {
            shortcut.options.emplace_back("start-menu");
        }
        if (boxes.desktop) {
            shortcut.options.emplace_back("desktop");
        }
        if (boxes.quickLaunch) {
            shortcut.options.emplace_back("quick-launch");
        }
        for (const LinkSave& save : run.installWork.links) {
            shortcut.written = shortcut.written || (save.path == entry.linkPath && save.saved);
        }
        run.report.install.shortcuts.push_back(std::move(shortcut));
    }
}

std::string EntryValue(DryRun& run, std::string_view name) {
    const auto value =
        run.memory.RegistryValueOf(RegistryRoot::LocalMachine, texts::kUninstallKey, name);
    const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text ? *text : std::string();
}

// The manifest values a run looks up go into the journal, for the findings.
void JournalReads(DryRun& run, engine::State& state) {
    state.Manifest.WatchReads(
        [](void* context, const engine::ManifestFile& manifest, std::string_view section,
           std::string_view key) {
            static_cast<DryRun*>(context)->system.journal.reads.push_back(
                {std::string(section), std::string(key), manifest.Path().value_or("")});
        },
        &run);
}

void RunInstall(DryRun& run, const Options& options) {
    Report& report = run.report;
    JournalReads(run, run.install);
    const engine::MainWindowTexts shown = engine::StartUp(run.install);
    try {
        run.memory.PutFolder(run.install.QuickLaunchDir);
    } catch (const std::invalid_argument&) {
        // A shell folder value the model cannot hold: the run finds it missing.
    }
    report.seed = {.sourceFolder = run.install.SourceDir,
                   .windowsFolder = run.install.WinDir,
                   .systemFolder = run.install.SysDir,
                   .desktopFolder = run.install.DesktopDir,
                   .startMenuFolder = run.install.StartMenuDir,
                   .quickLaunchFolder = run.install.QuickLaunchDir};
    report.product = {shown.productLine, shown.copyrightLine, shown.path};
    DescribeLicence(run);

    std::string path = options.installPath.value_or(shown.path);
    MakeParentFolders(run.memory, path);
    run.system.journal.ClearWork();
    RecordedPrompts prompts(options.overwrite);
    try {
        engine::RunInstall(run.install, prompts, engine::WithTrailingBackslash(path),
                           options.shortcuts);
    } catch (const Error& error) {
        prompts.Error(error.Text());
    }
    run.installWork = run.system.journal;
    report.install.path = run.install.InstallDir;
    report.install.boxes = prompts.boxes;
    for (const Attempt& folder : run.installWork.folders) {
        if (folder.ok) {
            report.install.foldersCreated.push_back(folder.path);
        }
    }

    engine::WalkFiles(run.install.Manifest, run.install,
                      [&](const engine::FileEntry& entry) { run.files.push_back(entry); });
    engine::WalkShortcuts(
        run.install.Manifest, run.install,
        [&](const engine::ShortcutEntry& entry) { run.shortcuts.push_back(entry); });
    DescribeFiles(run);
    DescribeShortcuts(run);

    report.install.entryKey = "HKEY_LOCAL_MACHINE\\" + std::string(texts::kUninstallKey);
    report.install.displayName = EntryValue(run, texts::kEntryDisplayName);
    report.install.uninstallString = EntryValue(run, texts::kEntryUninstallString);
    report.install.entryPath = EntryValue(run, texts::kEntryPath);
    for (const std::string_view name :
         {texts::kEntryDisplayVersion, texts::kEntryInstallLocation, texts::kEntryEstimatedSize,
          texts::kEntryInstallDate, texts::kEntryNoModify, texts::kEntryNoRepair,
          texts::kEntryDisplayIcon, texts::kEntryPublisher}) {
        const auto value =
            run.memory.RegistryValueOf(RegistryRoot::LocalMachine, texts::kUninstallKey, name);
        if (!value) {
            continue;
        }
        Report::Install::Value shown{.name = std::string(name)};
        if (const auto* text = std::get_if<std::string>(&*value)) {
            shown.text = *text;
        } else {
            shown.number = std::get<std::uint32_t>(*value);
        }
        report.install.otherEntryValues.push_back(std::move(shown));
    }
    if (!report.install.uninstallString.empty()) {
        run.batchAfterInstall = run.memory.FileContent(report.install.uninstallString);
    }
}

void RunUninstall(DryRun& run, const Options& options) {
    Report::Uninstall& report = run.report.uninstall;
    report.program =
        options.uninstallProgram.value_or(run.install.InstallDir + std::string(kProgramName));
    run.programAfterInstall = run.memory.FileContent(report.program).has_value();
    run.memory.SetProgramPath(report.program);
    run.memory.SetFirstArgument(std::string(texts::kUninstallArgument));
    JournalReads(run, run.uninstall);
    engine::StartUp(run.uninstall);
    report.manifest = run.uninstall.Manifest.Path().value_or(std::string(texts::kManifestName));
    report.manifestFound = run.memory.FileContent(report.manifest).has_value();

    // What the installed manifest lists, resolved as the run will resolve it.
    engine::Folders folders = run.uninstall;
    folders.InstallDir = engine::ReadInstalledFolder(run.uninstall);
    engine::WalkFiles(run.uninstall.Manifest, folders,
                      [&](const engine::FileEntry& entry) { run.uninstallFiles.push_back(entry); });
    engine::WalkShortcuts(run.uninstall.Manifest, folders, [&](const engine::ShortcutEntry& entry) {
        run.uninstallShortcuts.push_back(entry);
    });

    run.system.journal.ClearWork();
    RecordedPrompts prompts(options.overwrite);
    try {
        engine::RunUninstall(run.uninstall, prompts);
    } catch (const Error& error) {
        prompts.Error(error.Text());
    }
    run.uninstallWork = run.system.journal;
    report.boxes = prompts.boxes;
    for (const Attempt& attempt : run.uninstallWork.deletions) {
        (attempt.ok ? report.deleted : report.failed).push_back(attempt.path);
    }
    report.atRestart = run.uninstallWork.atRestart;
    report.entryGone =
        !run.memory.RegistryKeyExists(RegistryRoot::LocalMachine, texts::kUninstallKey);
    report.folderGone =
        !run.install.InstallDir.empty() && !run.memory.FolderExists(run.install.InstallDir);
}

} // namespace

std::unique_ptr<DryRun> RunBoth(const Package& package, const Options& options) {
    auto run = std::make_unique<DryRun>();
    run->seedProblems = SeedWindows(run->memory, package, options);
    RunInstall(*run, options);
    run->report.seed.packageFiles = package.files.size();
    RunUninstall(*run, options);
    run->report.uninstall.kept = Leftovers(*run);
    return run;
}

Report RunCheck(const Package& package, const Options& options) {
    const auto run = RunBoth(package, options);
    run->report.findings = FindProblems(*run, package);
    return run->report;
}

} // namespace installer::check

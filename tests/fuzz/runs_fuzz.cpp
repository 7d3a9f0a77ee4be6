// Arbitrary bytes as a package's Install.ini, run as the program runs it: start-up
// and the install, then start-up again with "-uninstall" and the uninstall, on an
// in-memory Windows that already holds files of Windows, the user and other
// programs. The last four bytes of the input choose the world around the manifest
// (program path, shell folders, installation path, check boxes, faults, answers);
// the rest is the manifest.
//
// Whatever the manifest says:
// - nothing but installer::Error leaves a run;
// - the install deletes nothing, and replaces an existing file only right after a
//   Yes to the overwrite question naming that file (or writes a shortcut there);
// - the install's entry names the installation folder exactly, and its icon and
//   publisher are the manifest's (none where the manifest names none);
// - the uninstall deletes no file the manifest does not name, reports every listed
//   file it could not delete, and leaves no uninstall entry behind;
// - an uninstall that raises has deleted nothing.

#include "common/error.h"
#include "common/texts.h"
#include "engine/install_run.h"
#include "engine/startup.h"
#include "engine/uninstall_entry.h"
#include "engine/uninstall_run.h"
#include "platform/memory/memory_path.h"
#include "platform/memory/memory_system.h"
#include "platform/memory/text_case.h"
#include "tests/fuzz/invariant.h"
#include "tests/support/forwarding_system.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace installer::fuzz {
namespace {

using platform::RegistryRoot;
using platform::memory::MemorySystem;

// --- the world ------------------------------------------------------------------

constexpr std::string_view kPackageFiles[] = {"Zandorik.exe",   "Liesmich.txt",
                                              "Lizenz.txt",     "Zandorik_Uninstall.bat",
                                              "AUninstall.bat", "Install.exe"};

// Files that belong to Windows, the user and other programs.
constexpr std::string_view kForeignFiles[] = {
    "C:\\WINDOWS\\win.ini",
    "C:\\WINDOWS\\SYSTEM32\\kernel32.dll",
    "C:\\Users\\Ann\\Desktop\\Brief.txt",
    "C:\\Users\\Ann\\Desktop\\Zandorik.lnk",
    "C:\\Users\\Ann\\Start Menu\\Programs\\Anderes\\Anderes.lnk",
    "C:\\Users\\Ann\\AppData\\Microsoft\\Internet Explorer\\Quick Launch\\Anderes.lnk",
    "C:\\Programme\\Zandorik\\Notizen.txt",
    "C:\\Programme\\Anderes\\Anderes.exe",
    "D:\\Daten\\Brief.txt",
};

// Where the installer starts from for the install; the manifest lies beside it.
constexpr std::string_view kInstallPrograms[] = {
    "C:\\Setup\\Install.exe",
    "D:\\Paket\\Install.exe",
    "Install.exe", // no folder at all
    "C:\\Programme\\Zandorik\\Install.exe",
};

struct ShellFolders {
    std::optional<std::string_view> desktop, programs, appData;
};
constexpr ShellFolders kShellFolders[] = {
    {"C:\\Users\\Ann\\Desktop", "C:\\Users\\Ann\\Start Menu\\Programs", "C:\\Users\\Ann\\AppData"},
    {"C:\\Users\\Ann\\Desktop\\", "C:\\Users\\Ann\\Start Menu\\Programs\\",
     "C:\\Users\\Ann\\AppData\\"},
    {std::nullopt, std::nullopt, std::nullopt},
    {"c:\\USERS\\ann\\desktop", "C:\\Users\\Ann\\Start Menu\\Programs", ""},
    {"C:\\Programme\\Zandorik", "C:\\WINDOWS", "C:\\Setup"},
    {"Desktop", "..\\Programs", "C:\\Users\\\xC4nne"},
    {"D:\\", "C:\\Users\\Ann\\Start Menu\\Programs\\Anderes", "C:\\WINDOWS\\SYSTEM32"},
    {"C:\\Users\\Ann\\Desktop", "C:\\Users\\Ann\\Start Menu\\Programs", "C:\\Users\\Ann\\AppData"},
};

// The path box's text: the manifest's "Pfad" as start-up shows it, or what a
// user typed over it.
constexpr std::optional<std::string_view> kPathTexts[] = {
    std::nullopt,
    "",
    "C:\\",
    "C:\\Setup",
    "C:\\WINDOWS\\",
    "C:\\Programme\\Zandorik \xC4rger",
    "D:\\Neu\\Ordner",
    "programme\\zandorik",
    "C:\\Programme\\Anderes",
    "C:\\Programme\\Zandorik\\..\\Zandorik\\.",
    "C:\\Programme\\" // filled up to 250 characters below
    "Zandorik-Zandorik-Zandorik-Zandorik-Zandorik-Zandorik-Zandorik-Zandorik-Zandorik-"
    "Zandorik-Zandorik-Zandorik-Zandorik-Zandorik-Zandorik-Zandorik-Zandorik-Zandorik-"
    "Zandorik-Zandorik-Zandorik-Zandorik-Zandorik-Zandorik-Zandorik-Zandorik-Zan",
};
static_assert(kPathTexts[10]->size() == 250);

// Where the program runs from for the uninstall: where the package was, the
// installation folder (as the batch file starts it), or elsewhere.
enum class UninstallFrom { Package, InstallationFolder, WindowsFolder };

struct Choices {
    std::string_view installProgram;
    ShellFolders shellFolders;
    std::optional<std::string_view> pathText;
    UninstallFrom uninstallFrom;
    engine::ShortcutOptions options;
    bool failShellLink;
    bool refuseEntry;
    bool entryOfWrongType;
    bool failDeletion;
    std::uint8_t answers;
};

template <typename T, std::size_t N> const T& Pick(const T (&table)[N], unsigned value) {
    return table[value % N];
}

// The last byte first: an input made of a manifest and four zero bytes is the
// sample situation, with the main window's check boxes and no faults.
Choices Choose(FuzzedDataProvider& input) {
    const auto world = input.ConsumeIntegral<std::uint8_t>();
    const auto path = input.ConsumeIntegral<std::uint8_t>();
    const auto flags = input.ConsumeIntegral<std::uint8_t>();
    const auto answers = input.ConsumeIntegral<std::uint8_t>();
    return Choices{
        .installProgram = Pick(kInstallPrograms, world & 3),
        .shellFolders = Pick(kShellFolders, (world >> 2) & 7),
        .pathText = Pick(kPathTexts, path),
        .uninstallFrom = static_cast<UninstallFrom>(((world >> 5) & 3) % 3),
        .options = {.startMenu = !(flags & 1),
                    .desktop = !(flags & 2),
                    .quickLaunch = (flags & 4) != 0},
        .failShellLink = (flags & 8) != 0,
        .refuseEntry = (flags & 16) != 0,
        .entryOfWrongType = (flags & 32) != 0,
        .failDeletion = (flags & 64) != 0,
        .answers = answers,
    };
}

std::string FolderOf(std::string_view program) {
    const auto slash = program.find_last_of('\\');
    return std::string(slash == std::string_view::npos ? "" : program.substr(0, slash + 1));
}

void LayOut(MemorySystem& os, const Choices& choices, const std::string& manifest) {
    os.AddDrive('D');
    for (const auto path : kForeignFiles) {
        os.PutFile(path, std::string("foreign: ") + std::string(path));
    }
    const std::string source = FolderOf(choices.installProgram);
    if (!source.empty()) {
        for (const auto name : kPackageFiles) {
            os.PutFile(source + std::string(name), std::string("package: ") + std::string(name));
        }
        os.PutFile(source + std::string(texts::kManifestName), manifest);
    }
    os.SetProgramPath(std::string(choices.installProgram));

    const std::pair<std::string_view, std::optional<std::string_view>> shellFolders[] = {
        {texts::kShellFolderDesktop, choices.shellFolders.desktop},
        {texts::kShellFolderPrograms, choices.shellFolders.programs},
        {texts::kShellFolderAppData, choices.shellFolders.appData},
    };
    for (const auto& [name, value] : shellFolders) {
        if (value) {
            os.SetRegistryValue(RegistryRoot::CurrentUser, texts::kShellFoldersKey, name,
                                std::string(*value));
        }
    }
    if (choices.failDeletion) {
        os.FailDeleteOf("C:\\Programme\\Zandorik\\Zandorik.exe");
        os.FailDeleteOf("C:\\Programme\\Zandorik\\Install.ini");
    }
}

// A file as the model knows it: the same file whatever the spelling.
std::optional<std::string> Identity(std::string_view path) {
    const auto resolved = platform::memory::ResolvePath(path, platform::memory::MemoryPath{});
    if (!resolved || resolved->trailingSeparator) {
        return std::nullopt;
    }
    return platform::memory::FoldCase(resolved->Text());
}

std::map<std::string, std::string> FilesBefore(MemorySystem& os, const Choices& choices) {
    std::map<std::string, std::string> files;
    std::vector<std::string> paths(std::begin(kForeignFiles), std::end(kForeignFiles));
    const std::string source = FolderOf(choices.installProgram);
    if (!source.empty()) {
        for (const auto name : kPackageFiles) {
            paths.push_back(source + std::string(name));
        }
        paths.push_back(source + std::string(texts::kManifestName));
    }
    for (const auto& path : paths) {
        files[path] = *os.FileContent(path);
    }
    return files;
}

// --- the user and the system, watched ---------------------------------------------

class AnsweringPrompts final : public engine::Prompts {
public:
    explicit AnsweringPrompts(std::uint8_t answers) : answers_(answers) {}

    struct Box {
        bool question = false;
        std::string text;
        bool yes = false;
    };

    void Inform(std::string_view text) override {
        last = {false, std::string(text), false};
        informed.emplace(text);
    }
    bool Confirm(std::string_view question) override {
        const bool yes = ((answers_ >> (asked_++ % 8)) & 1) != 0;
        last = {true, std::string(question), yes};
        return yes;
    }

    Box last;
    std::set<std::string> informed;

private:
    std::uint8_t answers_;
    unsigned asked_ = 0;
};

class WatchedLink final : public platform::ShellLink {
public:
    WatchedLink(std::unique_ptr<platform::ShellLink> real, std::set<std::string>& saved)
        : real_(std::move(real)), saved_(saved) {}
    void SetPath(std::string_view target) override { real_->SetPath(target); }
    void SetArguments(std::string_view arguments) override { real_->SetArguments(arguments); }
    void SetShowCommand(int showCommand) override { real_->SetShowCommand(showCommand); }
    void SetWorkingDirectory(std::string_view folder) override {
        real_->SetWorkingDirectory(folder);
    }
    void Save(std::string_view linkFile) override {
        if (const auto file = Identity(linkFile)) {
            saved_.insert(*file);
        }
        real_->Save(linkFile);
    }

private:
    std::unique_ptr<platform::ShellLink> real_;
    std::set<std::string>& saved_;
};

// Sees every copy the engine makes and every shortcut it saves.
class WatchedSystem final : public testing::ForwardingSystem {
public:
    WatchedSystem(platform::System& real, AnsweringPrompts& prompts)
        : ForwardingSystem(real), real_(real), prompts_(prompts) {}

    bool CopyFileTo(std::string_view source, std::string_view target, bool failIfExists) override {
        if (!failIfExists && real_.FileExists(target)) {
            const auto& box = prompts_.last;
            Require(box.question && box.yes &&
                        box.text == texts::Format(texts::kOverwriteQuestion, target),
                    "an existing file is replaced only after a Yes to the question naming it",
                    target);
        }
        prompts_.last = {};
        const bool copied = ForwardingSystem::CopyFileTo(source, target, failIfExists);
        if (const auto file = Identity(target); copied && file) {
            replaced.insert(*file);
        }
        return copied;
    }

    std::unique_ptr<platform::ShellLink> CreateShellLink() override {
        return std::make_unique<WatchedLink>(ForwardingSystem::CreateShellLink(), linksSaved);
    }

    std::set<std::string> replaced;
    std::set<std::string> linksSaved;

private:
    platform::System& real_;
    AnsweringPrompts& prompts_;
};

// --- the runs ---------------------------------------------------------------------

// What the uninstall is to delete, read from the manifest copy before it runs.
struct ToDelete {
    std::vector<std::string> files; // listed, not kept, and the manifest copy last
    std::set<std::string> named;    // the identities of those and of every shortcut
};

ToDelete ListToDelete(engine::State& state) {
    engine::Folders folders = state;
    folders.InstallDir = engine::ReadInstalledFolder(state);
    const std::string program = state.system.ProgramPath();
    ToDelete list;
    std::string manifestCopy;
    engine::WalkFiles(state.Manifest, folders, [&](const engine::FileEntry& entry) {
        const std::string path = entry.folder + entry.name;
        if (entry.name == texts::kManifestName) {
            manifestCopy = path;
        } else if (entry.name != texts::kKeptBatchName && path != program) {
            list.files.push_back(path);
        }
    });
    if (!manifestCopy.empty()) {
        list.files.push_back(manifestCopy);
    }
    engine::WalkShortcuts(state.Manifest, folders, [&](const engine::ShortcutEntry& entry) {
        if (const auto file = Identity(entry.linkPath)) {
            list.named.insert(*file);
        }
    });
    for (const auto& path : list.files) {
        if (const auto file = Identity(path)) {
            list.named.insert(*file);
        }
    }
    return list;
}

// The entry's icon is the manifest's "Symbol" in the installation folder, as its first
// icon (",0"), and its publisher the manifest's "Hersteller", read here from the file
// as the model reads it; a value the manifest leaves empty is not in the entry at all,
// not even from an earlier installation.
void RequireEntryDetails(MemorySystem& os, const std::optional<std::string>& manifestPath,
                         const std::string& installDir) {
    const auto fromManifest = [&](std::string_view key) {
        return manifestPath ? os.ReadProfileString(texts::kProductSection, key, "", *manifestPath)
                            : std::string();
    };
    const std::pair<std::string_view, std::string> expected[] = {
        {texts::kEntryDisplayIcon,
         [&] {
             const std::string icon = fromManifest(texts::kKeyIcon);
             return icon.empty() ? icon : installDir + icon + ",0";
         }()},
        {texts::kEntryPublisher, fromManifest(texts::kKeyPublisher)},
    };
    for (const auto& [name, value] : expected) {
        const auto written =
            os.RegistryValueOf(RegistryRoot::LocalMachine, texts::kUninstallKey, name);
        if (value.empty()) {
            Require(!written, "the entry has no value the manifest leaves empty", name);
        } else {
            Require(written && *written == platform::memory::RegistryValue(
                                               value.substr(0, value.find('\0'))),
                    "the entry's icon and publisher are the manifest's", value);
        }
    }
}

std::string Install(MemorySystem& os, const Choices& choices) {
    AnsweringPrompts prompts(choices.answers);
    WatchedSystem system(os, prompts);
    const auto before = FilesBefore(os, choices);
    os.FailShellLinkCreation(choices.failShellLink);
    os.RefuseRegistryAccess(RegistryRoot::LocalMachine, choices.refuseEntry);

    std::string pathText;
    std::optional<std::string> manifestPath;
    bool raised = false;
    try {
        engine::State state(system);
        const engine::MainWindowTexts shown = engine::StartUp(state);
        manifestPath = state.Manifest.Path();
        pathText =
            engine::WithTrailingBackslash(std::string(choices.pathText.value_or(shown.path)));
        Require(engine::RunInstall(state, prompts, pathText, choices.options),
                "the install closes the main window");
    } catch (const Error&) {
        raised = true;
    }
    Require(!pathText.empty() && pathText.back() == '\\', "the path box's text ends in a backslash",
            pathText);
    Require(!raised || choices.refuseEntry || choices.failShellLink,
            "only a refused entry or a missing shortcut object raises");

    for (const auto& [path, content] : before) {
        const auto now = os.FileContent(path);
        Require(now.has_value(), "the install deletes nothing", path);
        const auto file = Identity(path);
        Require(*now == content || system.replaced.contains(*file) ||
                    system.linksSaved.contains(*file),
                "the install changes only files it copied after asking or shortcuts", path);
    }
    if (!choices.refuseEntry) {
        const auto entry =
            os.RegistryValueOf(RegistryRoot::LocalMachine, texts::kUninstallKey, texts::kEntryPath);
        // A registry string is a C string: it ends at a zero byte.
        const std::string written = pathText.substr(0, pathText.find('\0'));
        Require(entry && *entry == platform::memory::RegistryValue(written),
                "the entry names the installation folder exactly", pathText);
        RequireEntryDetails(os, manifestPath, pathText);
    }
    os.FailShellLinkCreation(false);
    os.RefuseRegistryAccess(RegistryRoot::LocalMachine, false);
    return pathText;
}

void Uninstall(MemorySystem& os, const Choices& choices, const std::string& installDir) {
    const std::map<UninstallFrom, std::string> programs = {
        {UninstallFrom::Package, std::string(choices.installProgram)},
        {UninstallFrom::InstallationFolder, installDir + "Install.exe"},
        {UninstallFrom::WindowsFolder, "C:\\WINDOWS\\Install.exe"},
    };
    os.SetProgramPath(programs.at(choices.uninstallFrom));
    os.SetRunning(programs.at(choices.uninstallFrom));
    os.SetFirstArgument("-uninstall");
    if (choices.entryOfWrongType) {
        os.SetRegistryValue(RegistryRoot::LocalMachine, texts::kUninstallKey, texts::kEntryPath,
                            std::uint32_t{1});
    }
    // The files that were there before the install, as they are now.
    const auto before = FilesBefore(os, choices);

    AnsweringPrompts prompts(choices.answers);
    engine::State state(os);
    try {
        engine::StartUp(state);
    } catch (const Error&) {
        Require(choices.entryOfWrongType, "only an entry of the wrong type stops start-up");
        for (const auto& [path, content] : before) {
            Require(os.FileContent(path) == content, "a start-up that raised deleted nothing",
                    path);
        }
        return;
    }
    const ToDelete toDelete = ListToDelete(state);
    Require(engine::RunUninstall(state, prompts), "the uninstall closes the main window");

    Require(!os.RegistryKeyExists(RegistryRoot::LocalMachine, texts::kUninstallKey),
            "no uninstall entry is left behind");
    for (const auto& path : toDelete.files) {
        Require(!os.FileExists(path) ||
                    prompts.informed.contains(texts::Format(texts::kDeleteFailed, path)),
                "a listed file that is still there was reported", path);
    }
    // The running program, which cannot delete itself, may wait for the restart under
    // a name of its own beside where it was: still there, and recorded.
    const auto setAside = [&](const std::string& path, const std::string& content) {
        const auto records = os.RestartDeletions();
        return Identity(path) == Identity(os.ProgramPath()) &&
               std::ranges::any_of(records, [&](const std::string& record) {
                   return Identity(record).value_or("").starts_with(*Identity(path) + ".") &&
                          os.FileContent(record) == content;
               });
    };
    for (const auto& [path, content] : before) {
        Require(os.FileExists(path) || toDelete.named.contains(*Identity(path)) ||
                    setAside(path, content),
                "the uninstall deletes only files the manifest names", path);
    }
}

} // namespace
} // namespace installer::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace installer::fuzz;
    FuzzedDataProvider input(data, size);
    const Choices choices = Choose(input);
    const std::string manifest = input.ConsumeRemainingBytesAsString();

    installer::platform::memory::MemorySystem os;
    LayOut(os, choices, manifest);
    const std::string installDir = Install(os, choices);
    Uninstall(os, choices, installDir);
    return 0;
}

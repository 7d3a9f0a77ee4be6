// install_tour PACKAGE_FOLDER SHOTS_FOLDER [--install-to PATH] [--scratch] [--planted DLL]...
//
// Walks through a package the way a person would: agrees to the licence, looks at
// the folder chooser, types the install path, installs and answers every box; then
// runs the uninstall command the registry names, as the system would, and answers
// its boxes too. Prints what it saw and what each step left behind, and saves a
// screenshot of every window and box as a numbered .bmp.
//
// --scratch points the user's shell folders into a scratch folder for the walk (and
// installs there unless --install-to says otherwise), so that a test run leaves the
// prefix as it found it.
//
// --planted DLL (with --scratch, repeatable) walks a copy of the package with the DLL
// beside Install.exe, and Wine told to prefer DLLs found there, as Windows does for any
// DLL that is not one of its known DLLs. Themes stay on, as users have them. The walk
// also rests the mouse on the main window (which loads the tip) and ticks the
// quick-launch shortcut, and fails when a planted DLL left its marker ("<DLL>.loaded").
// It refuses to start without a stand-in for each DLL the program loads early.
//
// Exit code 0 when the walk completed and the uninstall removed the registry entry,
// showing no box but its farewell.

#include "platform/win32/preloaded_dlls.h"
#include "tests/e2e/driver/dll_override.h"
#include "tests/e2e/driver/driver.h"
#include "tests/e2e/driver/shell_folders.h"
#include "tests/support/expected.h"
#include "tests/support/restart_records.h"
#include "ui/control_ids.h"
#include "ui/toolkit/box_ids.h"

#include <objbase.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace installer::e2e {
namespace {

namespace ids = ui::ids;
namespace expected = testing::expected;
using platform::win32::UniqueFind;
using platform::win32::UniqueKernelHandle;
using platform::win32::UniqueKey;

constexpr char kLicenceCaption[] = "User licence";
constexpr char kMainCaption[] = "TavikInstallation";
constexpr char kChooserCaption[] = "Please choose an installation path:";
constexpr char kDefaultTarget[] = "C:\\Programme\\Zandorik";
// How long the program may think before it shows its next box or ends.
constexpr auto kBoxTimeout = 20s;

struct Options {
    std::string package;
    std::string shots;
    std::string target;
    bool scratch = false;
    std::vector<std::string> planted;
};

// Folders end in a backslash.
std::string AsFolder(std::string path) {
    if (!path.empty() && path.back() != '\\') {
        path += '\\';
    }
    return path;
}

// The program's texts are Windows-1252; the report is UTF-8.
std::string Utf8(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    std::wstring wide(MultiByteToWideChar(1252, 0, text.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(1252, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                        static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

void Say(const std::string& line) {
    std::printf("%s\n", Utf8(line).c_str());
    std::fflush(stdout);
}

// A box text, one indented line per line of the box (its breaks are "\n\r").
void SayIndented(const std::string& text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.front() == '\r') {
            line.erase(0, 1);
        }
        Say("      " + line);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
}

// --- Screenshots -------------------------------------------------------------------

class Shots {
public:
    explicit Shots(std::string folder) : folder_(AsFolder(std::move(folder))) {
        MakeFolders(folder_.substr(0, folder_.size() - 1));
    }

    // Saves what a person sees of `window` as NN-name.bmp and returns that name.
    std::string Take(HWND window, std::string_view name) {
        // Let the program handle what is queued (painting included) before looking.
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, StretchedMs(2s), &ignored);
        Pause(300ms);
        char number[8] = {};
        std::snprintf(number, sizeof(number), "%02d-", ++count_);
        const std::string file = number + std::string(name) + ".bmp";
        RECT area{};
        GetWindowRect(window, &area);
        SaveScreenArea(area, folder_ + file);
        return file;
    }

private:
    std::string folder_;
    int count_ = 0;
};

// A few words of a box text as a file name: "die-datei-c-programme".
std::string Slug(const std::string& text) {
    std::string slug;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) && byte < 0x80) {
            slug += static_cast<char>(std::tolower(byte));
        } else if (!slug.empty() && slug.back() != '-') {
            slug += '-';
        }
        if (slug.size() >= 24) {
            break;
        }
    }
    while (!slug.empty() && slug.back() == '-') {
        slug.pop_back();
    }
    return slug.empty() ? "box" : slug;
}

// --- Processes and their boxes -----------------------------------------------------

// The control `id` anywhere inside `window`, once it is there.
HWND WaitControl(HWND window, int id) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            try {
                found = Item(window, id);
            } catch (const DriverError&) {
                return false;
            }
            return true;
        },
        "control " + std::to_string(id) + " in \"" + Text(window) + "\"");
    return found;
}

bool Ended(HANDLE process) {
    return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

// The box the program waits on, or null once it has ended. `after` says what came
// before, for the message when neither happens.
HWND NextBoxOrEnd(DWORD id, HANDLE process, const std::string& after) {
    const auto timeout = Stretched(kBoxTimeout);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Ended(process)) {
            return nullptr;
        }
        for (HWND hwnd : VisibleWindowsOf(id)) {
            if (ClassOf(hwnd) == "#32770" && IsWindowEnabled(hwnd)) {
                return hwnd;
            }
        }
        std::this_thread::sleep_for(20ms);
    }
    std::string shown;
    for (HWND hwnd : VisibleWindowsOf(id)) {
        shown += (shown.empty() ? "\"" : ", \"") + Text(hwnd) + "\"";
    }
    throw DriverError("Install.exe showed no box and did not end within " +
                      std::to_string(timeout.count() / 1000) + " s after " + after +
                      "; its visible windows: " + (shown.empty() ? "none" : shown));
}

// Answers every box until the program ends: Yes where it asks, OK elsewhere.
// Returns their texts, in order.
std::vector<std::string> AnswerBoxesUntilEnd(DWORD id, HANDLE process, Shots& shots,
                                             std::string after) {
    std::vector<std::string> texts;
    int count = 0;
    while (HWND box = NextBoxOrEnd(id, process, after)) {
        HWND textControl = GetDlgItem(box, ids::kBoxText);
        const std::string text = textControl != nullptr ? Text(textControl) : Text(box);
        const std::string shot = shots.Take(box, "box-" + Slug(text));
        const bool asks = GetDlgItem(box, IDYES) != nullptr;
        Say("  box " + std::to_string(++count) + " \"" + Text(box) + "\" (" + shot +
            "), answered " + (asks ? "Yes" : "OK") + ":");
        SayIndented(text);
        Answer(box, asks ? IDYES : IDOK);
        after = "the box \"" + text.substr(0, 40) + "\"";
        texts.push_back(text);
    }
    return texts;
}

// A running process of this name, other than `except`; 0 when there is none.

// --- What the walk left behind -----------------------------------------------------

// A text value as it is, a number in decimal.
std::optional<std::string> RegistryText(HKEY root, std::string_view key, const char* name,
                                        REGSAM view = 0) {
    UniqueKey opened;
    if (RegOpenKeyExA(root, std::string(key).c_str(), 0, KEY_QUERY_VALUE | view, opened.put()) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    char value[1024] = {};
    DWORD size = sizeof(value) - 1;
    DWORD type = 0;
    if (RegQueryValueExA(opened.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value),
                         &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD number = 0;
        std::memcpy(&number, value, sizeof number);
        return std::to_string(number);
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        return std::nullopt;
    }
    return std::string(value, size > 0 && value[size - 1] == '\0' ? size - 1 : size);
}

// The program keeps its uninstall entry in the 32-bit view, whatever it was built as.
std::optional<std::string> EntryValue(const char* name) {
    return RegistryText(HKEY_LOCAL_MACHINE, expected::kEntryKey, name, KEY_WOW64_32KEY);
}

bool EntryExists() {
    UniqueKey opened;
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, std::string(expected::kEntryKey).c_str(), 0,
                         KEY_QUERY_VALUE | KEY_WOW64_32KEY, opened.put()) == ERROR_SUCCESS;
}

std::string ShellFolder(const char* name) {
    return AsFolder(RegistryText(HKEY_CURRENT_USER, expected::kShellFolders, name).value_or("?"));
}

std::string WindowsFolder() {
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return AsFolder(folder);
}

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Every file below `folder` (ending in a backslash), with its path below it.
void ListFiles(const std::string& folder, const std::string& below,
               std::vector<std::pair<std::string, DWORD>>& files) {
    WIN32_FIND_DATAA found{};
    UniqueFind find(FindFirstFileA((folder + below + "*").c_str(), &found));
    if (!find) {
        return;
    }
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") {
            continue;
        }
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            ListFiles(folder, below + name + "\\", files);
        } else {
            files.emplace_back(below + name, found.nFileSizeLow);
        }
    } while (FindNextFileA(find.get(), &found));
}

// Where a shortcut points, loaded back through the shell-link object.
std::string LinkTarget(const std::string& file) {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link)))) {
        return "(no shell-link object)";
    }
    std::string target = "(unreadable)";
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
        std::wstring wide(MAX_PATH, L'\0');
        wide.resize(MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, wide.data(), MAX_PATH));
        char path[MAX_PATH] = {};
        if (SUCCEEDED(persist->Load(wide.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0))) {
            target = path;
        }
        persist->Release();
    }
    link->Release();
    return target;
}

void ReportFolder(const std::string& title, const std::string& folder) {
    if (GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
        Say("  " + title + " " + folder + ": gone");
        return;
    }
    std::vector<std::pair<std::string, DWORD>> files;
    ListFiles(folder, "", files);
    Say("  " + title + " " + folder + ": " + std::to_string(files.size()) + " file(s)");
    for (const auto& [name, size] : files) {
        Say("      " + name + "  (" + std::to_string(size) + " bytes)");
    }
}

void ReportLinks(const std::string& folder) {
    std::vector<std::pair<std::string, DWORD>> files;
    ListFiles(folder, "", files);
    int links = 0;
    for (const auto& entry : files) {
        const std::string& name = entry.first;
        if (name.size() > 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".lnk") == 0) {
            Say("      " + folder + name + " -> " + LinkTarget(folder + name));
            ++links;
        }
    }
    if (links == 0) {
        Say("      none in " + folder);
    }
}

// Where the program was told the desktop and the start menu are, read before it
// starts: Wine's shell resets some of the registry values once it resolves them.
struct ShellPlaces {
    std::string desktop = ShellFolder("Desktop");
    std::string programs = ShellFolder("Programs");
};

// The deletions recorded for the next restart inside `folder`, in order.
std::vector<std::string> RestartRecordsIn(const std::string& folder) {
    std::vector<std::string> records;
    for (const auto& [source, destination] : testing::PendingOperations()) {
        const std::string path = testing::WithoutNtPrefix(source);
        if (destination.empty() &&
            lstrcmpiA(path.substr(0, folder.size()).c_str(), folder.c_str()) == 0) {
            records.push_back(path);
        }
    }
    return records;
}

// What the uninstall recorded for the next restart: records are appended, so those it
// found (an earlier walk's, in the demo's prefix) come first and are not its.
void ReportRestartRecords(const std::string& folder, const std::vector<std::string>& before) {
    const std::vector<std::string> after = RestartRecordsIn(folder);
    for (std::size_t i = before.size(); i < after.size(); ++i) {
        const std::string& path = after[i];
        if (i == before.size()) {
            Say("  deleted at the next restart:");
        }
        const bool there = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
        Say("      " + path + (there ? "" : "  (gone already)"));
    }
}

void Report(const std::string& target, const ShellPlaces& places) {
    ReportFolder("install folder", target);
    if (EntryExists()) {
        Say("  registry entry HKLM\\" + std::string(expected::kEntryKey) + " (32-bit view):");
        for (const char* name :
             {"DisplayName", "UninstallString", "Pfad", "DisplayVersion", "InstallLocation",
              "EstimatedSize", "InstallDate", "NoModify", "NoRepair", "DisplayIcon", "Publisher"}) {
            Say("      " + std::string(name) + " = " + EntryValue(name).value_or("(missing)"));
        }
    } else {
        Say("  registry entry HKLM\\" + std::string(expected::kEntryKey) + ": gone");
    }
    Say("  shortcuts:");
    ReportLinks(places.desktop);
    ReportLinks(places.programs + "Zandorik\\");
    const std::string batch = WindowsFolder() + "Zandorik_Uninstall.bat";
    Say("  " + batch + ": " + (FileExists(batch) ? "present" : "gone"));
}

// What a failed scratch run may leave where other tests would find it.
void RemoveLeftovers() {
    RegDeleteKeyExA(HKEY_LOCAL_MACHINE, std::string(expected::kEntryKey).c_str(), KEY_WOW64_32KEY,
                    0);
    DeleteFileA((WindowsFolder() + "Zandorik_Uninstall.bat").c_str());
}

// --- The walk ----------------------------------------------------------------------

BOOL CALLBACK CollectOfProcess(HWND window, LPARAM data) {
    auto& [id, windows] = *reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == id) {
        windows.push_back(window);
    }
    return TRUE;
}

// The process's top-level windows, hidden ones too (a tip window hides until it shows).
std::vector<HWND> TopLevelWindowsOf(DWORD id) {
    std::pair<DWORD, std::vector<HWND>> found{id, {}};
    EnumWindows(&CollectOfProcess, reinterpret_cast<LPARAM>(&found));
    return found.second;
}

// Moves the real mouse onto `control` and waits until the program made its tip window
// (from the common controls, which it loads for that).
void RestMouseOn(const Program& program, HWND control) {
    RECT area{};
    GetWindowRect(control, &area);
    MoveMouse(POINT{area.left + 10, area.top + 5});
    MoveMouse(POINT{area.left + 12, area.top + 6});
    WaitUntil(
        [&] {
            const std::vector<HWND> all = TopLevelWindowsOf(program.Id());
            return std::any_of(all.begin(), all.end(),
                               [](HWND window) { return ClassOf(window) == "tooltips_class32"; });
        },
        "the tip window of the main window");
}

// Every file of `from` (no subfolders: a package is flat) copied into `to`.
void CopyFiles(const std::string& from, const std::string& to) {
    MakeFolders(to);
    WIN32_FIND_DATAA found{};
    UniqueFind find(FindFirstFileA((from + "*").c_str(), &found));
    if (!find) {
        throw DriverError("cannot list " + from);
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            !CopyFileA((from + found.cFileName).c_str(), (to + found.cFileName).c_str(), FALSE)) {
            throw DriverError("cannot copy " + from + found.cFileName + " to " + to);
        }
    } while (FindNextFileA(find.get(), &found));
}

// The package laid out anew in `folder` with the planted DLLs beside Install.exe, and
// Install.exe told to prefer them to the system's while `overrides` live.
void PlantDlls(Options& options, const std::string& folder,
               std::vector<std::unique_ptr<DllOverride>>& overrides) {
    for (const char* early : platform::win32::kPreloadedDlls) {
        if (std::none_of(
                options.planted.begin(), options.planted.end(), [&](const std::string& dll) {
                    return lstrcmpiA(dll.substr(dll.find_last_of('\\') + 1).c_str(), early) == 0;
                })) {
            throw DriverError(std::string("no stand-in planted for ") + early);
        }
    }
    CopyFiles(options.package, folder);
    for (const std::string& dll : options.planted) {
        const std::string name = dll.substr(dll.find_last_of('\\') + 1);
        if (!CopyFileA(dll.c_str(), (folder + name).c_str(), FALSE)) {
            throw DriverError("cannot plant " + dll);
        }
        overrides.push_back(std::make_unique<DllOverride>(
            "Install.exe", name.substr(0, name.find_last_of('.')), "native,builtin"));
        Say("== Planted " + name + " beside Install.exe");
    }
    options.package = folder;
}

// The markers the planted DLLs left in `folder`.
std::vector<std::string> PlantedMarkers(const std::string& folder) {
    std::vector<std::string> markers;
    WIN32_FIND_DATAA found{};
    UniqueFind find(FindFirstFileA((folder + "*.loaded").c_str(), &found));
    if (find) {
        do {
            markers.push_back(folder + found.cFileName);
        } while (FindNextFileA(find.get(), &found));
    }
    return markers;
}

void Install(const Options& options, Shots& shots) {
    Say("== Install from " + options.package);
    Program program(options.package + "Install.exe", {}, options.package);

    HWND first = nullptr;
    WaitUntil(
        [&] {
            for (HWND hwnd : program.Windows()) {
                const std::string caption = Text(hwnd);
                if (caption == kLicenceCaption || caption == kMainCaption) {
                    first = hwnd;
                    return true;
                }
            }
            return Ended(program.Process());
        },
        "the licence or the main window of Install.exe");
    if (first == nullptr) {
        throw DriverError("Install.exe ended before it showed a window");
    }
    if (Text(first) == kLicenceCaption) {
        Say("  licence window (" + shots.Take(first, "licence") + "), pressed Agree");
        Press(WaitControl(first, ids::kLicenceAgree));
        WaitGone(first);
    } else {
        Say("  no licence window");
    }

    HWND main = program.WaitWindow(kMainCaption);
    Say("  main window (" + shots.Take(main, "main") + ")");
    if (!options.planted.empty()) {
        RestMouseOn(program, Item(main, ids::kPathEdit));
        Say("  the mouse rested on the path box: its tip is made");
        HWND quickLaunch = Item(main, ids::kQuickLaunchBox);
        Press(quickLaunch);
        WaitUntil([&] { return IsChecked(quickLaunch); }, "the quick-launch box to be ticked");
        Say("  ticked the quick-launch shortcut");
    }

    Press(Item(main, ids::kSearchButton));
    HWND chooser = program.WaitWindow(kChooserCaption);
    Say("  folder chooser (" + shots.Take(chooser, "chooser") + "), closed with its close button");
    PressCloseButton(chooser);
    WaitGone(chooser);

    Type(Item(main, ids::kPathEdit), options.target);
    Say("  typed " + options.target + " (" + shots.Take(main, "main-path") +
        "), pressed the install button");
    Press(Item(main, ids::kInstallButton));

    AnswerBoxesUntilEnd(program.Id(), program.Process(), shots, "pressing the install button");
    Say("  Install.exe ended with exit code " + std::to_string(program.WaitExit()));
}

// Runs the uninstall command the way the system does and answers the boxes of the
// Install.exe it starts.
void Uninstall(Shots& shots) {
    const auto command = EntryValue("UninstallString");
    if (!command) {
        throw DriverError("the install wrote no UninstallString to HKLM\\" +
                          std::string(expected::kEntryKey));
    }
    Say("== Uninstall: cmd /c \"" + *command + "\"");
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    const std::string cmd = std::string(system) + "\\cmd.exe";
    std::string commandLine = "cmd.exe /c \"" + *command + "\"";

    // The batch file's own messages go where ours go.
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    const PROCESS_INFORMATION started = StartProcess(cmd.c_str(), commandLine, true, startup,
                                                     nullptr, std::source_location::current());
    UniqueKernelHandle batch(started.hProcess);
    UniqueKernelHandle batchThread(started.hThread);

    DWORD id = 0;
    WaitUntil(
        [&] {
            id = FindProcess("Install.exe", started.dwProcessId);
            return id != 0 || Ended(batch.get());
        },
        "the uninstall command to start Install.exe", kBoxTimeout);
    if (id == 0) {
        DWORD code = 0;
        GetExitCodeProcess(batch.get(), &code);
        throw DriverError("the uninstall command ended (exit code " + std::to_string(code) +
                          ") without starting Install.exe");
    }
    UniqueKernelHandle uninstaller(OpenProcess(
        SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, id));
    if (!uninstaller) {
        throw DriverError("cannot watch the uninstalling Install.exe (process " +
                          std::to_string(id) + ")");
    }
    std::vector<std::string> boxes;
    try {
        boxes = AnswerBoxesUntilEnd(id, uninstaller.get(), shots, "its start with -uninstall");
    } catch (const DriverError&) {
        // What it shows instead is worth a look; then it is ended, so that the batch
        // file goes on and the walk can show what is left.
        for (HWND window : VisibleWindowsOf(id)) {
            Say("  instead: \"" + Text(window) + "\" (" + shots.Take(window, "uninstall-instead") +
                ")");
        }
        TerminateProcess(uninstaller.get(), 99);
        WaitForSingleObject(batch.get(), StretchedMs(kBoxTimeout));
        throw;
    }
    WaitUntil([&] { return Ended(batch.get()); }, "the uninstall command to end", kBoxTimeout);
    DWORD code = 0;
    GetExitCodeProcess(batch.get(), &code);
    Say("  the uninstall command ended with exit code " + std::to_string(code));
    // Nothing of the user's is left after a fresh install: any other box is false.
    if (boxes != std::vector<std::string>{expected::kUninstallFarewell}) {
        throw DriverError("the uninstall showed " + std::to_string(boxes.size()) +
                          " box(es), not its farewell alone");
    }
}

// Returns the exit code.
int Walk(const Options& options) {
    Shots shots(options.shots);
    const ShellPlaces places;
    std::optional<std::string> failure;
    std::vector<std::string> recordedBefore;
    try {
        Install(options, shots);
        Say("== After the install");
        Report(AsFolder(options.target), places);
        recordedBefore = RestartRecordsIn(AsFolder(options.target));
        Uninstall(shots);
    } catch (const DriverError& error) {
        failure = error.what();
        Say("!! " + *failure);
    }
    Say("== After the uninstall");
    Report(AsFolder(options.target), places);
    ReportRestartRecords(AsFolder(options.target), recordedBefore);
    if (!failure && EntryExists()) {
        failure = "the uninstall left the registry entry HKLM\\" + std::string(expected::kEntryKey);
    }
    if (!options.planted.empty()) {
        for (const std::string& marker : PlantedMarkers(options.package)) {
            failure = "a planted DLL was loaded: " + marker;
            Say("!! " + *failure);
        }
        if (!failure) {
            Say("== No planted DLL was loaded");
        }
    }
    if (failure) {
        std::fprintf(stderr, "install_tour: %s\n", Utf8(*failure).c_str());
        return 1;
    }
    Say("== The walk completed; screenshots in " + options.shots);
    return 0;
}

std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--install-to" && i + 1 < argc) {
            options.target = WindowsPath(argv[++i]);
        } else if (argument == "--scratch") {
            options.scratch = true;
        } else if (argument == "--planted" && i + 1 < argc) {
            options.planted.push_back(WindowsPath(argv[++i]));
        } else if (argument.rfind("--", 0) == 0) {
            return std::nullopt;
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 2 || (!options.planted.empty() && !options.scratch)) {
        return std::nullopt;
    }
    options.package = AsFolder(WindowsPath(positional[0]));
    options.shots = AsFolder(WindowsPath(positional[1]));
    return options;
}

} // namespace
} // namespace installer::e2e

int main(int argc, char** argv) {
    using namespace installer::e2e;
    auto options = ParseArguments(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: install_tour PACKAGE_FOLDER SHOTS_FOLDER "
                             "[--install-to PATH] [--scratch] [--planted DLL]...\n");
        return 2;
    }
    if (FAILED(CoInitialize(nullptr))) {
        std::fprintf(stderr, "install_tour: COM cannot be started\n");
        return 1;
    }
    int code = 1;
    try {
        if (options->scratch) {
            ScratchFolder scratch("install_tour");
            if (options->target.empty()) {
                options->target = scratch.Path() + "Zandorik";
            }
            RedirectedShellFolders shellFolders(scratch.Path());
            std::vector<std::unique_ptr<DllOverride>> overrides;
            if (!options->planted.empty()) {
                PlantDlls(*options, scratch.Path() + "package\\", overrides);
            }
            code = Walk(*options);
            RemoveLeftovers();
            // A restart of the shared prefix must find nothing of the walk's.
            const std::string folder = scratch.Path();
            installer::testing::ForgetRestartRecords([&](const std::string& path) {
                return lstrcmpiA(path.substr(0, folder.size()).c_str(), folder.c_str()) == 0;
            });
        } else {
            if (options->target.empty()) {
                options->target = kDefaultTarget;
            }
            code = Walk(*options);
        }
    } catch (const DriverError& error) {
        std::fprintf(stderr, "install_tour: %s\n", error.what());
    }
    CoUninitialize();
    return code;
}

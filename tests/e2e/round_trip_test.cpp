// The sample package installed from the window and removed again through the batch
// file the registry entry names, as the system's list of installed software does;
// that list (Wine's own) reads the entry in between.

#include "tests/e2e/package.h"
#include "tests/support/expected.h"
#include "ui/control_ids.h"
#include "ui/toolkit/box_ids.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace installer::e2e {
namespace {

namespace ids = ui::ids;
using Root = platform::RegistryRoot;

// An entry's icon value as the shell reads it: the file and the icon's index in it.
struct IconLocation {
    std::string file;
    int index = -1;
};

IconLocation ParseIcon(const std::optional<std::string>& value) {
    if (!value || value->size() >= MAX_PATH) {
        return {};
    }
    char buffer[MAX_PATH] = {};
    value->copy(buffer, sizeof buffer - 1);
    const int index = PathParseIconLocationA(buffer);
    return {buffer, index};
}

// What a console program writes to its standard output, through a file.
std::string OutputOf(const std::string& commandLine, const std::string& scratch) {
    const std::string file = scratch + "output.txt";
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    {
        platform::win32::UniqueFile output(CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                                       &inherit, CREATE_ALWAYS,
                                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = output.get();
        startup.hStdError = output.get();
        const PROCESS_INFORMATION started = StartProcess(nullptr, commandLine, true, startup,
                                                         nullptr, std::source_location::current());
        const platform::win32::UniqueKernelHandle process(started.hProcess);
        const platform::win32::UniqueKernelHandle thread(started.hThread);
        WaitForSingleObject(process.get(), StretchedMs(30s));
    }
    std::string text;
    if (FILE* read = std::fopen(file.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, read)) > 0;) {
            text.append(buffer, got);
        }
        std::fclose(read);
    }
    DeleteFileA(file.c_str());
    return text;
}

// The sizes of the package's files, in KiB rounded up: what the entry estimates.
std::uint32_t PackageKiB(const std::string& folder) {
    std::uint64_t bytes = 0;
    for (const char* name :
         {"Zandorik.exe", "Liesmich.txt", "Install.ini", "Install.exe", "Zandorik_Uninstall.bat"}) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (GetFileAttributesExA((folder + name).c_str(), GetFileExInfoStandard, &data)) {
            bytes += (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
        }
    }
    return static_cast<std::uint32_t>((bytes + 1023) / 1024);
}

// Today in the entry's spelling, "YYYYMMDD".
std::string Today() {
    SYSTEMTIME today{};
    GetLocalTime(&today);
    char date[16];
    std::snprintf(date, sizeof date, "%04u%02u%02u", today.wYear, today.wMonth, today.wDay);
    return date;
}

TEST(RoundTrip, TheSamplePackageGoesAndLeavesOnlyWhatTheUserAdded) {
    auto world = testing::MakeWorld(CurrentTestName());
    const std::string scratch = world->Scratch();
    const std::string batch = world->WindowsFolder() + "\\Zandorik_Uninstall.bat";
    DeleteFileA(batch.c_str());
    // The package's own files replace the test package's stand-ins.
    Package package(*world, "");
    package.TakeFilesOf(SAMPLE_PACKAGE_DIR);
    const std::string target = scratch + "Zandorik\\";

    auto program = package.StartAgreed();
    HWND main = program->WaitWindow(kMainCaption);
    Type(Item(main, ids::kPathEdit), target.substr(0, target.size() - 1));
    // The install writes the day it runs on: the one before it or, across midnight,
    // the one after.
    const std::string dayBefore = Today();
    Press(Item(main, ids::kInstallButton));
    AnswerBoxes(*program,
                {"FileLink", "FileLink", "FileLink", testing::expected::kInstallFarewell});
    const std::string dayAfter = Today();
    EXPECT_EQ(program->WaitExit(), 0u);
    for (const char* name : {"Zandorik.exe", "Liesmich.txt", "Install.ini", "Install.exe"}) {
        EXPECT_TRUE(world->FileContent(target + name)) << name;
    }
    EXPECT_TRUE(world->LinkAt(package.Desktop() + "Zandorik.lnk"));
    EXPECT_TRUE(world->LinkAt(package.Programs() + "Zandorik\\Liesmich.lnk"));
    world->PutFile(target + "Notizen.txt", "meine Notizen");

    // What the list of installed programs shows, read back as Windows reads it (in the
    // view of 32-bit programs), and Wine's own list finding the entry.
    const auto entry = [&](const char* name) {
        return world->RegistryString(Root::LocalMachine, testing::expected::kEntryKey, name);
    };
    const auto number = [&](const char* name) {
        return world->RegistryDword(Root::LocalMachine, testing::expected::kEntryKey, name);
    };
    EXPECT_EQ(entry("DisplayVersion"), "Version 2001");
    EXPECT_EQ(entry("InstallLocation"), target);
    EXPECT_EQ(number("EstimatedSize"), PackageKiB(package.Folder()));
    const auto installDate = entry("InstallDate");
    EXPECT_TRUE(installDate == dayBefore || installDate == dayAfter)
        << installDate.value_or("<missing>") << ", ran on " << dayBefore;
    EXPECT_EQ(number("NoModify"), 1u);
    EXPECT_EQ(number("NoRepair"), 1u);
    const IconLocation icon = ParseIcon(entry("DisplayIcon"));
    EXPECT_EQ(icon.file, target + "Zandorik.exe");
    EXPECT_EQ(icon.index, 0);
    EXPECT_TRUE(world->FileContent(icon.file));
    EXPECT_EQ(entry("Publisher"), "Zandorik Software");
    const std::string listed =
        OutputOf(world->WindowsFolder() + "\\system32\\uninstaller.exe --list", scratch);
    // Some uninstallers (Wine 10's) write their list to the standard output of the Wine
    // process itself, not to the output handle they were started with
    // (STARTF_USESTDHANDLES), which Windows and Wine 8 give the program: an empty list
    // cannot be judged, and the test says it skipped that check once the rest has run.
    const bool listRead = !listed.empty();
    if (listRead) {
        EXPECT_NE(listed.find("Zandorik|||Zandorik 2001"), std::string::npos) << listed;
    }

    const auto command =
        world->RegistryString(Root::LocalMachine, testing::expected::kEntryKey, "UninstallString");
    ASSERT_EQ(command, batch);
    Program cmd(world->WindowsFolder() + "\\system32\\cmd.exe", {"/c", *command}, "");
    DWORD id = 0;
    WaitUntil([&] { return (id = FindProcess("Install.exe", cmd.Id())) != 0; },
              "the batch file to start Install.exe");
    Program uninstaller(id);
    // The running program and the user's notes keep the folder.
    AnswerBoxes(uninstaller,
                {testing::expected::FolderKept(target), testing::expected::kUninstallFarewell});
    EXPECT_EQ(cmd.WaitExit(), 0u);

    EXPECT_FALSE(world->RegistryKeyExists(Root::LocalMachine, testing::expected::kEntryKey));
    for (const char* name : {"Zandorik.exe", "Liesmich.txt", "Install.ini", "Install.exe"}) {
        EXPECT_FALSE(world->FileContent(target + name)) << name;
    }
    EXPECT_EQ(world->FileContent(target + "Notizen.txt"), "meine Notizen");
    EXPECT_FALSE(world->FileContent(package.Desktop() + "Zandorik.lnk"));
    EXPECT_FALSE(world->StoredName(package.Programs() + "Zandorik"));
    EXPECT_FALSE(world->FileContent(batch));
    DeleteFileA(batch.c_str());
    if (!listRead) {
        GTEST_SKIP() << "the system's uninstaller --list wrote nothing to the output handle it "
                        "was given: its list of installed programs was not checked";
    }
}

// Every value of the uninstall entry as Windows holds it (32-bit view): a text as
// its bytes, a number as "dword:N".
std::map<std::string, std::string> EntryValues() {
    std::map<std::string, std::string> values;
    platform::win32::UniqueKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, std::string(testing::expected::kEntryKey).c_str(), 0,
                      KEY_QUERY_VALUE | KEY_WOW64_32KEY, key.put()) != ERROR_SUCCESS) {
        return values;
    }
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameLength = sizeof name;
        BYTE data[2048];
        DWORD size = sizeof data;
        DWORD type = 0;
        if (RegEnumValueA(key.get(), index, name, &nameLength, nullptr, &type, data, &size) !=
            ERROR_SUCCESS) {
            break;
        }
        if (type == REG_DWORD && size == sizeof(DWORD)) {
            DWORD number = 0;
            std::memcpy(&number, data, sizeof number);
            values[name] = "dword:" + std::to_string(number);
        } else {
            const std::string text(reinterpret_cast<const char*>(data), size);
            values[name] = text.substr(0, text.find('\0'));
        }
    }
    return values;
}

// Installing twice, the second time elsewhere and from a manifest without icon and
// publisher: afterwards the entry holds exactly the second installation's values. The
// entry is not deleted in between, as on a user's machine.
TEST(RoundTrip, ASecondInstallationLeavesNothingOfTheFirstInTheEntry) {
    auto world = testing::MakeWorld(CurrentTestName());
    const std::string scratch = world->Scratch();
    const std::string files = "[Installationsdateien]\r\n"
                              "a=Tool.exe\r\n"
                              "[ShortCuts]\r\n"
                              "aa=Tool.exe\r\nab=Tool\r\nac=\r\nad={desktop}\r\n";
    Package package(*world, "[Produktinformationen]\r\nVersion=Version 1\r\nSymbol=Tool.exe\r\n"
                            "Hersteller=Tavik\r\n" +
                                files);
    world->PutFile(package.Folder() + "Tool.exe", "Werkzeug");
    const auto install = [&](const std::string& target) {
        auto program = package.StartAgreed();
        HWND main = program->WaitWindow(kMainCaption);
        Type(Item(main, ids::kPathEdit), target);
        Press(Item(main, ids::kInstallButton));
        AnswerBoxes(*program, {"FileLink", testing::expected::kInstallFarewell});
        EXPECT_EQ(program->WaitExit(), 0u);
    };
    // A comma in the first folder's name: the index stays after the last comma. Wine's
    // shell splits the value at its first comma, so its own parse cannot judge this
    // case: the value is split at the last one here, and the file must be there.
    const std::string first = scratch + "Erste, alte\\";
    install(first);
    const std::string value = EntryValues()["DisplayIcon"];
    const std::size_t comma = value.rfind(',');
    ASSERT_NE(comma, std::string::npos) << value;
    EXPECT_EQ(value.substr(0, comma), first + "Tool.exe");
    EXPECT_EQ(value.substr(comma + 1), "0");
    EXPECT_TRUE(world->FileContent(value.substr(0, comma)));
    EXPECT_EQ(EntryValues()["Publisher"], "Tavik");

    world->PutFile(package.Folder() + "Install.ini", files);
    const std::string second = scratch + "Zweite\\";
    const std::string dayBefore = Today();
    install(second);
    const std::string dayAfter = Today();

    std::map<std::string, std::string> values = EntryValues();
    // Read on the day of the install, whichever side of midnight it was.
    if (values["InstallDate"] == dayBefore) {
        values["InstallDate"] = dayAfter;
    }
    const std::map<std::string, std::string> expected = {
        {"DisplayName", "Zandorik 2001"},
        {"UninstallString", world->WindowsFolder() + "\\Zandorik_Uninstall.bat"},
        {"Pfad", second},
        {"DisplayVersion", "Free Version 2001"},
        {"InstallLocation", second},
        {"EstimatedSize", "dword:1"}, // "Werkzeug": 8 bytes, rounded up
        {"InstallDate", dayAfter},
        {"NoModify", "dword:1"},
        {"NoRepair", "dword:1"},
    };
    EXPECT_EQ(values, expected);
}

} // namespace
} // namespace installer::e2e

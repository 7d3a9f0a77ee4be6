// The sample package installed from the window and removed again through the batch
// file the registry entry names, as the system's list of installed software does;
// that list (Wine's own) reads the entry in between.

#include "tests/e2e/package.h"
#include "tests/support/expected.h"
#include "ui/control_ids.h"
#include "ui/toolkit/box_ids.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace installer::e2e {
namespace {

namespace ids = ui::ids;
using Root = platform::RegistryRoot;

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
        PROCESS_INFORMATION started{};
        std::string line = commandLine;
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                            &startup, &started)) {
            throw DriverError("cannot start " + commandLine);
        }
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
    Press(Item(main, ids::kInstallButton));
    AnswerBoxes(*program,
                {"FileLink", "FileLink", "FileLink", testing::expected::kInstallFarewell});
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
    SYSTEMTIME today{};
    GetLocalTime(&today);
    char date[16];
    std::snprintf(date, sizeof date, "%04u%02u%02u", today.wYear, today.wMonth, today.wDay);
    EXPECT_EQ(entry("DisplayVersion"), "Version 2001");
    EXPECT_EQ(entry("InstallLocation"), target);
    EXPECT_EQ(number("EstimatedSize"), PackageKiB(package.Folder()));
    EXPECT_EQ(entry("InstallDate"), date);
    EXPECT_EQ(number("NoModify"), 1u);
    EXPECT_EQ(number("NoRepair"), 1u);
    EXPECT_EQ(entry("DisplayIcon"), target + "Zandorik.exe");
    EXPECT_EQ(entry("Publisher"), "Zandorik Software");
    const std::string listed =
        OutputOf(world->WindowsFolder() + "\\system32\\uninstaller.exe --list", scratch);
    EXPECT_NE(listed.find("Zandorik|||Zandorik 2001"), std::string::npos) << listed;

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
}

} // namespace
} // namespace installer::e2e

// What only the real Win32 layer can show: the shell link object refused to a thread
// outside any COM apartment, the registry view the accessor works in, the access
// list a protected folder is made with, and what a digesting copy keeps of its source
// next to what CopyFileA keeps.

#include "common/error.h"
#include "common/texts.h"
#include "platform/win32/folder_security.h"
#include "platform/win32/library.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_system.h"
#include "tests/support/expected.h"
#include "tests/support/folder_rights.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

namespace installer::testing {
namespace {

TEST(Win32Layer, ShellLinkCreationRaisesOutsideACOMApartment) {
    platform::win32::Win32System system;
    std::optional<std::string> raised;
    bool created = false;
    // A fresh thread has not joined COM, so the object cannot be had there.
    std::thread([&] {
        try {
            created = system.CreateShellLink() != nullptr;
        } catch (const Error& error) {
            raised = error.Text();
        }
    }).join();
    EXPECT_FALSE(created);
    EXPECT_EQ(raised, std::string(expected::kShellLinkUnavailable));
    // On the test thread, which has joined, it works.
    EXPECT_NE(system.CreateShellLink(), nullptr);
}

// A DLL loaded on first use: its functions work when called through the pointer, and
// what is missing raises a German error that names it. (The pointer's type, calling
// convention included, is the caller's declaration: nothing here could catch a wrong
// one.)
TEST(Win32Layer, LibrariesLoadedOnFirstUseGiveTheirFunctionsOrSayWhatIsMissing) {
    const platform::win32::Library kernel("kernel32.dll");
    const auto mulDiv = kernel.Get<decltype(&::MulDiv)>("MulDiv");
    EXPECT_EQ(mulDiv(7, 6, 3), 14);
    EXPECT_EQ(mulDiv(-5, 3, 2), -8); // rounded away from zero

    const auto raised = [](const auto& act) -> std::string {
        try {
            act();
        } catch (const Error& error) {
            return error.Text();
        }
        return "<none>";
    };
    EXPECT_EQ(raised([&] { kernel.Get<decltype(&::MulDiv)>("KeineSolcheFunktion"); }),
              "Die Funktion KeineSolcheFunktion fehlt in der Systembibliothek kernel32.dll");
    EXPECT_EQ(raised([] { platform::win32::Library missing("keine_solche.dll"); }),
              "Die Systembibliothek keine_solche.dll konnte nicht geladen werden");
}

// A DLL that cannot be loaded gives null on every request, and its failure keeps the
// text the user is told; one that loads is loaded once and kept.
TEST(Win32Layer, SystemLibrariesGiveNullForADllThatCannotBeLoaded) {
    platform::win32::SystemLibraries libraries;
    EXPECT_EQ(libraries.Failure("keine_solche.dll"), nullptr);
    EXPECT_EQ(libraries.Get("keine_solche.dll"), nullptr);
    EXPECT_EQ(libraries.Get("keine_solche.dll"), nullptr);
    ASSERT_NE(libraries.Failure("keine_solche.dll"), nullptr);
    EXPECT_EQ(libraries.Failure("keine_solche.dll")->Text(),
              "Die Systembibliothek keine_solche.dll konnte nicht geladen werden");
    const platform::win32::Library* shell = libraries.Get("shell32.dll");
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(libraries.Get("shell32.dll"), shell);
    EXPECT_EQ(libraries.Failure("shell32.dll"), nullptr);
}

// Wine keeps no access list of a file or folder, so what a protected folder is made
// with is checked as built: no owner (the creator's default stays), the list
// protected from the folder above, and exactly three entries, each taken over by files
// and folders below.
TEST(Win32Layer, ProtectedFoldersAreMadeWithTheirOwnAccessList) {
    const platform::win32::UniqueLocalMemory descriptor =
        platform::win32::ProtectedFolderDescriptor();
    ASSERT_TRUE(descriptor);
    const PSECURITY_DESCRIPTOR made = descriptor.get();
    ASSERT_TRUE(IsValidSecurityDescriptor(made));

    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(made, &control, &revision));
    EXPECT_TRUE(control & SE_DACL_PROTECTED);
    EXPECT_TRUE(control & SE_DACL_PRESENT);
    PSID owner = nullptr;
    PSID group = nullptr;
    BOOL defaulted = FALSE;
    ASSERT_TRUE(GetSecurityDescriptorOwner(made, &owner, &defaulted));
    ASSERT_TRUE(GetSecurityDescriptorGroup(made, &group, &defaulted));
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(group, nullptr);

    BOOL present = FALSE;
    PACL list = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(made, &present, &list, &defaulted));
    ASSERT_TRUE(present);
    ASSERT_NE(list, nullptr); // a null list would let everyone do anything
    const struct {
        WELL_KNOWN_SID_TYPE who;
        ACCESS_MASK rights;
    } expected[] = {
        {WinLocalSystemSid, FILE_ALL_ACCESS},
        {WinBuiltinAdministratorsSid, FILE_ALL_ACCESS},
        {WinBuiltinUsersSid, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE},
    };
    ACL_SIZE_INFORMATION size{};
    ASSERT_TRUE(GetAclInformation(list, &size, sizeof size, AclSizeInformation));
    ASSERT_EQ(size.AceCount, std::size(expected));
    for (DWORD i = 0; i < size.AceCount; ++i) {
        SCOPED_TRACE(i);
        void* entry = nullptr;
        ASSERT_TRUE(GetAce(list, i, &entry));
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(allowed->Header.AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
        EXPECT_EQ(allowed->Mask, expected[i].rights);
        BYTE sid[SECURITY_MAX_SID_SIZE];
        DWORD sidSize = sizeof sid;
        ASSERT_TRUE(CreateWellKnownSid(expected[i].who, nullptr, sid, &sidSize));
        EXPECT_TRUE(EqualSid(const_cast<DWORD*>(&allowed->SidStart), sid));
    }
}

// Wine (8 and 10 alike) keeps no access list, whatever a folder was made or later set
// with; what it shows (tests/support/folder_rights.h) is that the list reaches the
// system when the folder is made.
TEST(Win32Layer, ProtectedFoldersGiveEveryoneNothing) {
    auto world = MakeWorld(CurrentTestName());
    const std::string own = world->Scratch() + "Eigen";
    const std::string plain = world->Scratch() + "Geerbt";
    ASSERT_TRUE(world->System().CreateProtectedFolder(own));
    ASSERT_TRUE(world->System().CreateFolder(plain));
    EXPECT_FALSE(GrantsEveryone(own));
    // The control: without the list, the check above would have failed.
    if (UnderWine()) {
        EXPECT_TRUE(GrantsEveryone(plain));
    }
}

TEST(Win32Layer, ADigestingCopyKeepsWhatCopyFileAKeeps) {
    const auto world = MakeWorld(CurrentTestName());
    const std::string source = world->Scratch() + "Quelle.dat";
    world->PutFile(source, std::string(3 * 1024 * 1024 + 7, 'q'));
    {
        const platform::win32::UniqueFile file(CreateFileA(source.c_str(), FILE_WRITE_ATTRIBUTES, 0,
                                                           nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file);
        SYSTEMTIME day{.wYear = 2001, .wMonth = 4, .wDay = 1, .wHour = 12};
        FILETIME time{};
        SystemTimeToFileTime(&day, &time);
        ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &time));
    }
    ASSERT_TRUE(SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE |
                                                       FILE_ATTRIBUTE_READONLY));
    const std::string byCopyFile = world->Scratch() + "CopyFileA.dat";
    const std::string byCopier = world->Scratch() + "Kopierer.dat";
    ASSERT_TRUE(CopyFileA(source.c_str(), byCopyFile.c_str(), FALSE));
    platform::win32::Win32System system;
    ASSERT_TRUE(system.StartDigestingCopies()->Copy(source, byCopier));

    const auto attributes = [](const std::string& path) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        EXPECT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) << path;
        return data;
    };
    const WIN32_FILE_ATTRIBUTE_DATA expected = attributes(byCopyFile);
    const WIN32_FILE_ATTRIBUTE_DATA copied = attributes(byCopier);
    EXPECT_EQ(copied.dwFileAttributes, expected.dwFileAttributes);
    // What CopyFileA keeps, whatever the file system keeps (Wine keeps no hidden
    // attribute on an ordinary name, but read-only it keeps).
    EXPECT_TRUE(copied.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(CompareFileTime(&copied.ftLastWriteTime, &expected.ftLastWriteTime), 0);
    const WIN32_FILE_ATTRIBUTE_DATA original = attributes(source);
    EXPECT_EQ(CompareFileTime(&copied.ftLastWriteTime, &original.ftLastWriteTime), 0);
    EXPECT_EQ(copied.nFileSizeLow, expected.nFileSizeLow);
    for (const std::string& path : {source, byCopyFile, byCopier}) {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(Win32Layer, StringValuesAreStoredWithTheirTerminatingZero) {
    // Other programs (the system's list of installed software) read the raw value
    // and rely on the zero being part of it.
    const struct {
        const char* name;
        std::string_view value;
        std::string_view stored;
    } cases[] = {
        {"Name", "Zandorik \xFC", std::string_view("Zandorik \xFC\0", 11)},
        {"Leer", "", std::string_view("\0", 1)},
    };
    auto world = MakeWorld(CurrentTestName());
    auto registry = world->System().CreateRegistry();
    registry->SetRoot(platform::RegistryRoot::LocalMachine);
    ASSERT_TRUE(registry->OpenKey(world->ScratchKey(), true));
    for (const auto& c : cases) {
        registry->WriteString(c.name, c.value);
    }
    registry->CloseKey();

    platform::win32::UniqueKey key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, world->ScratchKey().c_str(), 0,
                            KEY_READ | KEY_WOW64_32KEY, key.put()),
              ERROR_SUCCESS);
    for (const auto& c : cases) {
        char bytes[32] = {};
        DWORD size = sizeof bytes;
        DWORD type = 0;
        ASSERT_EQ(RegQueryValueExA(key.get(), c.name, nullptr, &type,
                                   reinterpret_cast<BYTE*>(bytes), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << c.name;
        EXPECT_EQ(std::string_view(bytes, size), c.stored) << c.name;
    }
}

#ifdef _WIN64
TEST(Win32Layer, MachineKeysLandInThe32BitView) {
    const auto world = MakeWorld(CurrentTestName());
    auto registry = world->System().CreateRegistry();
    registry->SetRoot(platform::RegistryRoot::LocalMachine);
    ASSERT_TRUE(registry->OpenKey(world->ScratchKey(), true));
    registry->WriteString("Ansicht", "32");
    registry->CloseKey();

    // Seen from the 64-bit view, the 32-bit view of HKLM\Software is Wow6432Node.
    const std::string below = world->ScratchKey().substr(std::string("Software\\").size());
    platform::win32::UniqueKey key;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, ("Software\\Wow6432Node\\" + below).c_str(), 0,
                            KEY_READ | KEY_WOW64_64KEY, key.put()),
              ERROR_SUCCESS);
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, world->ScratchKey().c_str(), 0,
                            KEY_READ | KEY_WOW64_64KEY, key.put()),
              ERROR_SUCCESS);
}
#endif

} // namespace
} // namespace installer::testing

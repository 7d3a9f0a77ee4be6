#pragma once

// A test's view of one Windows: the platform implementation under test, plus
// set-up and inspection that go around it (plain Win32 calls under Wine, the
// model's own accessors natively), so that the implementation is never checked
// against itself. Each world owns a scratch folder and a scratch registry key
// that are empty when the test starts and are removed when the world goes away.

#include "platform/system.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer::testing {

struct SavedLink {
    std::string path;
    std::string arguments;
    std::string workingDirectory;
    // Read from the saved file itself (offset 0x3C of a .lnk) where the platform has
    // real files: Wine's loader does not give it back.
    int showCommand = 0;
    // What else the file's header says was set (the model's links have none of it).
    bool hasDescription = false;
    bool hasRelativePath = false;
    bool hasIcon = false; // an icon location, or an icon index other than 0
    std::uint16_t hotKey = 0;
};

// What a started program was told about itself by the platform.
struct StartedProgram {
    std::string programPath;
    std::string firstArgument;
};

// A file held open by someone else, without sharing, for as long as this lives.
class HeldFile {
public:
    virtual ~HeldFile() = default;
};

class World {
public:
    virtual ~World() = default;

    virtual platform::System& System() = 0;

    // This test's own empty folder, ending in a backslash.
    virtual std::string Scratch() = 0;
    // This test's own registry key path (below either root), no trailing backslash.
    virtual std::string ScratchKey() = 0;

    // The Windows folder, found without the implementation under test.
    virtual std::string WindowsFolder() = 0;

    // Makes `folder` (which must exist) the current folder until the world goes away.
    virtual void SetCurrentFolder(std::string_view folder) = 0;

    // A file put outside the scratch folder (say, into the Windows folder) is removed
    // again when the world goes away.
    virtual void PutFile(std::string_view path, std::string_view content) = 0;
    virtual void PutFolder(std::string_view path) = 0;
    virtual std::optional<std::string> FileContent(std::string_view path) = 0;
    // The read-only attribute of an existing file.
    virtual void SetReadOnly(std::string_view path) = 0;
    virtual bool IsReadOnly(std::string_view path) = 0;
    // Opens an existing file as another program would that lets nobody else in, or,
    // sharing deletion, one that lets others rename or delete it but not read it.
    enum class Sharing { Nothing, Deletion };
    virtual std::unique_ptr<HeldFile> HoldOpen(std::string_view path,
                                               Sharing sharing = Sharing::Nothing) = 0;
    // A value of a profile file as the system's own profile reader gives it, by name:
    // the rules the program's lookups in the bytes it read are held to.
    virtual std::string ReadProfileString(std::string_view section, std::string_view key,
                                          std::string_view fallback, std::string_view file) = 0;
    // A program file that is running while the world lives (this test program's own).
    virtual std::string RunningProgramFile() = 0;
    // The paths inside the scratch folder recorded for deletion at the next restart,
    // in order, as they were given.
    virtual std::vector<std::string> RestartDeletions() = 0;
    // The stored name of the last component of `path`, with its case as created.
    virtual std::optional<std::string> StoredName(std::string_view path) = 0;

    virtual void PutRegistryString(platform::RegistryRoot root, std::string_view key,
                                   std::string_view name, std::string_view value) = 0;
    // A REG_EXPAND_SZ value: text that names environment variables, "%SystemRoot%".
    virtual void PutRegistryExpandableString(platform::RegistryRoot root, std::string_view key,
                                             std::string_view name, std::string_view value) = 0;
    virtual void PutRegistryDword(platform::RegistryRoot root, std::string_view key,
                                  std::string_view name, std::uint32_t value) = 0;
    virtual std::optional<std::string>
    RegistryString(platform::RegistryRoot root, std::string_view key, std::string_view name) = 0;
    virtual std::optional<std::uint32_t>
    RegistryDword(platform::RegistryRoot root, std::string_view key, std::string_view name) = 0;
    virtual bool RegistryKeyExists(platform::RegistryRoot root, std::string_view key) = 0;

    virtual std::optional<SavedLink> LinkAt(std::string_view path) = 0;

    // Today as the world's own clock has it, read without the implementation under
    // test: the host's local calendar under Wine; in the model, the day the world
    // set, one whose day and month cannot pass for each other.
    virtual platform::Date Today() = 0;

    // A program file in the scratch folder, in a folder whose name holds a blank.
    virtual std::string ProgramFile() = 0;
    // Runs ProgramFile with exactly `commandLine` as its command line (program name
    // included) and reports what the platform told it; nothing when it did not run.
    virtual std::optional<StartedProgram> StartProgram(std::string_view commandLine) = 0;
};

// The world of the platform this test program is built for: the memory model
// natively, the real Win32 implementation under Wine. `name` makes the scratch
// folder and key unique (the running test's suite and name serve well).
std::unique_ptr<World> MakeWorld(std::string_view name);

// The current test's "Suite.Name", for MakeWorld.
std::string CurrentTestName();

} // namespace installer::testing

#pragma once

// Every operating-system service the engine uses, behind one interface. Paths and
// texts are 8-bit strings in the system code page (Windows-1252), exactly as the
// A functions of the Win32 API take them.

#include "platform/digest.h"
#include "platform/digesting_copier.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer::platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

// A registry accessor with one current key, shaped like the one the program needs:
// set the root, open a key below it, read or write string values, close.
class Registry {
public:
    virtual ~Registry() = default;

    virtual void SetRoot(RegistryRoot root) = 0;
    // Closes any open key, then opens (and, when allowed, creates) `path` below the
    // root with full access. Returns whether a key is open afterwards.
    virtual bool OpenKey(std::string_view path, bool canCreate) = 0;
    // The text up to its first zero byte; empty when no key is open or the value is
    // missing. A value of another type raises "Ungültiger Datentyp für '<name>'".
    virtual std::string ReadString(std::string_view name) = 0;
    // Writes a REG_SZ value; raises "Konnte Daten für '<name>' nicht setzen" when
    // no key is open or the write is refused.
    virtual void WriteString(std::string_view name, std::string_view value) = 0;
    // Writes a REG_DWORD value; raises as WriteString does.
    virtual void WriteDword(std::string_view name, std::uint32_t value) = 0;
    // Deletes the value `name` of the open key, of whatever type. Returns whether the
    // key holds no such value afterwards (true also when it had none); false when no
    // key is open or the deletion is refused.
    virtual bool DeleteValue(std::string_view name) = 0;
    virtual void CloseKey() = 0;
    // Deletes `path` below the root together with all its subkeys, deepest first.
    virtual bool DeleteKey(std::string_view path) = 0;
};

// The shell's shortcut object. Setting results are not reported: a shortcut that
// cannot be saved fails silently, as callers expect.
class ShellLink {
public:
    virtual ~ShellLink() = default;

    virtual void SetPath(std::string_view target) = 0;
    virtual void SetArguments(std::string_view arguments) = 0;
    virtual void SetShowCommand(int showCommand) = 0;
    virtual void SetWorkingDirectory(std::string_view folder) = 0;
    // Saves under `linkFile` (converted to UTF-16 from the system code page),
    // replacing an existing file.
    virtual void Save(std::string_view linkFile) = 0;
};

// A file held open for reading and shared with readers only: while it lives, nobody
// (this program included) can write, replace, rename or delete the file.
class FileHold {
public:
    virtual ~FileHold() = default;
};

// A file's bytes, read through the handle that holds it.
struct HeldFile {
    std::string bytes;
    std::unique_ptr<FileHold> hold;
};

// What became of a file deletion.
enum class Deletion {
    Deleted,
    Missing, // no such file
    InUse,   // another program holds it open without sharing it, or runs from it
    Refused, // read-only, or access denied
};

// A day of the local calendar.
struct Date {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;   // 1 to 31

    bool operator==(const Date&) const = default;
};

class System {
public:
    virtual ~System() = default;

    // Folder paths without a trailing backslash.
    virtual std::string WindowsFolder() = 0;
    virtual std::string SystemFolder() = 0;

    // The program file's full path, and the first command-line argument without its
    // enclosing quotes (empty when there is none).
    virtual std::string ProgramPath() = 0;
    virtual std::string FirstArgument() = 0;

    virtual std::unique_ptr<Registry> CreateRegistry() = 0;

    // With `failIfExists` off an existing target is replaced. The copy takes the
    // source's attributes, the read-only one included.
    virtual bool CopyFileTo(std::string_view source, std::string_view target,
                            bool failIfExists) = 0;
    // Fails on a read-only file, as on a missing one.
    virtual bool DeleteOneFile(std::string_view path) = 0;
    // As DeleteOneFile, telling why a deletion failed.
    virtual Deletion DeleteFileTellingWhy(std::string_view path) = 0;
    // Records a file, or a folder that will be empty by then, for deletion at the next
    // restart; later records are carried out after earlier ones. Needs administrator
    // rights; true when recorded. A path that is gone by then is passed over.
    virtual bool DeleteAtRestart(std::string_view path) = 0;
    // Gives a file another name, never one that exists: false then, and when another
    // program holds the file open without sharing its deletion. A running program's
    // file can be renamed, though it cannot be deleted.
    virtual bool RenameFile(std::string_view from, std::string_view to) = 0;
    // Takes the read-only attribute off an existing file (a copy keeps its source's);
    // true when the file is writable afterwards.
    virtual bool ClearReadOnly(std::string_view path) = 0;
    // Creates the last level only; fails when it exists already.
    virtual bool CreateFolder(std::string_view path) = 0;
    // As CreateFolder, for what the program installs: the folder gets an access list of
    // its own in place of the rights of the folder above (a drive's root lets every user
    // change what is made below it). The system and administrators may do anything,
    // users may read and run; what is made below takes the list over.
    virtual bool CreateProtectedFolder(std::string_view path) = 0;
    // Succeeds only for an existing, empty folder.
    virtual bool RemoveFolder(std::string_view path) = 0;
    virtual bool FileExists(std::string_view path) = 0;
    // The size in bytes of an existing file; nothing for a folder or a missing file.
    virtual std::optional<std::uint64_t> FileSize(std::string_view path) = 0;
    // A file's bytes as stored; nothing when it cannot be opened for reading.
    virtual std::optional<std::string> ReadWholeFile(std::string_view path) = 0;
    virtual bool FolderExists(std::string_view path) = 0;

    // SealDigestOf a file's bytes as stored; nothing when it cannot be read.
    virtual std::optional<Digest> FileDigest(std::string_view path) = 0;
    // Opens the file once, holds it, and reads its bytes through that same handle, so
    // that what was read is what the file stays while the hold lives. Nothing when it
    // is missing or a folder, or someone else has it open for writing.
    virtual std::optional<HeldFile> ReadHeld(std::string_view path) = 0;
    // The seal the running program carries, as its image holds it: kSealPayloadSize
    // bytes (platform/seal_area.h), all zeros for an unsealed program.
    virtual std::string SealPayload() = 0;
    // Copies hashed while they are written (platform/digesting_copier.h), for as long
    // as the object lives; it may use other threads and memory while it does.
    virtual std::unique_ptr<DigestingCopier> StartDigestingCopies() = 0;

    // For the folder tree: the drive roots ("C:\"), and the names of the subfolders
    // of a folder, in no particular order.
    virtual std::vector<std::string> Drives() = 0;
    virtual std::vector<std::string> Subfolders(std::string_view folder) = 0;
    // The names of everything in a folder, files and subfolders, in no particular order.
    virtual std::vector<std::string> FolderContents(std::string_view folder) = 0;

    // Today in the local time zone.
    virtual Date Today() = 0;

    // Creates the shell's shortcut object; raises an error when it or one of its
    // interfaces cannot be had.
    virtual std::unique_ptr<ShellLink> CreateShellLink() = 0;
};

} // namespace installer::platform

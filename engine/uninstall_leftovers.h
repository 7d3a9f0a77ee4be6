#pragma once

// What the uninstall cannot delete at once but the next restart can: the
// installation's files another program holds open, the running program's own file,
// and the folders those leave. Anything else left in a folder is the user's, and the
// folder stays.
//
// A restart deletes whatever then has the recorded name. So a file waits for it under
// a name of its own, beside where it was ("Install.exe.1.tmp"): an installation into
// the same folder before the restart puts its files under their own names, which the
// restart leaves alone. Only a file that cannot be renamed (held open by a program
// that does not share its deletion) is recorded under its own name.

#include "engine/manifest.h"
#include "platform/system.h"

#include <string>
#include <string_view>
#include <vector>

namespace installer::engine {

class Leftovers {
public:
    // `installDir` and `listed` (the manifest's files, resolved) tell the
    // installation's own files, and the names it uses.
    Leftovers(platform::System& system, std::string_view installDir,
              const std::vector<FileEntry>& listed);

    // Deletes a listed file; one of the installation folder's in use is recorded for
    // the next restart. One in use elsewhere is most likely another program's (a
    // shared DLL in the system folder): it stays. False when it is not gone now, which
    // the caller reports either way.
    bool DeleteListedFile(std::string_view path);
    // Records a file for the next restart, as if it had been in use.
    void DeleteAtRestart(std::string_view path);
    // Removes an empty folder; one that holds nothing but what the next restart
    // deletes is recorded for it too. False when the folder stays for good.
    bool RemoveFolder(std::string_view folder);

private:
    bool Recorded(std::string_view path) const;
    // The name the file now has: one of its own when it could be renamed to one.
    std::string SetAside(std::string_view path);

    platform::System& system_;
    std::string installDir_;
    // Both compared as Windows does: case folded, no dots, no trailing separator.
    std::vector<std::string> listed_;
    std::vector<std::string> recorded_;
};

// The folders below the installation folder that file entries name, deepest first.
// Tokens that climb out of it ("..") name none.
std::vector<std::string> SubfoldersNamed(const std::vector<FileEntry>& files,
                                         std::string_view installDir);

// Whether `program` lies directly in `folder`, compared as Windows does.
bool LiesIn(std::string_view program, std::string_view folder);
// Whether `path` lies in `folder` or below it, once "." and ".." are taken out.
bool LiesBelow(std::string_view path, std::string_view folder);

} // namespace installer::engine

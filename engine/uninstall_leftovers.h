#pragma once

// What the uninstall cannot delete at once but the next restart can: files another
// program holds open, the running program's own file, and the folders those leave.
// Anything else left in a folder is the user's, and the folder stays.

#include "engine/manifest.h"
#include "platform/system.h"

#include <string>
#include <string_view>
#include <vector>

namespace installer::engine {

class Leftovers {
public:
    explicit Leftovers(platform::System& system) : system_(system) {}

    // Deletes a listed file; one in use is recorded for the next restart. False when
    // it is not gone now, which the caller reports either way.
    bool DeleteListedFile(std::string_view path);
    // Records a file for the next restart, as if it had been in use.
    void DeleteAtRestart(std::string_view path);
    // Removes an empty folder; one that holds nothing but what the next restart
    // deletes is recorded for it too. False when the folder stays for good.
    bool RemoveFolder(std::string_view folder);

private:
    bool Recorded(std::string_view path) const;

    platform::System& system_;
    std::vector<std::string>
        recorded_; // compared as Windows does: case folded, no trailing separator
};

// The folders below the installation folder that file entries name, deepest first.
// Tokens that climb out of it ("..") name none.
std::vector<std::string> SubfoldersNamed(const std::vector<FileEntry>& files,
                                         std::string_view installDir);

// Whether `program` lies directly in `folder`, compared as Windows does.
bool LiesIn(std::string_view program, std::string_view folder);

} // namespace installer::engine

#pragma once

// The machine-wide uninstall entry: written by the install run, read at start-up
// in uninstall mode, read and deleted by the uninstall run. Every access sets the
// root first and opens the key with creation allowed, so that reading an absent
// entry leaves an empty key behind where access allows.

#include "engine/manifest.h"
#include "engine/state.h"

#include <string>
#include <string_view>
#include <vector>

namespace installer::engine {

// Writes "DisplayName", "UninstallString" and "Pfad" (`InstallDir`), in this order;
// then what Windows' list of installed programs shows beside the name: the version,
// the installation folder, the size of the files the run is going to copy, today's
// date, no Modify and no Repair buttons, and the icon (its file's first icon, ",0")
// and publisher where the manifest gives them; where it does not, those values are
// deleted, so that an earlier installation's stay nowhere. A refused write or
// deletion raises, and nothing after it is written. `files` is the manifest's file
// list as the run has read it (ReadFileList); the other form reads it itself.
void WriteUninstallEntry(State& state, const std::vector<FileEntry>& files);
void WriteUninstallEntry(State& state);

// The "DisplayIcon" value for `file`: its first icon, ",0". Without the index, a comma
// in the folder's name would be taken for the start of one.
std::string DisplayIconValue(std::string_view file);
// The file a "DisplayIcon" value names: the value without the index DisplayIconValue
// gives it.
std::string_view IconFileOf(std::string_view displayIcon);

// The installation folder the entry names; empty when there is none.
std::string ReadInstalledFolder(State& state);

// Reads the installation folder, then deletes the key with all its subkeys.
std::string TakeUninstallEntry(State& state);

} // namespace installer::engine

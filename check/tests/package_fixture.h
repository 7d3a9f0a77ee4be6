#pragma once

// Packages for the tests: the sample package's layout with small stand-ins for the
// two programs, written into a scratch folder on the host and read back as the
// tool reads a package.

#include "check/dry_run.h"
#include "check/package.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace installer::check::testing {

// Windows-1252 texts with CRLF line ends, like the sample's.
inline const std::string kSampleManifest = "[Produktinformationen]\r\n"
                                           "Name=Zandorik\r\n"
                                           "Version=Version 2001\r\n"
                                           "Copyrigth=Copyright \xA9 2001 Zandorik Software\r\n"
                                           "Pfad=C:\\Programme\\Zandorik\r\n"
                                           "Lizenz=Lizenz.txt\r\n"
                                           "Symbol=Zandorik.exe\r\n"
                                           "Hersteller=Zandorik Software\r\n"
                                           "\r\n"
                                           "[Installationsdateien]\r\n"
                                           "a=Install.ini\r\n"
                                           "aa={installdir}\r\n"
                                           "b=Zandorik.exe\r\n"
                                           "c=Liesmich.txt\r\n"
                                           "d=Install.exe\r\n"
                                           "da={installdir}\r\n"
                                           "e=Zandorik_Uninstall.bat\r\n"
                                           "ea={windir}\r\n"
                                           "\r\n"
                                           "[ShortCuts]\r\n"
                                           "aa=Zandorik.exe\r\n"
                                           "ab=Zandorik\r\n"
                                           "ac={installdir}\r\n"
                                           "ad={startmenu}\r\n"
                                           "ba=Liesmich.txt\r\n"
                                           "bb=Liesmich\r\n"
                                           "bc={installdir}\r\n"
                                           "bd={desktop}\r\n";

// Host names (UTF-8) and their bytes.
using Files = std::map<std::string, std::string>;

inline Files SamplePackage() {
    return {
        {"Install.ini", kSampleManifest},
        {"Lizenz.txt", "Lizenzvertrag f\xFC"
                       "r Zandorik\r\nBitte lesen.\r\n"},
        {"Liesmich.txt", "Liesmich\r\n"},
        {"Zandorik.exe", "MZ Zandorik"},
        {"Install.exe", "MZ Install"},
        {"Zandorik_Uninstall.bat", "@echo off\r\nrem reads Pfad from the uninstall entry\r\n"
                                   "start \"\" /wait \"%Pfad%Install.exe\" -uninstall\r\n"},
    };
}

// A scratch folder of its own, removed again with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        static int count = 0;
        path_ =
            std::filesystem::temp_directory_path() /
            ("zandorik-check-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    void Write(const std::string& name, const std::string& bytes) const {
        const auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path path_;
};

inline Package ReadFiles(const Files& files, const ScratchFolder& folder) {
    for (const auto& [name, bytes] : files) {
        folder.Write(name, bytes);
    }
    return ReadPackage(folder.Path());
}

inline Report Check(const Files& files, const Options& options = {}) {
    ScratchFolder folder;
    return RunCheck(ReadFiles(files, folder), options);
}

} // namespace installer::check::testing

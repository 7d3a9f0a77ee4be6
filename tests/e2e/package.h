#pragma once

// The real Install.exe in a package folder of the test's scratch folder, beside a
// manifest of the test's choosing. While a package lives, the user's shell folders
// (desktop, start menu, application data) point into the scratch folder, so that
// nothing the program writes lands outside it, and the uninstall entry is removed
// before and after.

#include "tests/e2e/driver/driver.h"
#include "tests/e2e/driver/shell_folders.h"
#include "tests/support/world.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace installer::e2e {

// The main window's caption: never seen, but it finds the window.
inline constexpr char kMainCaption[] = "TavikInstallation";
inline constexpr char kTitle[] = "Zandorik Installation";
inline constexpr char kChooserCaption[] = "Please choose an installation path:";
inline constexpr char kLicenceCaption[] = "User licence";
// The licence text every package carries unless a test puts its own.
inline constexpr char kLicenceText[] = "Lizenz f\xFC"
                                       "r Pr\xFC"
                                       "fer\r\nZweite Zeile";

// Answers the program's next boxes with OK, in order, checking their texts.
void AnswerBoxes(Program& program, const std::vector<std::string>& texts);

// One at a time: a package restores the shell folders it found, so the previous one
// must be gone before the next is made.
class Package {
public:
    // Without a manifest when `manifest` is empty.
    Package(testing::World& world, std::string_view manifest);
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // The package folder, holding Install.exe (ending in a backslash).
    const std::string& Folder() const { return folder_; }
    // The shell folders the program finds, ending in a backslash.
    std::string Desktop() const { return scratch_ + "Desktop\\"; }
    std::string Programs() const { return scratch_ + "Programs\\"; }
    std::string QuickLaunch() const {
        return scratch_ + "AppData\\Microsoft\\Internet Explorer\\Quick Launch\\";
    }

    // Replaces the package's files by every file of a laid-out package folder, given
    // by its host path (the build's sample package, say).
    void TakeFilesOf(const std::string& hostFolder) const;

    // Starts Install.exe from the package folder.
    std::unique_ptr<Program>
    Start(const std::vector<std::string>& arguments = {},
          std::source_location where = std::source_location::current()) const;
    // Starts it and agrees to the licence; returns once the main window is usable.
    std::unique_ptr<Program> StartAgreed() const;

private:
    void RemoveEntry() const;

    testing::World& world_;
    std::string scratch_;
    std::string folder_;
    std::unique_ptr<RedirectedShellFolders> shellFolders_;
};

// Installs the sample package, as the user does, into `target` (ending in a
// backslash): the path typed, "&Install" pressed, the box of each of its three
// shortcuts and the farewell answered; expects the program to end with 0.
void InstallSample(const Package& package, const std::string& target);

} // namespace installer::e2e

#pragma once

// Points the user's desktop, start menu and application data into a scratch folder
// while it lives, and puts every value back as it was (its type included) when it
// goes away. The shell keeps "Shell Folders" in step with "User Shell Folders" and
// writes the latter over the former whenever a program asks it for a folder, so
// both are redirected.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace installer::e2e {

class RedirectedShellFolders {
public:
    // `scratch` ends in a backslash; the folders Desktop, Programs and AppData (with
    // its quick launch folder) are made below it.
    explicit RedirectedShellFolders(const std::string& scratch);
    ~RedirectedShellFolders();
    RedirectedShellFolders(const RedirectedShellFolders&) = delete;
    RedirectedShellFolders& operator=(const RedirectedShellFolders&) = delete;

private:
    struct RawValue {
        DWORD type = 0;
        std::string bytes;
    };
    struct Saved {
        const char* key;
        const char* name;
        std::optional<RawValue> value;
    };

    static std::optional<RawValue> Read(const char* key, const char* name);
    static void Write(const char* key, const char* name, DWORD type, const std::string& bytes);
    static void Delete(const char* key, const char* name);

    std::vector<Saved> saved_;
};

} // namespace installer::e2e

#pragma once

// Wine's DLL load order for one program, as its per-program settings give it
// (HKCU\Software\Wine\AppDefaults\<program>\DllOverrides). Wine takes its overrides
// from the Unix environment a process was started with, which a test cannot change
// for the programs it starts; the per-program settings reach exactly the program
// under test, and nothing else the test starts.

#include <string>

namespace installer::e2e {

class DllOverride {
public:
    // While the object lives, programs named `program` (a file name, "Install.exe")
    // load `dll` (without ".dll") in `order`: "native,builtin" prefers a DLL found
    // beside the program, "" loads none at all.
    DllOverride(std::string program, std::string dll, const std::string& order);
    ~DllOverride();
    DllOverride(const DllOverride&) = delete;
    DllOverride& operator=(const DllOverride&) = delete;

private:
    std::string key_;
    std::string dll_;
    bool created_ = false; // the program's settings key did not exist before
    std::string programKey_;
};

} // namespace installer::e2e

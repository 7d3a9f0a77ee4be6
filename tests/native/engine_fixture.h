#pragma once

// A memory Windows with the usual shell folders, and the engine's state on it.

#include "engine/state.h"
#include "tests/support/expected.h"
#include "platform/memory/memory_system.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace installer::testing {

using expected::kEntryKey;
using expected::kShellFolders;

// Where the product of the engine tests' package goes: its folder and the user's shell
// folders that get its shortcuts (those EngineTest sets up).
inline constexpr const char* kTarget = "C:\\Programme\\Zandorik\\";
inline constexpr const char* kStartMenu = "C:\\Users\\Ann\\Start Menu\\Programs\\Zandorik\\";
inline constexpr const char* kDesktop = "C:\\Users\\Ann\\Desktop\\";
inline constexpr const char* kQuickLaunch =
    "C:\\Users\\Ann\\AppData\\Microsoft\\Internet Explorer\\Quick Launch\\";

// The user's shell folders that the engine tests' packages put their shortcuts in;
// `made` also makes the folders.
inline void SetUsualShellFolders(platform::memory::MemorySystem& os, bool made) {
    for (const auto& [name, folder] :
         {std::pair{"Desktop", "C:\\Users\\Ann\\Desktop"},
          std::pair{"Programs", "C:\\Users\\Ann\\Start Menu\\Programs"},
          std::pair{"AppData", "C:\\Users\\Ann\\AppData"}}) {
        os.SetRegistryValue(platform::RegistryRoot::CurrentUser, kShellFolders, name,
                            std::string(folder));
        if (made) {
            os.PutFolder(folder);
        }
    }
}

class EngineTest : public ::testing::Test {
protected:
    using Root = platform::RegistryRoot;

    EngineTest() { SetUsualShellFolders(os, false); }

    std::string EntryValue(std::string_view name) const {
        const auto value = os.RegistryValueOf(Root::LocalMachine, kEntryKey, name);
        return value ? std::get<std::string>(*value) : "<missing>";
    }

    platform::memory::MemorySystem os;
    engine::State state{os};
};

} // namespace installer::testing

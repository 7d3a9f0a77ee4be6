#pragma once

// The engine on the real platform under Wine: a test world with its scratch folder,
// the engine's state on a system whose command line the test chooses, and the
// uninstall entry removed before and after every test (it is machine state).

#include "engine/startup.h"
#include "engine/state.h"
#include "tests/support/expected.h"
#include "tests/support/forwarding_system.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace installer::testing {

// The real system with the command line and the program path of our choosing, so
// that a test can play the installer started with "-uninstall" or started from the
// installation folder.
class ChosenCommandLine final : public ForwardingSystem {
public:
    using ForwardingSystem::ForwardingSystem;

    std::optional<std::string> firstArgument;
    std::optional<std::string> programPath;

    std::string ProgramPath() override {
        return programPath ? *programPath : ForwardingSystem::ProgramPath();
    }
    std::string FirstArgument() override {
        return firstArgument ? *firstArgument : ForwardingSystem::FirstArgument();
    }
};

using expected::kEntryKey;
using expected::kShellFolders;

class WineEngineTest : public ::testing::Test {
protected:
    using Root = platform::RegistryRoot;

    WineEngineTest()
        : world(MakeWorld(CurrentTestName())), os(world->System()), scratch(world->Scratch()) {
        RemoveEntry();
    }
    ~WineEngineTest() override { RemoveEntry(); }

    void RemoveEntry() {
        auto registry = world->System().CreateRegistry();
        registry->SetRoot(Root::LocalMachine);
        registry->DeleteKey(kEntryKey);
    }

    // Start-up on the real system, then the three shell folders moved into the
    // scratch folder, so that a run's shortcuts never land on the prefix's desktop.
    void StartUpWithShellFoldersInScratch(engine::State& s) {
        for (const char* folder : {"Desktop", "Programs", "QuickLaunch"}) {
            world->PutFolder(scratch + folder);
        }
        engine::StartUp(s);
        s.DesktopDir = scratch + "Desktop\\";
        s.StartMenuDir = scratch + "Programs\\Zandorik\\";
        s.QuickLaunchDir = scratch + "QuickLaunch\\";
    }

    std::string EntryValue(std::string_view name) {
        return world->RegistryString(Root::LocalMachine, kEntryKey, name).value_or("<missing>");
    }

    std::unique_ptr<World> world;
    ChosenCommandLine os;
    std::string scratch;
    engine::State state{os};
};

} // namespace installer::testing

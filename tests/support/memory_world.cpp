// The test world natively: the in-memory Windows, inspected through the model's own
// set-up and inspection accessors.

#include "platform/memory/memory_system.h"
#include "platform/memory/text_case.h"
#include "tests/support/world.h"

#include <stdexcept>

namespace installer::testing {

namespace {

using platform::RegistryRoot;
using platform::memory::MemorySystem;

constexpr platform::Date kToday{2027, 4, 23};

class MemoryWorld final : public World {
public:
    explicit MemoryWorld(std::string_view name)
        : scratch_("C:\\installer-tests\\" + std::string(name) + "\\"),
          key_("Software\\ZandorikTests\\" + std::string(name)) {
        system_.PutFolder(scratch_);
        system_.SetToday(kToday);
    }

    platform::System& System() override { return system_; }
    std::string Scratch() override { return scratch_; }
    std::string ScratchKey() override { return key_; }
    std::string WindowsFolder() override { return system_.WindowsFolder(); }

    void SetCurrentFolder(std::string_view folder) override {
        system_.SetCurrentFolder(std::string(folder));
    }

    void PutFile(std::string_view path, std::string_view content) override {
        system_.PutFile(path, content);
    }
    void PutFolder(std::string_view path) override { system_.PutFolder(path); }
    std::optional<std::string> FileContent(std::string_view path) override {
        return system_.FileContent(path);
    }
    void SetReadOnly(std::string_view path) override { system_.SetReadOnly(path); }
    bool IsReadOnly(std::string_view path) override { return system_.IsReadOnly(path); }
    std::string ReadProfileString(std::string_view section, std::string_view key,
                                  std::string_view fallback, std::string_view file) override {
        return system_.ReadProfileString(section, key, fallback, file);
    }
    std::unique_ptr<HeldFile> HoldOpen(std::string_view path, Sharing sharing) override {
        if (!system_.FileContent(path)) {
            throw std::runtime_error("cannot hold " + std::string(path) + " open");
        }
        return std::make_unique<Held>(system_, path, sharing == Sharing::Deletion);
    }
    // The model has no processes: a running program's file is one marked so.
    std::string RunningProgramFile() override {
        const std::string file = scratch_ + "Laufend\\Programm.exe";
        if (!running_) {
            system_.PutFile(file, "MZ");
            system_.SetRunning(file);
            running_ = true;
        }
        return file;
    }
    std::vector<std::string> RestartDeletions() override {
        std::vector<std::string> inScratch;
        for (const std::string& path : system_.RestartDeletions()) {
            if (platform::memory::FoldCase(path).starts_with(
                    platform::memory::FoldCase(scratch_))) {
                inScratch.push_back(path);
            }
        }
        return inScratch;
    }
    std::optional<std::string> StoredName(std::string_view path) override {
        return system_.StoredName(path);
    }

    void PutRegistryString(RegistryRoot root, std::string_view key, std::string_view name,
                           std::string_view value) override {
        system_.SetRegistryValue(root, key, name, std::string(value));
    }
    void PutRegistryExpandableString(RegistryRoot root, std::string_view key, std::string_view name,
                                     std::string_view value) override {
        system_.SetRegistryValue(root, key, name,
                                 platform::memory::ExpandableText{std::string(value)});
    }
    void PutRegistryDword(RegistryRoot root, std::string_view key, std::string_view name,
                          std::uint32_t value) override {
        system_.SetRegistryValue(root, key, name, value);
    }
    std::optional<std::uint32_t> RegistryDword(RegistryRoot root, std::string_view key,
                                               std::string_view name) override {
        const auto value = system_.RegistryValueOf(root, key, name);
        if (!value || !std::holds_alternative<std::uint32_t>(*value)) {
            return std::nullopt;
        }
        return std::get<std::uint32_t>(*value);
    }
    std::optional<std::string> RegistryString(RegistryRoot root, std::string_view key,
                                              std::string_view name) override {
        const auto value = system_.RegistryValueOf(root, key, name);
        if (!value || !std::holds_alternative<std::string>(*value)) {
            return std::nullopt;
        }
        return std::get<std::string>(*value);
    }
    bool RegistryKeyExists(RegistryRoot root, std::string_view key) override {
        return system_.RegistryKeyExists(root, key);
    }

    std::optional<SavedLink> LinkAt(std::string_view path) override {
        const auto link = system_.LinkAt(path);
        if (!link) {
            return std::nullopt;
        }
        return SavedLink{.path = link->path,
                         .arguments = link->arguments,
                         .workingDirectory = link->workingDirectory,
                         .showCommand = link->showCommand};
    }

    platform::Date Today() override { return kToday; }

    std::string ProgramFile() override { return scratch_ + "Zandorik Setup\\Install.exe"; }

    // The model has no processes: the program's file and command line are handed to
    // it, and it answers from them.
    std::optional<StartedProgram> StartProgram(std::string_view commandLine) override {
        system_.SetProgramPath(ProgramFile());
        system_.SetCommandLine(commandLine);
        return StartedProgram{system_.ProgramPath(), system_.FirstArgument()};
    }

private:
    class Held final : public HeldFile {
    public:
        Held(MemorySystem& system, std::string_view path, bool sharingDeletion)
            : system_(system), path_(path) {
            if (sharingDeletion) {
                system_.HoldOpenSharingDeletion(path_);
            } else {
                system_.HoldOpen(path_);
            }
        }
        ~Held() override { system_.HoldOpen(path_, false); }

    private:
        MemorySystem& system_;
        std::string path_;
    };

    MemorySystem system_;
    bool running_ = false;
    std::string scratch_;
    std::string key_;
};

} // namespace

std::unique_ptr<World> MakeWorld(std::string_view name) {
    return std::make_unique<MemoryWorld>(name);
}

} // namespace installer::testing

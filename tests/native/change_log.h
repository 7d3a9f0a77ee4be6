#pragma once

// A system that records what a run changes, in order: registry values written, keys
// deleted, files deleted, folders removed.

#include "tests/support/forwarding_system.h"

#include <memory>
#include <string>
#include <vector>

namespace installer::testing {

class ChangeLog final : public ForwardingSystem {
public:
    using ForwardingSystem::ForwardingSystem;

    std::vector<std::string> changes;

    std::unique_ptr<platform::Registry> CreateRegistry() override {
        return std::make_unique<Watched>(ForwardingSystem::CreateRegistry(), changes);
    }
    bool DeleteOneFile(std::string_view path) override {
        changes.push_back("file " + std::string(path));
        return ForwardingSystem::DeleteOneFile(path);
    }
    platform::Deletion DeleteFileTellingWhy(std::string_view path) override {
        changes.push_back("file " + std::string(path));
        return ForwardingSystem::DeleteFileTellingWhy(path);
    }
    bool DeleteAtRestart(std::string_view path) override {
        changes.push_back("at restart " + std::string(path));
        return ForwardingSystem::DeleteAtRestart(path);
    }
    bool RenameFile(std::string_view from, std::string_view to) override {
        changes.push_back("rename " + std::string(from) + " to " + std::string(to));
        return ForwardingSystem::RenameFile(from, to);
    }
    bool RemoveFolder(std::string_view path) override {
        changes.push_back("folder " + std::string(path));
        return ForwardingSystem::RemoveFolder(path);
    }

private:
    class Watched final : public platform::Registry {
    public:
        Watched(std::unique_ptr<platform::Registry> real, std::vector<std::string>& changes)
            : real_(std::move(real)), changes_(changes) {}
        void SetRoot(platform::RegistryRoot root) override { real_->SetRoot(root); }
        bool OpenKey(std::string_view path, bool canCreate) override {
            return real_->OpenKey(path, canCreate);
        }
        std::string ReadString(std::string_view name) override { return real_->ReadString(name); }
        void WriteString(std::string_view name, std::string_view value) override {
            changes_.push_back("value " + std::string(name));
            real_->WriteString(name, value);
        }
        void WriteDword(std::string_view name, std::uint32_t value) override {
            changes_.push_back("value " + std::string(name));
            real_->WriteDword(name, value);
        }
        bool DeleteValue(std::string_view name) override {
            changes_.push_back("value " + std::string(name) + " deleted");
            return real_->DeleteValue(name);
        }
        void CloseKey() override { real_->CloseKey(); }
        bool DeleteKey(std::string_view path) override {
            changes_.push_back("key " + std::string(path));
            return real_->DeleteKey(path);
        }

    private:
        std::unique_ptr<platform::Registry> real_;
        std::vector<std::string>& changes_;
    };
};

} // namespace installer::testing

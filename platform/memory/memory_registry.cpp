#include "common/error.h"
#include "common/texts.h"
#include "platform/memory/memory_state.h"
#include "platform/memory/text_case.h"

#include <optional>

namespace installer::platform::memory {

std::vector<std::string> SplitKeyPath(std::string_view path) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at <= path.size()) {
        auto end = path.find('\\', at);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > at) {
            names.emplace_back(path.substr(at, end - at));
        }
        at = end + 1;
    }
    return names;
}

RegistryKey* MemoryState::FindKey(RegistryRoot root, const std::vector<std::string>& names) {
    RegistryKey* key = &Root(root);
    for (const auto& name : names) {
        const auto child = key->subkeys.find(name);
        if (child == key->subkeys.end()) {
            return nullptr;
        }
        key = child->second.get();
    }
    return key;
}

RegistryKey& MemoryState::MakeKey(RegistryRoot root, const std::vector<std::string>& names) {
    RegistryKey* key = &Root(root);
    for (const auto& name : names) {
        auto& child = key->subkeys[FoldCase(name)];
        if (!child) {
            child = std::make_unique<RegistryKey>();
            child->name = name;
        }
        key = child.get();
    }
    return *key;
}

namespace {

// The open key is remembered by its path, so that a key deleted while open reads
// as empty and refuses writes, as a stale handle does.
class MemoryRegistry final : public Registry {
public:
    explicit MemoryRegistry(std::shared_ptr<MemoryState> state) : state_(std::move(state)) {}

    void SetRoot(RegistryRoot root) override {
        CloseKey();
        root_ = root;
    }

    bool OpenKey(std::string_view path, bool canCreate) override {
        CloseKey();
        if (state_->refusedRoots.contains(root_)) {
            return false;
        }
        auto names = SplitKeyPath(path);
        if (canCreate) {
            state_->MakeKey(root_, names);
        } else if (!state_->FindKey(root_, names)) {
            return false;
        }
        open_ = std::move(names);
        return true;
    }

    std::string ReadString(std::string_view name) override {
        RegistryKey* key = OpenedKey();
        if (!key) {
            return {};
        }
        const auto value = key->values.find(name);
        if (value == key->values.end()) {
            return {};
        }
        const RegistryValue& stored = value->second.second;
        const auto* expandable = std::get_if<ExpandableText>(&stored);
        const auto* text = expandable ? &expandable->text : std::get_if<std::string>(&stored);
        if (!text) {
            throw Error(texts::Format(texts::kInvalidDataType, name));
        }
        return text->substr(0, text->find('\0'));
    }

    void WriteString(std::string_view name, std::string_view value) override {
        // Stored as a C string, as Windows stores a REG_SZ written from one.
        Write(name, std::string(value.substr(0, value.find('\0'))));
    }

    void WriteDword(std::string_view name, std::uint32_t value) override { Write(name, value); }

    bool DeleteValue(std::string_view name) override {
        RegistryKey* key = OpenedKey();
        if (!key) {
            return false;
        }
        key->values.erase(FoldCase(name));
        return true;
    }

    void CloseKey() override { open_.reset(); }

    bool DeleteKey(std::string_view path) override {
        if (state_->refusedRoots.contains(root_)) {
            return false;
        }
        auto names = SplitKeyPath(path);
        if (names.empty()) {
            return false; // a root cannot be deleted
        }
        const std::string last = FoldCase(names.back());
        names.pop_back();
        RegistryKey* parent = state_->FindKey(root_, names);
        return parent && parent->subkeys.erase(last) > 0;
    }

private:
    void Write(std::string_view name, RegistryValue value) {
        RegistryKey* key = OpenedKey();
        if (!key) {
            throw Error(texts::Format(texts::kCannotSetData, name));
        }
        auto& stored = key->values[FoldCase(name)];
        if (stored.first.empty()) {
            stored.first = name;
        }
        stored.second = std::move(value);
    }

    RegistryKey* OpenedKey() { return open_ ? state_->FindKey(root_, *open_) : nullptr; }

    std::shared_ptr<MemoryState> state_;
    RegistryRoot root_ = RegistryRoot::CurrentUser;
    std::optional<std::vector<std::string>> open_;
};

} // namespace

std::unique_ptr<Registry> MakeMemoryRegistry(std::shared_ptr<MemoryState> state) {
    return std::make_unique<MemoryRegistry>(std::move(state));
}

} // namespace installer::platform::memory

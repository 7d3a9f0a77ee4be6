#include "platform/memory/memory_state.h"
#include "platform/memory/text_case.h"

#include <charconv>

namespace installer::platform::memory {

namespace {

// Fields are separated by zero bytes, which no 8-bit text of the A functions holds.
constexpr std::string_view kLinkMagic{"\0LNK\0", 5};

class MemoryShellLink final : public ShellLink {
public:
    explicit MemoryShellLink(std::shared_ptr<MemoryState> state) : state_(std::move(state)) {}

    void SetPath(std::string_view target) override { link_.path = target; }
    void SetArguments(std::string_view arguments) override { link_.arguments = arguments; }
    void SetShowCommand(int showCommand) override { link_.showCommand = showCommand; }
    void SetWorkingDirectory(std::string_view folder) override { link_.workingDirectory = folder; }

    // Like the shell's object, a failed save goes unreported.
    void Save(std::string_view linkFile) override {
        const auto path = state_->Resolve(linkFile);
        if (!path || path->IsRoot() || path->trailingSeparator) {
            return;
        }
        FileNode* folder = state_->Find(path->Parent());
        if (!folder || !folder->folder) {
            return;
        }
        auto& node = folder->children[FoldCase(path->names.back())];
        if (!node) {
            node = std::make_unique<FileNode>();
            node->name = path->names.back();
        } else if (node->folder) {
            return;
        }
        node->content = EncodeLink(link_);
    }

private:
    std::shared_ptr<MemoryState> state_;
    LinkRecord link_;
};

} // namespace

std::string EncodeLink(const LinkRecord& link) {
    std::string content(kLinkMagic);
    for (const auto& field : {link.path, link.arguments, link.workingDirectory}) {
        content += field;
        content += '\0';
    }
    return content + std::to_string(link.showCommand);
}

std::optional<LinkRecord> DecodeLink(std::string_view content) {
    if (!content.starts_with(kLinkMagic)) {
        return std::nullopt;
    }
    content.remove_prefix(kLinkMagic.size());
    LinkRecord link;
    for (auto* field : {&link.path, &link.arguments, &link.workingDirectory}) {
        const auto end = content.find('\0');
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        *field = content.substr(0, end);
        content.remove_prefix(end + 1);
    }
    const auto [rest, error] =
        std::from_chars(content.data(), content.data() + content.size(), link.showCommand);
    if (error != std::errc() || rest != content.data() + content.size()) {
        return std::nullopt;
    }
    return link;
}

std::unique_ptr<ShellLink> MakeMemoryShellLink(std::shared_ptr<MemoryState> state) {
    return std::make_unique<MemoryShellLink>(std::move(state));
}

} // namespace installer::platform::memory

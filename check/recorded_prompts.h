#pragma once

// The user of a dry run: notes every box in order and answers the overwrite
// question as the options say.

#include "check/report.h"
#include "engine/prompts.h"

#include <vector>

namespace installer::check {

class RecordedPrompts final : public engine::Prompts {
public:
    explicit RecordedPrompts(bool overwrite) : overwrite_(overwrite) {}

    void Inform(std::string_view text) override {
        boxes.push_back({"info", std::string(text), ""});
    }
    bool Confirm(std::string_view question) override {
        boxes.push_back({"question", std::string(question), overwrite_ ? "yes" : "no"});
        return overwrite_;
    }
    // An error the run raised, shown as the program's error box would show it.
    void Error(std::string_view text) { boxes.push_back({"error", std::string(text), ""}); }

    std::vector<Box> boxes;

private:
    bool overwrite_;
};

} // namespace installer::check

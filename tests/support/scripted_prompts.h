#pragma once

// A scripted stand-in for the user: records every box the engine shows, in order,
// and answers each question from a queue that the test fills beforehand. A question
// nobody scripted, and an answer nobody asked for, fail the running test.

#include "engine/prompts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace installer::testing {

struct Box {
    enum class Kind { Inform, Confirm };
    Kind kind;
    std::string text;

    bool operator==(const Box&) const = default;
};

inline Box Info(std::string_view text) {
    return {Box::Kind::Inform, std::string(text)};
}
inline Box Question(std::string_view text) {
    return {Box::Kind::Confirm, std::string(text)};
}

// Bytes outside printable ASCII as \xNN, line breaks as \n and \r, so that a
// mismatch in a Windows-1252 text or a line break is visible in the failure.
inline std::string Escaped(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

inline void PrintTo(const Box& box, std::ostream* os) {
    *os << (box.kind == Box::Kind::Inform ? "Info(\"" : "Question(\"") << Escaped(box.text)
        << "\")";
}

class ScriptedPrompts final : public engine::Prompts {
public:
    ScriptedPrompts() = default;
    explicit ScriptedPrompts(std::initializer_list<bool> answers) : answers_(answers) {}
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;
    ~ScriptedPrompts() override {
        if (!answers_.empty()) {
            ADD_FAILURE() << answers_.size() << " scripted answer(s) never asked for";
        }
    }

    void Answer(bool yes) { answers_.push_back(yes); }
    const std::vector<Box>& Boxes() const { return boxes_; }
    void Clear() { boxes_.clear(); }

    void Inform(std::string_view text) override { boxes_.push_back(Info(text)); }

    bool Confirm(std::string_view question) override {
        boxes_.push_back(Question(question));
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected question: \"" << Escaped(question) << "\"";
            return false;
        }
        const bool yes = answers_.front();
        answers_.pop_front();
        return yes;
    }

private:
    std::deque<bool> answers_;
    std::vector<Box> boxes_;
};

} // namespace installer::testing

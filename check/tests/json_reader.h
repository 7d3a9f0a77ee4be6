#pragma once

// Reads a JSON document back, strictly, so that the tests see what a tool would:
// a malformed document fails the test that reads it.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace installer::check::testing {

struct JsonValue;
using JsonObject = std::map<std::string, JsonValue>;
using JsonArray = std::vector<JsonValue>;

struct JsonValue {
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<JsonArray>,
                 std::shared_ptr<JsonObject>>
        value;

    const JsonValue& operator[](const std::string& key) const { return Object().at(key); }
    const JsonObject& Object() const { return *std::get<std::shared_ptr<JsonObject>>(value); }
    const JsonArray& Array() const { return *std::get<std::shared_ptr<JsonArray>>(value); }
    const std::string& Text() const { return std::get<std::string>(value); }
    bool Bool() const { return std::get<bool>(value); }
};

class JsonReader {
public:
    static JsonValue Read(std::string_view text) {
        JsonReader reader(text);
        JsonValue value = reader.Value();
        reader.Blanks();
        if (reader.at_ != text.size()) {
            throw std::runtime_error("text after the document");
        }
        return value;
    }

private:
    explicit JsonReader(std::string_view text) : text_(text) {}

    void Blanks() {
        while (at_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) {
            ++at_;
        }
    }
    char Next() {
        Blanks();
        if (at_ >= text_.size()) {
            throw std::runtime_error("document ends early");
        }
        return text_[at_];
    }
    void Expect(char c) {
        if (Next() != c) {
            throw std::runtime_error(std::string("expected ") + c + " at " + std::to_string(at_));
        }
        ++at_;
    }
    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) == word) {
            at_ += word.size();
            return true;
        }
        return false;
    }

    JsonValue Value() {
        const char c = Next();
        if (c == '{') {
            ++at_;
            auto object = std::make_shared<JsonObject>();
            if (Next() == '}') {
                ++at_;
                return {object};
            }
            do {
                std::string key = String();
                Expect(':');
                if (!object->emplace(key, Value()).second) {
                    throw std::runtime_error("key twice: " + key);
                }
            } while (Next() == ',' && ++at_);
            Expect('}');
            return {object};
        }
        if (c == '[') {
            ++at_;
            auto array = std::make_shared<JsonArray>();
            if (Next() == ']') {
                ++at_;
                return {array};
            }
            do {
                array->push_back(Value());
            } while (Next() == ',' && ++at_);
            Expect(']');
            return {array};
        }
        if (c == '"') {
            return {String()};
        }
        if (Word("true")) {
            return {true};
        }
        if (Word("false")) {
            return {false};
        }
        if (Word("null")) {
            return {nullptr};
        }
        const std::size_t start = at_;
        while (at_ < text_.size() &&
               std::string_view("-0123456789.eE+").find(text_[at_]) != std::string_view::npos) {
            ++at_;
        }
        if (start == at_) {
            throw std::runtime_error("no value at " + std::to_string(at_));
        }
        return {std::stod(std::string(text_.substr(start, at_ - start)))};
    }

    std::string String() {
        Expect('"');
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            const auto c = static_cast<unsigned char>(text_[at_++]);
            if (c < 0x20) {
                throw std::runtime_error("control character in a string");
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            const char e = text_.at(at_++);
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'u': {
                const unsigned code = std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16);
                at_ += 4;
                if (code >= 0x80) {
                    throw std::runtime_error("the writer escapes only control characters");
                }
                out += static_cast<char>(code);
                break;
            }
            default:
                throw std::runtime_error("bad escape");
            }
        }
        Expect('"');
        return out;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace installer::check::testing

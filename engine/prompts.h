#pragma once

// How the engine asks the user. The window toolkit answers with real boxes; native
// tests use a scripted implementation that records every text in order.

#include <string_view>

namespace installer::engine {

class Prompts {
public:
    virtual ~Prompts() = default;

    // Information box: the text, one OK button, the application title as caption.
    virtual void Inform(std::string_view text) = 0;
    // Confirmation box with a question icon and Yes/No buttons; true for Yes.
    virtual bool Confirm(std::string_view question) = 0;
};

} // namespace installer::engine

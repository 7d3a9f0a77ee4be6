#pragma once

// The engine's questions, answered with the toolkit's boxes.

#include "engine/prompts.h"
#include "ui/toolkit/boxes.h"

namespace installer::ui {

class BoxPrompts final : public engine::Prompts {
public:
    void Inform(std::string_view text) override { ui::Inform(text); }
    bool Confirm(std::string_view question) override { return ui::Confirm(question); }
};

} // namespace installer::ui

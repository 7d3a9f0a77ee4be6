#pragma once

// An in-memory dialog template, so that the toolkit's own boxes are real dialogs
// (class #32770, the system's modal loop and keyboard handling) without a resource.
// Texts and places are set when the dialog initialises, in pixels; the template only
// lists the controls with their styles.

#include <windows.h>

#include <array>
#include <cstddef>

namespace installer::ui {

class DialogTemplate {
public:
    enum class Kind : WORD { Button = 0x80, Edit = 0x81, Static = 0x82 };
    // The toolkit's boxes have four controls at most.
    static constexpr std::size_t kMaxControls = 4;

    explicit DialogTemplate(DWORD style);
    // Beyond kMaxControls the template has no room: std::out_of_range.
    void Add(Kind kind, int id, DWORD style);
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Put(WORD value) { words_.at(used_++) = value; }
    void PutDword(DWORD value);
    void Align();

    // The header with its font name (27 words), then each control with the word that
    // may align it (14 words at most); a DWORD-aligned start for the system.
    alignas(DWORD) std::array<WORD, 27 + 14 * kMaxControls> words_{};
    std::size_t used_ = 0;
};

} // namespace installer::ui

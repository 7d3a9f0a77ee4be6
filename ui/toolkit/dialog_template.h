#pragma once

// An in-memory dialog template, so that the toolkit's own boxes are real dialogs
// (class #32770, the system's modal loop and keyboard handling) without a resource.
// Texts and places are set when the dialog initialises, in pixels; the template only
// lists the controls with their styles.

#include <windows.h>

#include <vector>

namespace installer::ui {

class DialogTemplate {
public:
    enum class Kind : WORD { Button = 0x80, Edit = 0x81, Static = 0x82 };

    explicit DialogTemplate(DWORD style);
    void Add(Kind kind, int id, DWORD style);
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void PutDword(DWORD value);
    void Align();

    std::vector<WORD> words_;
};

} // namespace installer::ui

#pragma once

// Identifiers of the program's resources, shared by the resource script and the
// windows that load them. Plain defines: the resource compiler reads this file too.

#define IDI_PROGRAM 1        // the program's icon, also the licence window's
#define IDR_PICTURE 100      // the main window's picture drawn for 96 DPI, 101 for 192 DPI
#define IDB_GLYPH_OK 102     // the install button's glyph
#define IDB_GLYPH_CANCEL 103 // the abort button's glyph: normal, then disabled
// The glyphs again, drawn for 125, 150, 175 and 200 %: the glyph's id plus 10, 20, 30
// and 40 (install.rc), as the glyph buttons look them up.

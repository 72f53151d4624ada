// The stroke font's glyph table, shared by the glyph drawers and their tests.
#pragma once

#include <vector>

struct GlyphStroke {  // one straight stroke in the unit cell: start (x1, z1), end (x2, z2)
    float x1, z1, x2, z2;
};

struct Glyph {
    int code;                          // ASCII code, 33..126
    std::vector<GlyphStroke> strokes;  // in drawing order
};

const std::vector<Glyph>& GlyphTable();  // all 94 glyphs: digits, then letters, then symbols
const Glyph* FindGlyph(int code);        // null when the code has no glyph

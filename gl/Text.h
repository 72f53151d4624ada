// One line of 3D stroke-font text placed in the scene.
#pragma once

#include <array>

#include "gl/Color.h"
#include "gl/Shape.h"
#include "gl/TextParam.h"

extern const std::array<TColor, 7> TextPalette;  // red to violet; character i (counted from 1) takes [i % 7]

void DrawText3D(TextParam t);  // the whole text; sets the line width from t.Width and leaves it so
void DrawStroke(ShapeParam s, float x1, float y1, float z1, float x2, float y2, float z2,
                float width);  // one line between two cell points, in the outline colour; sets the line width
void DrawDigitGlyph(char c, ShapeParam s);   // "0".."9"; width from s.Radius; other characters draw nothing
void DrawLetterGlyph(char c, ShapeParam s);  // "A".."Z", "a".."z"; width from s.Radius; others draw nothing
void DrawSymbolGlyph(char c, ShapeParam s);  // codes 33-47, 58-64, 91-96, 123-126; others draw nothing

#include "gl/Text.h"

// The stroke font and its glyph table are not in yet: the frame already calls this where
// the text belongs and under the conditions it is shown, and nothing is drawn.
void DrawText3D(TextParam) {}

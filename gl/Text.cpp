// Stroke-font text: the layout of a line, its colours and its strokes.
#include "gl/Text.h"

#include <GL/gl.h>

#include "gl/Carried.h"
#include "gl/Glyphs.h"
#include "gl/Lights.h"

// red, orange, yellow, green, cyan, blue, violet
const std::array<TColor, 7> TextPalette = {0x0000FF, 0x4080FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF0080};

namespace {

constexpr float kCellWidth = 0.05f;  // at scale 1
constexpr float kCellHeight = 0.1f;
constexpr float kAdvance = 0.07f;      // along x or y: cell and gap
constexpr float kAdvanceDown = 0.12f;  // vertical text: cell and gap
constexpr float kMaxTextWidth = 10.0f;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsSymbol(int c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

// The glyph drawers share this: the set test comes first, so a character outside it
// (including a negative char for bytes >= 128) never reaches the table.
void DrawGlyphIf(bool inSet, char c, const ShapeParam& s) {
    if (!inSet) return;
    const Glyph* g = FindGlyph(static_cast<unsigned char>(c));
    if (!g) return;
    for (const GlyphStroke& k : g->strokes) DrawStroke(s, k.x1, 0, k.z1, k.x2, 0, k.z2, s.Radius);
}

float Scale(float size) {
    if (size == 0) return 0.5f;
    if (size == 2) return 2.0f;
    return 1.0f;  // "M" and anything unknown
}

}  // namespace

void DrawStroke(ShapeParam s, float x1, float y1, float z1, float x2, float y2, float z2, float width) {
    // OpenGL refuses a width of 0 or less and keeps the current one; SetLineWidth skips
    // the call, which gives the same lines without leaving an error behind.
    SetLineWidth(width);
    glBegin(GL_LINES);
    SetShapeColor(true, s);
    auto vertex = [&s](float x, float y, float z) {
        const float h = s.PosZ + s.SizeZ * z;
        if (s.Direction == 0 || s.Direction == 2) {
            glVertex3f(s.PosX + s.SizeX * x, h, s.PosY + s.SizeY * y);  // upright in x-z, reading toward +x
        } else if (s.Direction == 1) {
            glVertex3f(s.PosX + s.SizeY * y, h, s.PosY - s.SizeX * x);  // upright in y-z, reading toward -y
        }
    };
    vertex(x1, y1, z1);
    vertex(x2, y2, z2);
    glEnd();
}

void DrawDigitGlyph(char c, ShapeParam s) { DrawGlyphIf(IsDigit(c), c, s); }
void DrawLetterGlyph(char c, ShapeParam s) { DrawGlyphIf(IsLetter(c), c, s); }
void DrawSymbolGlyph(char c, ShapeParam s) { DrawGlyphIf(IsSymbol(c), c, s); }

void DrawText3D(TextParam t) {
    if (AnyLightEnabled()) {
        SetMaterial(t.Color, t.Alpha);
    } else {
        SetColor(t.Color);
    }
    float w = t.Width;
    if (w <= 0) w = 1;
    if (w > kMaxTextWidth) w = kMaxTextWidth;
    SetLineWidth(w);

    const float s = Scale(t.Size);
    ShapeParam r{};
    r.Direction = t.Direction;
    r.PosX = t.PosX;
    r.PosY = t.PosY;
    r.PosZ = t.PosZ;
    r.SizeX = kCellWidth * s;
    r.SizeY = 0;
    r.SizeZ = kCellHeight * s;
    r.Radius = t.Width;  // the strokes ask for the unclamped width
    r.Alpha = t.Alpha;

    const int n = static_cast<int>(t.Text.size());
    const bool vertical = t.Direction >= 2;
    const float half = n * (vertical ? kAdvanceDown : kAdvance) * s * 0.5f;
    for (int i = 1; i <= n; ++i) {
        // The strokes take their colour from the outline, so the palette colour goes into
        // both colours of the record: every character shows its own rainbow colour.
        r.FillColor = r.FrameColor = TextPalette[i % TextPalette.size()];
        switch (t.Direction) {
            case 0:
                r.PosX = t.PosX + (i - 1) * kAdvance * s - half;
                break;
            case 1:
                r.PosY = t.PosY - (i - 1) * kAdvance * s + half;
                break;
            case 2:
                r.PosZ = t.PosZ - i * kAdvanceDown * s + half;
                break;
            default:
                break;
        }
        const char c = t.Text[i - 1];
        if (IsDigit(c)) {
            DrawDigitGlyph(c, r);
        } else if (IsLetter(c)) {
            DrawLetterGlyph(c, r);
        } else if (IsSymbol(c)) {
            DrawSymbolGlyph(c, r);
        }  // space, control codes, 127 and bytes >= 128 draw nothing but keep their place
    }
}

// The stroke font: its glyph table, the stroke mapping, the text layout, colours and line width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl/Glyphs.h"
#include "gl/Lights.h"
#include "gl/Text.h"
#include "tests/gl/Feedback.h"

namespace {

struct Seg {  // one captured line in scene axes (x, y, height)
    float x1, y1, h1, x2, y2, h2;
    Vec3f colour;
};

std::vector<Seg> Lines(const std::vector<FbPrimitive>& prims) {
    std::vector<Seg> out;
    for (const auto& p : prims)
        if (p.kind == FbPrimitive::Line)
            out.push_back({p.v[0].x, p.v[0].z, p.v[0].y, p.v[1].x, p.v[1].z, p.v[1].y, {p.v[0].r, p.v[0].g, p.v[0].b}});
    return out;
}

bool SameColour(const Vec3f& a, TColor c) {
    const Vec3f b = ColorToVec3(c);
    return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f && std::fabs(a.b - b.b) < 1e-3f;
}

struct Text : GlFixture {  // every light off: feedback shows the plain colours drawn
    static TextParam Param(const std::string& text, int direction = 0, float size = 1) {
        TextParam t;
        t.Visible = true;
        t.Width = 2;
        t.Size = size;
        t.Direction = direction;
        t.PosX = 1;
        t.PosY = 2;
        t.PosZ = 3;
        t.Text = text;
        t.Color = 0xFFFFFF;
        t.Alpha = 1;
        return t;
    }

    // A record that maps cell units one to one onto the scene.
    static ShapeParam UnitCell() {
        ShapeParam s{};
        s.SizeX = 1;
        s.SizeZ = 1;
        s.Radius = 1;
        s.FrameColor = 0xFFFFFF;
        return s;
    }

    static float LineWidth() {
        GLfloat w = 0;
        glGetFloatv(GL_LINE_WIDTH, &w);
        return w;
    }
};

TEST(GlyphTable, HoldsEveryPrintableCharacterOnce) {
    const auto& table = GlyphTable();
    ASSERT_EQ(table.size(), 94u);
    int strokes = 0;
    for (const Glyph& g : table) strokes += static_cast<int>(g.strokes.size());
    EXPECT_EQ(strokes, 329);
    for (int code = 33; code <= 126; ++code) {
        const Glyph* g = FindGlyph(code);
        ASSERT_NE(g, nullptr) << code;
        EXPECT_EQ(g->code, code);
    }
    for (int code : {-56, -1, 0, 32, 127, 128, 200, 255}) EXPECT_EQ(FindGlyph(code), nullptr) << code;
}

// A few glyphs typed in again from the font's drawing, stroke by stroke, in cell units.
TEST_F(Text, GlyphsDrawTheirStrokesInOrder) {
    struct Case {
        char c;
        void (*draw)(char, ShapeParam);
        std::vector<GlyphStroke> strokes;
    };
    // clang-format off
    const Case cases[] = {
        {'4', DrawDigitGlyph, {{0, 0.3f, 1, 0.3f}, {1, 0, 1, 1}, {0, 0.3f, 1, 1}}},
        {'B', DrawLetterGlyph, {{0, 0, 0, 1}, {0, 1, 0.8f, 1}, {0, 0.5f, 0.8f, 0.5f}, {0, 0, 0.8f, 0},
                                {0.8f, 1, 1, 0.75f}, {0.8f, 0.5f, 1, 0.75f}, {0.8f, 0.5f, 1, 0.25f}, {0.8f, 0, 1, 0.25f}}},
        {'y', DrawLetterGlyph, {{0, 0.5f, 0.5f, 0}, {0, -0.5f, 1, 0.5f}}},
        {'"', DrawSymbolGlyph, {{0.4f, 1.1f, 0.3f, 0.9f}, {0.7f, 1.1f, 0.6f, 0.9f}}},
        {'\\', DrawSymbolGlyph, {{0.1f, 0.9f, 0.5f, 0.6f}, {0.9f, 0.9f, 0.5f, 0.6f}, {0.5f, 0, 0.5f, 0.6f},
                                 {0.1f, 0.5f, 0.9f, 0.5f}, {0.1f, 0.3f, 0.9f, 0.3f}}},
        {'%', DrawSymbolGlyph, {{0, 0, 1, 1}, {0.15f, 0.9f, 0.5f, 0.9f}, {0.15f, 0.6f, 0.5f, 0.6f},
                                {0.15f, 0.6f, 0.15f, 0.9f}, {0.5f, 0.6f, 0.5f, 0.9f}, {0.5f, 0.4f, 0.85f, 0.4f},
                                {0.5f, 0.1f, 0.85f, 0.1f}, {0.5f, 0.1f, 0.5f, 0.4f}, {0.85f, 0.1f, 0.85f, 0.4f}}},
    };
    // clang-format on
    for (const Case& k : cases) {
        const auto lines = Lines(Capture([&] { k.draw(k.c, UnitCell()); }));
        ASSERT_EQ(lines.size(), k.strokes.size()) << k.c;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Seg& l = lines[i];
            const GlyphStroke& e = k.strokes[i];
            EXPECT_NEAR(l.x1, e.x1, 1e-5f) << k.c << " stroke " << i;
            EXPECT_NEAR(l.h1, e.z1, 1e-5f) << k.c << " stroke " << i;
            EXPECT_NEAR(l.x2, e.x2, 1e-5f) << k.c << " stroke " << i;
            EXPECT_NEAR(l.h2, e.z2, 1e-5f) << k.c << " stroke " << i;
            EXPECT_EQ(l.y1 + l.y2, 0.0f) << k.c;  // the cell plane
        }
    }
}

// Each code 33..126 is drawn by its own drawer alone; everything else by none.
TEST_F(Text, EachGlyphDrawerKeepsToItsSet) {
    auto count = [](void (*draw)(char, ShapeParam), int code) {
        return static_cast<int>(Lines(Capture([&] { draw(static_cast<char>(code), UnitCell()); })).size());
    };
    for (int code = 0; code <= 255; ++code) {
        const bool digit = code >= '0' && code <= '9';
        const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
        const bool symbol = code >= 33 && code <= 126 && !digit && !letter;
        const int strokes = (digit || letter || symbol) ? static_cast<int>(FindGlyph(code)->strokes.size()) : 0;
        EXPECT_EQ(count(DrawDigitGlyph, code), digit ? strokes : 0) << code;
        EXPECT_EQ(count(DrawLetterGlyph, code), letter ? strokes : 0) << code;
        EXPECT_EQ(count(DrawSymbolGlyph, code), symbol ? strokes : 0) << code;
    }
}

TEST_F(Text, StrokeMapsTheCellByDirection) {
    ShapeParam s = UnitCell();
    s.PosX = 1;
    s.PosY = 2;
    s.PosZ = 3;
    s.SizeX = 2;
    s.SizeY = 3;
    s.SizeZ = 4;
    struct Case {
        int direction;
        bool drawn;
        float x, y, h;  // where cell point (1, 1, 1) lands
    };
    const Case cases[] = {
        {0, true, 3, 5, 7},                        // upright in x-z, reading toward +x
        {2, true, 3, 5, 7},   {1, true, 4, 0, 7},  // upright in y-z, reading toward -y
        {3, false, 0, 0, 0},                       // unknown directions send no vertex
        {-1, false, 0, 0, 0},
    };
    for (const Case& k : cases) {
        s.Direction = k.direction;
        const auto lines = Lines(Capture([&] { DrawStroke(s, 0, 0, 0, 1, 1, 1, 1); }));
        if (!k.drawn) {
            EXPECT_TRUE(lines.empty()) << k.direction;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << k.direction;
        EXPECT_NEAR(lines[0].x1, 1, 1e-5f);
        EXPECT_NEAR(lines[0].y1, 2, 1e-5f);
        EXPECT_NEAR(lines[0].h1, 3, 1e-5f);
        EXPECT_NEAR(lines[0].x2, k.x, 1e-5f) << k.direction;
        EXPECT_NEAR(lines[0].y2, k.y, 1e-5f) << k.direction;
        EXPECT_NEAR(lines[0].h2, k.h, 1e-5f) << k.direction;
    }
}

// "7" is one top bar and one right-hand upright: any mirrored or misplaced cell shows.
TEST_F(Text, SingleCharacterCellBySizeAndDirection) {
    struct Case {
        int direction;
        float size, s;
    };
    const Case cases[] = {{0, 0, 0.5f}, {0, 1, 1},    {0, 2, 2}, {0, 5, 1}, {1, 0, 0.5f},
                          {1, 2, 2},    {2, 0, 0.5f}, {2, 1, 1}, {2, 2, 2}};
    for (const Case& k : cases) {
        const TextParam t = Param("7", k.direction, k.size);
        const auto lines = Lines(Capture([&] { DrawText3D(t); }));
        ASSERT_EQ(lines.size(), 2u);
        // the cell's origin (left end of the baseline) as the layout puts it, for n = 1
        float ox = 1, oy = 2, oh = 3;
        if (k.direction == 0) ox = 1 - 0.035f * k.s;
        if (k.direction == 1) oy = 2 + 0.035f * k.s;
        if (k.direction == 2) oh = 3 - 0.12f * k.s + 0.06f * k.s;
        const float w = 0.05f * k.s, h = 0.1f * k.s;
        const GlyphStroke want[] = {{0, 1, 1, 1}, {1, 0, 1, 1}};
        for (int i = 0; i < 2; ++i) {
            const Seg& l = lines[i];
            const float along1 = k.direction == 1 ? (oy - l.y1) / w : (l.x1 - ox) / w;
            const float along2 = k.direction == 1 ? (oy - l.y2) / w : (l.x2 - ox) / w;
            const float across = k.direction == 1 ? l.x1 + l.x2 - 2 * ox : l.y1 + l.y2 - 2 * oy;
            SCOPED_TRACE(testing::Message() << "direction " << k.direction << " size " << k.size << " stroke " << i);
            EXPECT_NEAR(along1, want[i].x1, 1e-4f);
            EXPECT_NEAR((l.h1 - oh) / h, want[i].z1, 1e-4f);
            EXPECT_NEAR(along2, want[i].x2, 1e-4f);
            EXPECT_NEAR((l.h2 - oh) / h, want[i].z2, 1e-4f);
            EXPECT_NEAR(across, 0, 1e-5f);
        }
    }
}

// "HHH": every H fills its cell, so the text's extent shows the half length and the gaps.
TEST_F(Text, LineIsCentredByHalfLengthWithoutTheLastGap) {
    for (float size : {0.0f, 1.0f, 2.0f}) {
        const float s = size == 0 ? 0.5f : size;
        SCOPED_TRACE(testing::Message() << "size " << size);
        {
            const auto e = Lines(Capture([&] { DrawText3D(Param("HHH", 0, size)); }));
            float lo = 1e9f, hi = -1e9f;
            for (const Seg& l : e) lo = std::min({lo, l.x1, l.x2}), hi = std::max({hi, l.x1, l.x2});
            const float half = 3 * 0.07f * s * 0.5f;
            EXPECT_NEAR(lo, 1 - half, 1e-5f);
            EXPECT_NEAR(hi, 1 + half - 0.02f * s, 1e-5f);
        }
        {
            const auto e = Lines(Capture([&] { DrawText3D(Param("HHH", 1, size)); }));
            float lo = 1e9f, hi = -1e9f;
            for (const Seg& l : e) lo = std::min({lo, l.y1, l.y2}), hi = std::max({hi, l.y1, l.y2});
            const float half = 3 * 0.07f * s * 0.5f;
            EXPECT_NEAR(hi, 2 + half, 1e-5f);
            EXPECT_NEAR(lo, 2 - half + 0.02f * s, 1e-5f);
            EXPECT_NEAR(e.front().y1, 2 + half, 1e-5f);  // the first character is at the +y end
        }
        {
            // vertical: the three baselines at PosZ + 0.06 s, - 0.06 s and - 0.18 s, first on top
            const auto e = Lines(Capture([&] { DrawText3D(Param("HHH", 2, size)); }));
            ASSERT_EQ(e.size(), 9u);
            for (int c = 0; c < 3; ++c) {
                const float base = 3 + (0.06f - 0.12f * c) * s;
                EXPECT_NEAR(std::min(e[3 * c].h1, e[3 * c].h2), base, 1e-5f) << c;
                EXPECT_NEAR(std::max(e[3 * c].h1, e[3 * c].h2), base + 0.1f * s, 1e-5f) << c;
                EXPECT_NEAR(e[3 * c].x1, 1, 1e-5f);  // the cell starts at PosX
            }
        }
    }
}

TEST_F(Text, CharactersWithoutGlyphKeepTheirPlace) {
    for (char c : {' ', '\x01', '\x7f', '\x80', '\xc8', '\xff'}) {
        const std::string text = std::string("H") + c + "H";
        const auto lines = Lines(Capture([&] { DrawText3D(Param(text)); }));
        ASSERT_EQ(lines.size(), 6u) << int(static_cast<unsigned char>(c));
        const float half = 3 * 0.07f * 0.5f;
        EXPECT_NEAR(lines[3].x1, 1 - half + 2 * 0.07f, 1e-5f);  // the third cell
        EXPECT_TRUE(SameColour(lines[3].colour, TextPalette[3]));
    }
    EXPECT_TRUE(Capture([&] { DrawText3D(Param("")); }).empty());
}

TEST_F(Text, EachCharacterTakesThePaletteColourInTurn) {
    const auto lines = Lines(Capture([&] { DrawText3D(Param("IIIIIIII")); }));  // three strokes each
    ASSERT_EQ(lines.size(), 24u);
    const TColor want[] = {0x4080FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF0080, 0x0000FF, 0x4080FF};
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(SameColour(lines[3 * c + k].colour, want[c])) << "character " << c + 1;
}

TEST_F(Text, LineWidthFromTheTextAndItsStrokes) {
    struct Case {
        float width;
        const char* text;
        int direction;
        float after;
    };
    // clang-format off
    const Case cases[] = {
        {0, " ", 0, 1},
        {-3, " ", 0, 1},
        {0, "H", 0, 1},  // a stroke width of 0 or less is not taken
        {-3, "H", 0, 1},
        {2.5f, "H", 0, 2.5f},
        {10, "H", 0, 10},
        {20, " ", 0, 10},  // the text clamps to 10 ...
        {20, "H", 0, 20},  // ... but its strokes ask for the full width
        {5, "H", 3, 5},    // no vertex, the width is still set
    };
    // clang-format on
    for (const Case& k : cases) {
        glLineWidth(3);
        TextParam t = Param(k.text, k.direction);
        t.Width = k.width;
        DrawText3D(t);
        EXPECT_FLOAT_EQ(LineWidth(), k.after) << k.width << " '" << k.text << "' direction " << k.direction;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << k.width;
    }
    EXPECT_TRUE(Capture([&] { DrawText3D(Param("H", 3)); }).empty());
}

}  // namespace

// The 3D text in whole frames on the off-screen surface: where it shows, and the line width
// it leaves for the modules drawn after it.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/app/FrameFixture.h"
#include "tests/scene/Snapshot.h"

namespace {

struct Box {  // pixel bounds, top row first
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
    int Width() const { return right - left + 1; }
};

struct TextFrames : FrameFixture {
    void SetUp() override {
        FrameFixture::SetUp();
        LightsOff();
        form->Chk_Text_Vibrate->SetChecked(false);  // the text stays where it is set
        form->Chk_DrawText->SetChecked(true);
    }

    // The pixels the text adds to the frame: the frame with it against the same frame without.
    Box TextPixels() {
        Draw();
        const RgbaImage with = image;
        form->Chk_DrawText->SetChecked(false);
        Draw();
        form->Chk_DrawText->SetChecked(true);
        Box b;
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x) {
                const std::uint8_t *a = with.At(x, y), *c = image.At(x, y);
                if (std::abs(a[0] - c[0]) + std::abs(a[1] - c[1]) + std::abs(a[2] - c[2]) < 60) continue;
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
        image = with;
        return b;
    }

    // Width in pixels of the bright grey line crossing the row of a scene point, measured
    // along that row from the brightest pixel near the point.
    int LineWidthAt(float x, float y, float h) {
        GLdouble wx, wy, wz;
        if (!ToWindow(x, y, h, wx, wy, wz)) return -1;
        const int px = static_cast<int>(wx), py = image.Height - 1 - static_cast<int>(wy);
        auto bright = [&](int cx) {
            if (cx < 0 || cx >= image.Width) return false;
            const std::uint8_t* c = image.At(cx, py);
            const bool grey = std::abs(c[0] - c[1]) < 16 && std::abs(c[1] - c[2]) < 16;
            return grey && c[0] >= 128;
        };
        int start = -1;
        for (int d : {0, -1, 1, -2, 2})
            if (bright(px + d)) {
                start = px + d;
                break;
            }
        if (start < 0) return 0;
        int lo = start, hi = start;
        while (bright(lo - 1)) --lo;
        while (bright(hi + 1)) ++hi;
        return hi - lo + 1;
    }
};

// Scene-fixed text is drawn after the frame's reset of the line width, so the module
// outlines that follow keep the text's width; text locked to the screen comes before it.
TEST_F(TextFrames, SceneFixedTextWidthCarriesOverToModuleOutlines) {
    form->Shp_Color_Frame->SetBrushColor(0xFFFFFF);
    form->Chk_DrawFrame->SetChecked(true);
    form->Chk_DrawFill->SetChecked(false);  // outlines only, no floor
    form->Tkb_TextWidth->SetPosition(50);   // 5.0 pixels
    // upright edges of the EFEM enclosure, near its roof and clear of the text
    const float edges[][3] = {{-0.25f, 0.2f, 0.85f}, {0.55f, 0.2f, 0.85f}};
    struct Case {
        bool locked;
        int minWidth, maxWidth;
    };
    for (const Case k : {Case{false, 4, 6}, Case{true, 1, 2}}) {
        form->Chk_TextDir_Lock->SetChecked(k.locked);
        Draw();
        for (const auto& e : edges) {
            const int w = LineWidthAt(e[0], e[1], e[2]);
            EXPECT_GE(w, k.minWidth) << (k.locked ? "locked" : "scene") << " edge at " << e[0] << ", " << e[1]
                                     << "; picture " << SaveFailureImage(image, "TextWidthOutlines");
            EXPECT_LE(w, k.maxWidth) << (k.locked ? "locked" : "scene") << " edge at " << e[0] << ", " << e[1]
                                     << "; picture " << SaveFailureImage(image, "TextWidthOutlines");
        }
    }
}

// The text stands in front of the tool (scene y 2 is toward the viewer) so nothing hides it.
TEST_F(TextFrames, LockedTextKeepsItsPlaceOnScreenButFollowsTheZoom) {
    form->Cmb_TextSize->SetItemIndex(1);  // "M"
    form->Tkb_Text_Y->SetPosition(200);
    form->Tkb_Text_Z->SetPosition(0);
    form->Chk_TextDir_Lock->SetChecked(true);
    form->Tkb_X_Angle->SetPosition(150);
    const Box before = TextPixels();
    ASSERT_GT(before.count, 100) << SaveFailureImage(image, "LockedText");
    form->Tkb_X_Angle->SetPosition(450);
    const Box turned = TextPixels();
    EXPECT_NEAR(turned.left, before.left, 1);
    EXPECT_NEAR(turned.right, before.right, 1);
    EXPECT_NEAR(turned.top, before.top, 1);
    EXPECT_NEAR(turned.bottom, before.bottom, 1);

    form->Tkb_Zoom->SetPosition(-150);  // one unit nearer: the text grows on screen
    const Box zoomed = TextPixels();
    EXPECT_GT(zoomed.Width(), before.Width() * 6 / 5) << SaveFailureImage(image, "LockedTextZoomed");

    // the same text placed in the scene, in front of the tool, turns with the view
    form->Tkb_Zoom->SetPosition(-250);
    form->Tkb_Z_Angle->SetPosition(0);
    form->Tkb_Y_Shift->SetPosition(0);
    form->Tkb_Z_Shift->SetPosition(0);
    form->Tkb_Text_Y->SetPosition(60);
    form->Tkb_Text_Z->SetPosition(50);
    form->Chk_TextDir_Lock->SetChecked(false);
    form->Tkb_X_Angle->SetPosition(150);
    const Box scene = TextPixels();
    ASSERT_GT(scene.count, 100) << SaveFailureImage(image, "SceneText");
    form->Tkb_X_Angle->SetPosition(450);
    const Box sceneTurned = TextPixels();
    ASSERT_GT(sceneTurned.count, 100) << SaveFailureImage(image, "SceneTextTurned");
    EXPECT_GT(std::abs(sceneTurned.top - scene.top) + std::abs(sceneTurned.bottom - scene.bottom), 4);
}

// One character typed takes one place, whatever its encoding: a character the stroke font
// has no glyph for draws nothing and keeps its place, so every later character (and its
// palette colour) stands where it stands after a space.
TEST_F(TextFrames, ACharacterBeyondAsciiTakesOnePlace) {
    form->Cmb_TextSize->SetItemIndex(2);  // "L": a shift of one place is plain to see
    form->Edt_TextData->SetText("Ro t Test");
    Draw();
    const RgbaImage withSpace = image;
    struct Case {
        const char* name;
        const char* typed;
    };
    for (const Case c : {Case{"latin1", "Ro\xC3\x88t Test"}, Case{"beyond-latin1", "Ro\xE2\x82\xACt Test"},
                         Case{"four-bytes", "Ro\xF0\x9F\x98\x80t Test"}}) {
        form->Edt_TextData->SetText(c.typed);
        Draw();
        EXPECT_TRUE(image.Pixels == withSpace.Pixels) << c.name << "; picture " << SaveFailureImage(image, c.name);
    }
}

// The edit's limit counts characters, so 20 two-byte characters are 20 places.
TEST_F(TextFrames, TheEditLimitCountsCharacters) {
    std::string typed;
    for (int i = 0; i < 25; ++i) typed += "\xC3\x88";
    form->Edt_TextData->SetText(typed);
    form->ReadControls();
    EXPECT_EQ(form->State.Text.Text, std::string(20, '\xC8'));
}

TEST_F(TextFrames, EmptyTextDrawsNothing) {
    form->Edt_TextData->SetText("");
    for (bool locked : {false, true}) {
        form->Chk_TextDir_Lock->SetChecked(locked);
        EXPECT_EQ(TextPixels().count, 0) << (locked ? "locked" : "scene");
    }
}

}  // namespace

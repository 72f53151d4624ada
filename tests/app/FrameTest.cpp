// Whole frames on the off-screen surface, checked with pixel probes at scene points
// projected through the frame's own matrices. A failing probe writes the picture.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tests/app/FrameFixture.h"
#include "tests/scene/Snapshot.h"

namespace {

struct Probe {
    int px = -1, py = -1;  // pixel, top row first
    bool visible = false;  // the scene point is what the frame shows there (depth agrees)
};

struct Frames : FrameFixture {
    // Looks straight down on the origin, without shifts, so the floor fills the view.
    void TopDown() {
        form->Tkb_X_Angle->SetPosition(900);
        form->Tkb_Z_Angle->SetPosition(0);
        form->Tkb_Y_Shift->SetPosition(0);
        form->Tkb_Z_Shift->SetPosition(0);
    }
    // Projects a scene point with the matrices the frame was drawn with.
    Probe Project(float x, float y, float h) {
        Probe p;
        GLdouble wx, wy, wz;
        if (!ToWindow(x, y, h, wx, wy, wz)) return p;
        p.px = static_cast<int>(wx);
        p.py = image.Height - 1 - static_cast<int>(wy);
        if (p.px < 0 || p.py < 0 || p.px >= image.Width || p.py >= image.Height) return p;
        GLfloat depth = 0;
        glReadPixels(p.px, static_cast<int>(wy), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        p.visible = std::fabs(depth - wz) < 1e-4;
        return p;
    }

    // The first visible point of a small grid inside a floor tile, or an invisible probe.
    Probe FloorPoint(float cx, float cy) {
        for (float dx : {0.0f, -0.15f, 0.15f})
            for (float dy : {0.0f, -0.15f, 0.15f}) {
                Probe p = Project(cx + dx, cy + dy, 0);
                if (p.visible) return p;
            }
        return {};
    }

    ::testing::AssertionResult ColourAt(const Probe& p, int r, int g, int b, int tol = 3) {
        if (p.px < 0 || p.py < 0 || p.px >= image.Width || p.py >= image.Height)
            return ::testing::AssertionFailure() << "probe outside the view";
        const std::uint8_t* c = image.At(p.px, p.py);
        if (std::abs(c[0] - r) <= tol && std::abs(c[1] - g) <= tol && std::abs(c[2] - b) <= tol)
            return ::testing::AssertionSuccess();
        const std::string file = SaveFailureImage(image, ::testing::UnitTest::GetInstance()->current_test_info()->name());
        return ::testing::AssertionFailure() << "pixel (" << p.px << ", " << p.py << ") is (" << int(c[0]) << ", "
                                             << int(c[1]) << ", " << int(c[2]) << "), want (" << r << ", " << g << ", "
                                             << b << "); picture written to " << file;
    }
};

TEST_F(Frames, FloorTilesAlternateFromANearWhiteOrigin) {
    TopDown();
    LightsOff();
    form->Chk_DrawEFEM->SetChecked(false);
    Draw();
    struct Tile {
        float x, y;
        int r, g, b;
    };
    const Tile tiles[] = {{0, 0, 248, 248, 248}, {0.5f, 0, 192, 192, 255}, {-0.5f, 0, 192, 192, 255},
                          {0, 0.5f, 192, 192, 255}, {0, -0.5f, 192, 192, 255}, {0.5f, 0.5f, 248, 248, 248}};
    for (const Tile& t : tiles) {
        const Probe p = FloorPoint(t.x, t.y);
        ASSERT_TRUE(p.visible) << "no visible floor in the tile at " << t.x << ", " << t.y;
        EXPECT_TRUE(ColourAt(p, t.r, t.g, t.b)) << "tile at " << t.x << ", " << t.y;
    }
}

TEST_F(Frames, FoupShellShowsTheFoupColour) {
    TopDown();
    LightsOff();
    form->Chk_DrawEFEM->SetChecked(false);
    Draw();
    // The FOUP on LP1 stands undocked at (0, 0.305); its top wall is the highest part
    // outside the grey flange in the middle.
    const Probe p = Project(0.065f, 0.305f + 0.065f, 0.5801f);
    ASSERT_TRUE(p.visible);
    EXPECT_TRUE(ColourAt(p, 255, 128, 0));  // 0x0080FF
}

TEST_F(Frames, WithoutFillThereIsNoFloor) {
    TopDown();
    LightsOff();
    form->Chk_DrawEFEM->SetChecked(false);
    form->Chk_DrawFill->SetChecked(false);
    Draw();
    const Probe p = Project(1.0f, 0.0f, 0);
    EXPECT_TRUE(ColourAt(p, 0, 0, 0));  // the background
}

TEST_F(Frames, FrameOnlyDrawsOutlinesInTheFrameColour) {
    form->Shp_Color_Frame->SetBrushColor(0x00FF00);
    form->Chk_DrawFrame->SetChecked(true);
    form->Chk_DrawFill->SetChecked(false);
    Draw();
    int lit = 0, stray = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const std::uint8_t* c = image.At(x, y);
            if (c[0] == 0 && c[1] == 0 && c[2] == 0) continue;
            ++lit;
            if (c[0] != 0 || c[2] != 0) ++stray;  // smoothed lines fade toward black, never to another hue
        }
    EXPECT_GT(lit, 1000);
    EXPECT_EQ(stray, 0) << SaveFailureImage(image, "FrameOnly");
}

TEST_F(Frames, EveryFrameIsPresentedOnce) {
    const int before = surface.FramesPresented();
    const int drawn = form->FramesDrawn();
    form->Tkb_RBT1_TAxis->SetPosition(-900);
    form->Cmb_TM_GV4->SelectAsUser(kValveOpen);
    EXPECT_EQ(surface.FramesPresented() - before, 2);
    EXPECT_EQ(form->FramesDrawn() - drawn, 2);
}

}  // namespace

// The interlock overlay on whole frames: the VAC arm posed into a shut GV3 outlines the
// valve in red until the valve opens; with the overlay off, or with no rule broken, the
// picture is byte for byte the frame drawn without any overlay, and an outline leaves
// nothing behind in the frames after it.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "motion/Teach.h"
#include "scene/Frame.h"
#include "tests/app/FrameFixture.h"
#include "tests/scene/Snapshot.h"

namespace {

struct OverlayFrames : FrameFixture {
    // The frame of the state the last one was drawn from, with no overlay at all.
    RgbaImage Plain() {
        RenderFrame(form->State, &surface);
        return surface.ReadPixels();
    }
    void Grab() { image = surface.ReadPixels(); }

    static bool Red(const std::uint8_t* c) { return c[0] == 255 && c[1] == 0 && c[2] == 0; }
    int RedPixels() const {
        int n = 0;
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x) n += Red(image.At(x, y));
        return n;
    }
    // Pure red within a pixel of where the scene point lands.
    ::testing::AssertionResult RedAt(float x, float y, float h) {
        GLdouble wx, wy, wz;
        if (!ToWindow(x, y, h, wx, wy, wz)) return ::testing::AssertionFailure() << "no projection";
        const int px = static_cast<int>(wx), py = image.Height - 1 - static_cast<int>(wy);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int qx = px + dx, qy = py + dy;
                if (qx >= 0 && qy >= 0 && qx < image.Width && qy < image.Height && Red(image.At(qx, qy)))
                    return ::testing::AssertionSuccess();
            }
        const std::string file = SaveFailureImage(image, ::testing::UnitTest::GetInstance()->current_test_info()->name());
        return ::testing::AssertionFailure() << "no red around pixel (" << px << ", " << py << "); picture written to " << file;
    }
    ::testing::AssertionResult SameAs(const RgbaImage& want, const char* what) {
        if (image.Width == want.Width && image.Height == want.Height && image.Pixels == want.Pixels)
            return ::testing::AssertionSuccess();
        const std::string file = SaveFailureImage(image, std::string("overlay-") + what);
        return ::testing::AssertionFailure() << what << ": the picture differs from the plain frame; written to " << file;
    }
};

TEST_F(OverlayFrames, VacInAShutGv3IsOutlinedUntilTheValveOpens) {
    form->Cmb_RBT2_Pos->SelectAsUser(motion::VacRow("PM1-Ext(Up)"));
    Grab();
    // The top edge of GV3's outline on the transfer module's side, and a corner post.
    EXPECT_TRUE(RedAt(0.0f, -1.0f + 0.03f, 0.515f));
    EXPECT_TRUE(RedAt(0.11f, -1.0f + 0.03f, 0.475f));
    const int red = RedPixels();
    EXPECT_GT(red, 100);

    form->SetOverlayOn(false);  // draws: the outline goes
    Grab();
    EXPECT_TRUE(SameAs(Plain(), "switched-off"));
    form->SetOverlayOn(true);
    Grab();
    EXPECT_EQ(RedPixels(), red);

    form->Cmb_TM_GV3->SelectAsUser(kValveOpen);
    Grab();
    EXPECT_EQ(RedPixels(), 0);
    EXPECT_TRUE(SameAs(Plain(), "valve-open"));  // and the outline's state did not linger
}

// Poses and states that break no rule: the overlay adds not one pixel.
TEST_F(OverlayFrames, WithNoRuleBrokenEveryPictureIsThePlainFrame) {
    struct Step {
        const char* name;
        void (*act)(TForm1&);
    };
    const Step steps[] = {
        {"start", [](TForm1&) {}},
        {"vac-pm2-open", [](TForm1& f) {
             f.Cmb_TM_GV4->SelectAsUser(kValveOpen);
             f.Cmb_RBT2_Pos->SelectAsUser(motion::VacRow("PM2-Ext(Dn)"));
         }},
        {"atm-aligner", [](TForm1& f) { f.Cmb_RBT1_Pos->SelectAsUser(motion::AtmRow("ALG-Ext(Up)")); }},
        {"plasma-pins-down", [](TForm1& f) {
             f.Chk_PM1_Wafer->SetChecked(true);
             f.Chk_PM1_Plasma->SetChecked(true);
         }},
    };
    for (const Step& s : steps) {
        s.act(*form);
        Draw();
        EXPECT_EQ(form->FrameOverlay().Outlines.size(), 0u) << s.name;
        EXPECT_TRUE(SameAs(Plain(), s.name));
    }
}

}  // namespace

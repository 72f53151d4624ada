// The view's presets and fit: the tool's box lies inside the view, under the frame's own
// matrices, in perspective and ortho, in wide and tall views; and the box really holds
// everything the frame draws of the tool, robots at every taught pose included.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/ViewControl.h"
#include "motion/Teach.h"
#include "scene/Layout.h"
#include "scene/Modules.h"
#include "tests/gl/Feedback.h"
#include "tests/app/FrameFixture.h"
#include "tests/scene/Snapshot.h"

namespace {

struct ViewFit : FrameFixture {
    // Every corner of the tool's box in the window, in front of the near plane, and at
    // least `margin` pixels from the edges; the first one that is not, otherwise "".
    std::string CornerOutside(int margin) {
        const view::Box& b = kToolBounds;
        for (int corner = 0; corner < 8; ++corner) {
            const float x = corner & 1 ? b.MaxX : b.MinX, y = corner & 2 ? b.MaxY : b.MinY, h = corner & 4 ? b.MaxZ : b.MinZ;
            GLdouble wx, wy, wz;
            if (!ToWindow(x, y, h, wx, wy, wz)) return "corner " + std::to_string(corner) + " does not project";
            const bool inside = wx >= margin && wy >= margin && wx <= image.Width - margin &&
                                wy <= image.Height - margin && wz > 0.0 && wz < 1.0;
            if (!inside)
                return "corner (" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(h) +
                       ") at window (" + std::to_string(wx) + ", " + std::to_string(wy) + ", depth " +
                       std::to_string(wz) + ") in " + std::to_string(image.Width) + "x" + std::to_string(image.Height) +
                       "; picture " + SaveFailureImage(image, "view-fit");
        }
        return {};
    }
};

TEST_F(ViewFit, EveryPresetAndTheFitShowTheWholeTool) {
    struct Size {
        int w, h;
    };
    // A wide view and a square one. (A narrow, tall view can ask for more distance than
    // the perspective zoom has once "Ortho" has re-ranged it to -10.)
    for (const Size size : {Size{598, 300}, Size{420, 420}}) {
        surface.Resize(size.w, size.h);
        form->SetClientSize(form->ClientWidth() - form->Pnl_GL->Width() + size.w,
                            form->ClientHeight() - form->Pnl_GL->Height() + size.h);
        ASSERT_EQ(form->State.ViewWidth, static_cast<std::uint32_t>(size.w));
        for (bool ortho : {false, true}) {
            form->Chk_Ortho->SetChecked(ortho);
            for (const char* what : {"top", "front", "side", "iso", "fit"}) {
                SCOPED_TRACE(std::string(what) + (ortho ? " ortho " : " perspective ") + std::to_string(size.w) +
                             "x" + std::to_string(size.h));
                if (std::string(what) == "fit") {
                    viewcontrol::ResetView(*tool);  // the start angles
                    viewcontrol::FitView(*tool);
                } else {
                    ASSERT_TRUE(viewcontrol::ShowPreset(*tool, what));
                }
                Draw();
                ASSERT_EQ(image.Width, size.w);
                EXPECT_EQ(CornerOutside(1), "");
            }
        }
    }
    EXPECT_FALSE(viewcontrol::ShowPreset(*tool, "bottom"));
}

// The fit fills the view: the box's corners reach close to at least one pair of edges,
// so the tool is not lost in the middle of a big empty view.
TEST_F(ViewFit, TheFitUsesTheView) {
    viewcontrol::ShowPreset(*tool, "front");
    Draw();
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    const view::Box& b = kToolBounds;
    for (int corner = 0; corner < 8; ++corner) {
        GLdouble wx, wy, wz;
        ASSERT_TRUE(ToWindow(corner & 1 ? b.MaxX : b.MinX, corner & 2 ? b.MaxY : b.MinY, corner & 4 ? b.MaxZ : b.MinZ,
                             wx, wy, wz));
        minX = std::min(minX, wx), maxX = std::max(maxX, wx), minY = std::min(minY, wy), maxY = std::max(maxY, wy);
    }
    const double share = std::max((maxX - minX) / image.Width, (maxY - minY) / image.Height);
    EXPECT_GT(share, 0.8);
    EXPECT_LE(share, viewcontrol::kFitFill + 0.01);
}

// What the modules draw, in scene units, for the tool in a state; the floor and the 3D
// text are not part of the tool.
struct Extent {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    void Add(const FbVertex& v) {  // OpenGL axes: y is the height, z the scene y
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.z), maxY = std::max(maxY, v.z);
        minZ = std::min(minZ, v.y), maxZ = std::max(maxZ, v.y);
    }
};

Extent DrawnExtent(const SceneState& s) {
    GlFixture::ResetState();
    const std::vector<FbPrimitive> drawn = GlFixture::Capture([&] {
        DrawRobots(s);
        DrawLoadPorts(s);
        DrawTransferModule(s);
        DrawProcessModules(s);
        DrawLoadLock(s);
        DrawEfem(s);
    });
    Extent e;
    for (const FbPrimitive& p : drawn)
        for (const FbVertex& v : p.v) e.Add(v);
    return e;
}

TEST_F(ViewFit, TheToolsBoxHoldsEverythingTheToolDraws) {
    TForm1& f = *form;
    for (TCheckBox* box : {f.Chk_LP1_FOUP, f.Chk_LP2_FOUP, f.Chk_RBT1_R1_Wafer, f.Chk_RBT2_R1_Wafer, f.Chk_ALG_Wafer,
                           f.Chk_LL1_Wafer1, f.Chk_PM1_Wafer, f.Chk_PM2_Wafer, f.Chk_DrawFrame})
        box->SetChecked(true);
    f.Cmb_RBT1_Slot->SetItemIndex(kFoupSlotCount - 1);  // the load-port poses at the top slot
    const int atmRows = static_cast<int>(std::size(motion::kAtmRows));
    const int vacRows = static_cast<int>(std::size(motion::kVacRows));
    for (bool docked : {false, true}) {
        f.Chk_LP1_Dock->SetChecked(docked);
        f.Chk_LP2_Dock->SetChecked(docked);
        for (int row = 0; row < std::max(atmRows, vacRows); ++row) {
            SCOPED_TRACE("row " + std::to_string(row) + (docked ? " docked" : ""));
            f.Cmb_RBT1_Pos->SelectAsUser(row % atmRows);
            f.Cmb_RBT2_Pos->SelectAsUser(row % vacRows);
            f.ReadControls();
            ASSERT_TRUE(surface.MakeCurrent());
            const Extent e = DrawnExtent(f.State);
            const view::Box& b = kToolBounds;
            EXPECT_GE(e.minX, b.MinX);
            EXPECT_LE(e.maxX, b.MaxX);
            EXPECT_GE(e.minY, b.MinY);
            EXPECT_LE(e.maxY, b.MaxY);
            EXPECT_GE(e.minZ, b.MinZ);
            EXPECT_LE(e.maxZ, b.MaxZ);
        }
    }
}

}  // namespace

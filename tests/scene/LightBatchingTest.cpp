// Batched light sends and the single read of the controls per frame change no pixel
// and no frame count. Each case drives a window through its handlers twice, unbatched
// (every setter sends, every module re-reads, as before batching) and batched, and
// every presented frame of the two runs must be the same picture.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "gl/EglSurface.h"
#include "gl/Lights.h"
#include "tests/scene/Snapshot.h"

namespace {

// The off-screen surface, keeping a fingerprint of every presented frame. While muted
// it offers no context: frames are counted but not drawn (a fast way through the
// animation to the frames a case wants to see).
class RecordingView : public Surface {
public:
    RecordingView(int w, int h) : egl_(w, h) {}
    EglSurface& Egl() { return egl_; }
    bool muted = false;
    std::vector<std::uint64_t> frames;  // FNV-1a of the pixels, one per presented frame
    RgbaImage last;

    bool CreateContext() override { return egl_.CreateContext(); }
    void DestroyContext() override { egl_.DestroyContext(); }
    bool MakeCurrent() override { return !muted && egl_.MakeCurrent(); }
    void Release() override { egl_.Release(); }
    void Present() override {
        egl_.Present();
        last = egl_.ReadPixels();
        std::uint64_t h = 14695981039346656037ull;
        for (std::uint8_t b : last.Pixels) h = (h ^ b) * 1099511628211ull;
        frames.push_back(h);
    }
    int Width() const override { return egl_.Width(); }
    int Height() const override { return egl_.Height(); }

private:
    EglSurface egl_;
};

struct Run {
    VirtualTimerHost clock;
    RecordingView view{598, 300};
    std::unique_ptr<TForm1> form;

    Run() {
        FormEnvironment env;
        env.Timers = &clock;
        env.View = &view;
        form = std::make_unique<TForm1>(env);
        form->OnCreate(form.get());
        form->OnShow(form.get());
        clock.Advance(100);  // the frame the show event asks for
    }
    ~Run() { form.reset(); }
};

struct Case {
    const char* name;
    std::function<void(Run&)> steps;
};

// Light setters, view changes and text, each through the control a user would touch.
const Case kCases[] = {
    {"start", [](Run&) {}},
    {"lights off",
     [](Run& r) {
         r.form->Chk_Light1->Toggle();
         r.form->Chk_Light2->Toggle();
     }},
    {"frame only, then fill again",
     [](Run& r) {
         r.form->Chk_DrawFrame->Toggle();
         r.form->Chk_DrawFill->Toggle();
         r.clock.Advance(100);
         r.form->Chk_DrawFill->Toggle();
         r.clock.Advance(100);
     }},
    {"ortho, turned and shifted",
     [](Run& r) {
         r.form->Chk_Ortho->Toggle();
         r.form->Tkb_Z_Angle->SetPosition(r.form->Tkb_Z_Angle->Position() + 350);
         r.form->Tkb_X_Shift->SetPosition(r.form->Tkb_X_Shift->Position() - 20);
     }},
    {"light moved and recoloured, plasma glows on",
     [](Run& r) {
         r.form->Tkb_Light1_Pos_X->SetPosition(r.form->Tkb_Light1_Pos_X->Position() + 15);
         r.form->Tkb_Light2_Diff->SetPosition(r.form->Tkb_Light2_Diff->Position() / 2);
         r.form->Chk_PM1_Plasma->Toggle();
         r.form->Chk_PM2_Plasma->Toggle();
         r.form->Tkb_Trans->SetPosition(4);
     }},
    {"text in the scene",
     [](Run& r) {
         r.form->Chk_DrawText->Toggle();
         r.form->Edt_TextData->SetText("Wafer 07 -> PM2!");
         r.form->Cmb_TextDir->SetItemIndex(1);
         r.form->Cmb_TextDir->OnChange(r.form->Cmb_TextDir);
     }},
    // Text locked to the screen is drawn before the frame sends its lights, lit by what
    // the last send left. A colour choice leaves the context current until its frame,
    // so there the read at the start of the frame is that last send.
    {"text locked to the screen, lights recoloured and moved",
     [](Run& r) {
         r.form->Chk_DrawText->Toggle();
         r.form->Chk_TextDir_Lock->Toggle();
         r.form->Chk_PM1_Plasma->Toggle();
         r.form->ColorDialog1->Answer = [](TColorDialog& d) {
             d.Color = d.Color == 0x40C0FF ? 0xFF8020 : 0x40C0FF;
             return true;
         };
         for (TShape* swatch : {r.form->Shp_Color_Light1, r.form->Shp_Color_PM1_Plasma, r.form->Shp_Color_Light1}) {
             swatch->OnMouseDown(swatch, TMouseButton::mbLeft, {}, 1, 1);
             r.clock.Advance(100);
         }
         r.form->SetClientSize(r.form->ClientWidth() - 100, r.form->ClientHeight());
         r.clock.Advance(100);
         r.form->Tkb_Light1_Pos_Z->SetPosition(r.form->Tkb_Light1_Pos_Z->Position() - 10);
         r.form->Chk_Light2->Toggle();
         r.form->Tkb_Zoom->SetPosition(r.form->Tkb_Zoom->Position() + 100);
     }},
    // The transfer at x2, drawn from tick 560 for 100 ticks: robots, valves and pins
    // move, and the glows of both process modules come and go.
    {"mid-animation",
     [](Run& r) {
         r.form->Chk_x2->Toggle();
         r.view.muted = true;
         r.form->Btn_AnimationStart->Click();
         r.clock.Advance(25 * 560);
         r.view.muted = false;
         std::array<bool, 2> glowed{};
         for (int tick = 0; tick < 100; ++tick) {
             r.clock.Advance(25);
             for (int pm = 0; pm < 2; ++pm) glowed[pm] = glowed[pm] || r.form->PmPlasma[pm];
         }
         EXPECT_TRUE(glowed[0] && glowed[1]);
     }},
};

struct Drawn {
    std::vector<std::uint64_t> frames;
    int framesDrawn = 0;
    RgbaImage last;
};

Drawn Draw(const Case& c, bool batching) {
    SetLightBatching(batching);
    LightTable = {};
    Drawn d;
    {
        Run r;
        c.steps(r);
        d.frames = r.view.frames;
        d.framesDrawn = r.form->FramesDrawn();
        d.last = r.view.last;
    }
    SetLightBatching(true);
    return d;
}

TEST(LightBatching, EveryPresentedFrameIsThePictureTheUnbatchedSendsGave) {
    int index = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string picture = "batching-" + std::to_string(index++);
        const std::uint64_t sends0 = LightTableSends();
        const Drawn before = Draw(c, false);
        const std::uint64_t unbatchedSends = LightTableSends() - sends0;
        const Drawn after = Draw(c, true);
        const std::uint64_t batchedSends = LightTableSends() - sends0 - unbatchedSends;

        ASSERT_FALSE(before.frames.empty());
        EXPECT_EQ(after.framesDrawn, before.framesDrawn);
        ASSERT_EQ(after.frames.size(), before.frames.size());
        for (std::size_t i = 0; i < before.frames.size(); ++i) {
            if (after.frames[i] == before.frames[i]) continue;
            ADD_FAILURE() << "frame " << i << " of " << before.frames.size() << " differs";
            break;
        }
        if (after.last.Pixels != before.last.Pixels) {
            ADD_FAILURE() << "last frames written to " << SaveFailureImage(before.last, picture + "-unbatched") << " and "
                          << SaveFailureImage(after.last, picture + "-batched");
        }
        // The batching is what the case exercised: far fewer sends for the same frames.
        EXPECT_LT(batchedSends * 4, unbatchedSends);
    }
}

}  // namespace

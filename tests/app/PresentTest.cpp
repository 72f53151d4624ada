// One presented frame per event leaves on the view the very picture that drawing and
// presenting every frame left there. Each case drives a window through a run of events
// twice, once presenting each frame as it is asked for and once presenting the last one
// as each event ends; after every event (a handler called, a timer firing) the picture
// on the view, the frames counted and the frames presented are compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "gl/EglSurface.h"
#include "gl/Lights.h"
#include "gl/Shape.h"
#include "gl/State.h"
#include "gl/Texture.h"
#include "scene/Frame.h"
#include "scene/Layout.h"
#include "tests/scene/SceneFixture.h"
#include "tests/scene/Snapshot.h"

namespace {

// The off-screen surface, keeping the last picture presented. Its buffer follows the
// view panel's size, as the headless runner's does. While muted it offers no context:
// frames are counted but not drawn (a quick way to the middle of the animation).
class RecordingView : public Surface {
public:
    RecordingView(int w, int h) : egl_(w, h) {}
    EglSurface& Egl() { return egl_; }
    bool muted = false;
    RgbaImage last;
    int presents = 0;

    bool CreateContext() override { return egl_.CreateContext(); }
    void DestroyContext() override { egl_.DestroyContext(); }
    bool MakeCurrent() override { return !muted && egl_.MakeCurrent(); }
    void Release() override { egl_.Release(); }
    void Present() override {
        egl_.Present();
        last = egl_.ReadPixels();
        ++presents;
    }
    int Width() const override { return egl_.Width(); }
    int Height() const override { return egl_.Height(); }

private:
    EglSurface egl_;
};

// What the view shows after one event, and what the event counted.
struct Seen {
    std::string event;
    RgbaImage picture;
    int frames = 0;     // frames asked for during the event
    int presented = 0;  // frames presented during the event
};

class Run {
public:
    explicit Run(Presenting mode) : mode_(mode) {
        LightTable = {};
        FormEnvironment env;
        env.Timers = &clock;
        env.View = &view;
        env.Present = mode;
        tool = std::make_unique<Tool>(env);
        form = &tool->Panel();
        TPanel* panel = form->Pnl_GL;
        panel->Observer = [this, panel](TControl&, Prop what) {
            if (what == Prop::Bounds) view.Egl().Resize(panel->Width(), panel->Height());
        };
        clock.AfterFire = [this] { End("a timer event"); };
        form->OnCreate(form);
        Event("show", [&] { form->Show(); });
        clock.Advance(100);  // the frame the show event asks for
    }
    ~Run() { tool.reset();
        form = nullptr; }

    // One event: the action, then its end.
    void Event(const std::string& name, const std::function<void()>& action) {
        action();
        End(name);
    }
    // Several events at the clock's pace.
    void Wait(int ms) { clock.Advance(ms); }

    VirtualTimerHost clock;
    RecordingView view{598, 300};
    std::unique_ptr<Tool> tool;
    TForm1* form = nullptr;  // the tool's panel
    std::vector<Seen> seen;

private:
    void End(const std::string& name) {
        if (mode_ == Presenting::OncePerEvent) form->PresentPending();
        Seen s{name, view.last, form->FramesDrawn() - frames_, view.presents - presents_};
        frames_ = form->FramesDrawn();
        presents_ = view.presents;
        if (!view.muted) seen.push_back(std::move(s));  // nothing is drawn: nothing to compare
    }
    Presenting mode_;
    int frames_ = 0, presents_ = 0;
};

struct Case {
    const char* name;
    std::function<void(Run&)> events;
};

void Answer(Run& r, TColor color) {
    r.form->ColorDialog1->Answer = [color](TColorDialog& d) {
        d.Color = color;
        return true;
    };
}

void Pick(TShape* swatch) { swatch->OnMouseDown(swatch, TMouseButton::mbLeft, {}, 1, 1); }

// The transfer at x2, first muted up to tick 555, then 120 ticks drawn: robots, valves
// and pins move, three or four frames are asked for in some ticks, and the glows of both
// process modules come and go.
void MidAnimation(Run& r) {
    r.Event("x2 and start", [&] {
        r.form->Chk_x2->Toggle();
        r.form->Btn_AnimationStart->Click();
    });
    r.view.muted = true;
    r.Wait(25 * 555);
    r.view.muted = false;
    r.Wait(25 * 120);
}

const Case kCases[] = {
    {"the show event, then the draw timer", [](Run&) {}},
    {"a pose and a slot",
     [](Run& r) {
         r.Event("pose", [&] { r.form->Cmb_RBT1_Pos->SelectAsUser(7); });
         r.Event("slot", [&] { r.form->Cmb_RBT1_Slot->SelectAsUser(24); });
         r.Event("VAC pose", [&] { r.form->Cmb_RBT2_Pos->SelectAsUser(5); });
     }},
    {"ortho on and off, with text locked to the screen",
     [](Run& r) {
         r.Event("text", [&] { r.form->Chk_DrawText->Toggle(); });
         r.Event("lock", [&] { r.form->Chk_TextDir_Lock->Toggle(); });
         r.Event("ortho on", [&] { r.form->Chk_Ortho->Toggle(); });
         r.Event("turn", [&] { r.form->Tkb_Z_Angle->SetPosition(900); });
         r.Event("ortho off", [&] { r.form->Chk_Ortho->Toggle(); });
         r.Wait(100);
     }},
    {"colour picks and a resize, with text locked to the screen",
     [](Run& r) {
         r.Event("text", [&] { r.form->Chk_DrawText->Toggle(); });
         r.Event("lock", [&] { r.form->Chk_TextDir_Lock->Toggle(); });
         r.Event("glow", [&] { r.form->Chk_PM1_Plasma->Toggle(); });
         Answer(r, 0x40C0FF);
         r.Event("light colour", [&] { Pick(r.form->Shp_Color_Light1); });
         r.Wait(100);
         Answer(r, 0x402010);
         r.Event("background", [&] { Pick(r.form->Shp_Color_Back); });
         r.Event("light moved while the pick's frame waits", [&] {
             r.form->Tkb_Light1_Pos_Z->SetPosition(r.form->Tkb_Light1_Pos_Z->Position() - 10);
         });
         r.Wait(100);
         r.Event("narrower", [&] { r.form->SetClientSize(r.form->ClientWidth() - 100, r.form->ClientHeight()); });
         r.Event("zoom before the resize's frame", [&] { r.form->Tkb_Zoom->SetPosition(-150); });
         r.Wait(100);
         r.Event("light off", [&] { r.form->Chk_Light2->Toggle(); });
     }},
    {"lights, frame only and back, see-through",
     [](Run& r) {
         r.Event("light 1 off", [&] { r.form->Chk_Light1->Toggle(); });
         r.Event("light 2 off", [&] { r.form->Chk_Light2->Toggle(); });
         r.Event("light 1 on", [&] { r.form->Chk_Light1->Toggle(); });
         r.Event("light 1 moved", [&] { r.form->Tkb_Light1_Pos_X->SetPosition(15); });
         r.Event("frame", [&] { r.form->Chk_DrawFrame->Toggle(); });
         r.Event("frame only", [&] { r.form->Chk_DrawFill->Toggle(); });
         r.Event("fill again", [&] { r.form->Chk_DrawFill->Toggle(); });
         r.Event("see-through", [&] { r.form->Tkb_Trans->SetPosition(4); });
         r.Event("coarse", [&] { r.form->Tkb_Resolution->SetPosition(6); });
     }},
    // A snapshot reads the view back and leaves the context current, so the next
    // handler's read sends the lights into it before its frame.
    {"text locked to the screen after a read-back",
     [](Run& r) {
         r.Event("text", [&] { r.form->Chk_DrawText->Toggle(); });
         r.Event("lock", [&] { r.form->Chk_TextDir_Lock->Toggle(); });
         r.Event("read back", [&] { r.view.Egl().ReadPixels(); });
         r.Event("light 2 off", [&] { r.form->Chk_Light2->Toggle(); });
         r.Event("read back", [&] { r.view.Egl().ReadPixels(); });
         r.Event("glows", [&] {
             r.form->Chk_PM1_Plasma->Toggle();
             r.form->Chk_PM2_Plasma->Toggle();
         });
     }},
    {"mid-animation, rotating, text locked to the screen",
     [](Run& r) {
         r.Event("rotate", [&] { r.form->Chk_RBT_Test_Rotate->Toggle(); });
         r.Event("text", [&] { r.form->Chk_DrawText->Toggle(); });
         r.Event("lock", [&] { r.form->Chk_TextDir_Lock->Toggle(); });
         MidAnimation(r);
     }},
    // Several handlers in one event, as a burst of events within one display refresh
    // is in the window: the frame asked for first is presented under the clear colour
    // and projection it was asked for with, and the draw timer's frame under the new.
    {"a slider and a colour pick in one event",
     [](Run& r) {
         Answer(r, 0x402010);
         r.Event("zoom, then the background picked", [&] {
             r.form->Tkb_Zoom->SetPosition(-150);
             Pick(r.form->Shp_Color_Back);
         });
         r.Event("ortho, then the frame colour picked", [&] {
             r.form->Chk_Ortho->Toggle();
             Answer(r, 0x00FFFF);
             Pick(r.form->Shp_Color_Frame);
         });
         r.Wait(100);
     }},
    // Screen-fixed text is drawn before the frame sets any normal: it takes the one the
    // frame before it ended with, the EFEM panel's while the EFEM is drawn and the
    // aligner body's without it. Here that frame is never drawn.
    {"the EFEM hidden and a zoom in one event, text locked to the screen",
     [](Run& r) {
         r.Event("the panel's picture", [&] {
             r.view.Egl().MakeCurrent();
             LoadTextureImage("", r.form->State.Textures[kPanelTexture], nullptr);  // the placeholder pattern
         });
         r.Event("text", [&] { r.form->Chk_DrawText->Toggle(); });
         r.Event("lock", [&] { r.form->Chk_TextDir_Lock->Toggle(); });
         r.Event("no EFEM, then zoom", [&] {
             r.form->Chk_DrawEFEM->Toggle();
             r.form->Tkb_Zoom->SetPosition(-200);
         });
         r.Event("EFEM, then zoom", [&] {
             r.form->Chk_DrawEFEM->Toggle();
             r.form->Tkb_Zoom->SetPosition(-250);
         });
     }},
    // Many ticks in one event (`tick Tim_Animation N` in a script). With the user lights
    // off only the glows light the scene: the burst starts unlit and ends on the frame
    // whose glow goes out, so its screen-fixed text is lit by the last frame's lights
    // and takes the material that frame ended with, which is the chamber colour chosen
    // after the last lit frame the view presented.
    {"a burst of ticks across the glows, user lights off",
     [](Run& r) {
         r.Event("text", [&] { r.form->Chk_DrawText->Toggle(); });
         r.Event("lock", [&] { r.form->Chk_TextDir_Lock->Toggle(); });
         r.Event("no EFEM", [&] { r.form->Chk_DrawEFEM->Toggle(); });
         r.Event("light 1 off", [&] { r.form->Chk_Light1->Toggle(); });
         r.Event("light 2 off", [&] { r.form->Chk_Light2->Toggle(); });
         Answer(r, 0x3060C0);
         r.Event("chamber colour", [&] { Pick(r.form->Shp_Color_Chamber); });
         r.Wait(100);
         r.Event("start", [&] { r.form->Btn_AnimationStart->Click(); });
         r.Event("ticks until PM2's glow goes out", [&] {
             bool glowed = false;
             for (int tick = 0; tick < 2000 && !(glowed && !r.form->State.PmPlasma[1]); ++tick) {
                 r.form->Tim_Animation->OnTimer(r.form->Tim_Animation);
                 glowed = glowed || r.form->State.PmPlasma[1];
             }
             EXPECT_TRUE(glowed);
         });
         r.Event("one tick more", [&] { r.form->Tim_Animation->OnTimer(r.form->Tim_Animation); });
     }},
    // Text in the scene with no floor before it takes the normal the last frame left.
    {"mid-animation, text in the scene, no floor",
     [](Run& r) {
         r.Event("text", [&] { r.form->Chk_DrawText->Toggle(); });
         r.Event("no floor", [&] { r.form->Chk_DrawFloor->Toggle(); });
         r.Event("no EFEM", [&] { r.form->Chk_DrawEFEM->Toggle(); });
         MidAnimation(r);
     }},
};

std::vector<Seen> Drive(const Case& c, Presenting mode) {
    Run r(mode);
    c.events(r);
    return std::move(r.seen);
}

TEST(PresentOncePerEvent, EachEventLeavesThePictureDrawingEveryFrameLeft) {
    int index = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string picture = "present-" + std::to_string(index++);
        const std::vector<Seen> every = Drive(c, Presenting::EachFrame);
        const std::vector<Seen> once = Drive(c, Presenting::OncePerEvent);
        ASSERT_EQ(once.size(), every.size());
        int several = 0;  // events that asked for more than one frame
        for (std::size_t i = 0; i < every.size(); ++i) {
            SCOPED_TRACE("event " + std::to_string(i) + ": " + every[i].event);
            ASSERT_EQ(once[i].event, every[i].event);
            EXPECT_EQ(once[i].frames, every[i].frames);
            EXPECT_LE(once[i].presented, 1);
            EXPECT_EQ(once[i].presented, every[i].frames > 0 ? 1 : 0);
            several += every[i].frames > 1;
            if (once[i].picture.Pixels != every[i].picture.Pixels) {
                ADD_FAILURE() << "the pictures differ: " << SaveFailureImage(every[i].picture, picture + "-every")
                              << " and " << SaveFailureImage(once[i].picture, picture + "-once");
                break;
            }
        }
        EXPECT_GT(several, 0) << "no event asked for several frames";
    }
}

// A picture for somewhere else: a tool of its own, lit by a light of its own, with a
// plate in front of it, drawn into a second surface with a record of its own. It ends on
// another normal, material and light table than the window's frames do.
struct Elsewhere {
    EglSurface surface{160, 100};
    GLState record;
    void Draw() {
        const GLStateSwap use(record);
        if (!GLCurrentSurface()) {
            GLInit(&surface, 0x808080);
            GLResize(surface.Width(), surface.Height(), false);
            SetLightColor(5, 0x80FFFF, 0.4f, 1.0f);  // a slot the window leaves off
            SetLightPos(5, -3.0f, 2.0f, 4.0f, 1.0f);
            SetLightEnabled(5, true);
        }
        ASSERT_TRUE(surface.MakeCurrent());
        SceneState s = StartState();
        s.Zoom = -2.5f;
        s.XAngle = 30;
        s.Alpha = 0.6f;
        DrawFrame(s);
        ShapeParam plate;
        InitShapes(&plate, 1);
        plate.Direction = 3;  // facing the eye
        plate.PosY = -1.5f;
        plate.SizeX = 0.5f;
        plate.SizeZ = 0.2f;
        plate.FillColor = 0x2040C0;
        DrawPlane(plate);
        glFlush();
        surface.Present();
        surface.Release();
    }
};

std::vector<Seen> DriveWithPicturesElsewhere(Presenting mode, Elsewhere* elsewhere) {
    auto away = [elsewhere] {
        if (elsewhere) elsewhere->Draw();
    };
    Run r(mode);
    r.Event("text", [&] { r.form->Chk_DrawText->Toggle(); });
    r.Event("lock", [&] { r.form->Chk_TextDir_Lock->Toggle(); });
    r.Event("zoom, then a picture elsewhere", [&] {
        r.form->Tkb_Zoom->SetPosition(-150);
        away();
    });
    r.Event("read back", [&] { r.view.Egl().ReadPixels(); });  // the view stays current
    r.Event("a picture elsewhere, then light 2 off", [&] {
        away();
        r.form->Chk_Light2->Toggle();
    });
    r.Event("a picture elsewhere alone", away);
    r.Event("a picture elsewhere, then the EFEM hidden and a zoom", [&] {
        away();
        r.form->Chk_DrawEFEM->Toggle();
        away();
        r.form->Tkb_Zoom->SetPosition(-200);
    });
    r.Wait(100);
    return std::move(r.seen);
}

// Drawing into a second surface with a record of its own, between the window's frames
// and while one of them waits for the end of its event, changes nothing the window shows
// or counts.
TEST(PresentOncePerEvent, PicturesDrawnElsewhereLeaveTheWindowAsItWas) {
    for (Presenting mode : {Presenting::EachFrame, Presenting::OncePerEvent}) {
        SCOPED_TRACE(mode == Presenting::EachFrame ? "each frame" : "once per event");
        Elsewhere elsewhere;
        const std::vector<Seen> alone = DriveWithPicturesElsewhere(mode, nullptr);
        const std::vector<Seen> beside = DriveWithPicturesElsewhere(mode, &elsewhere);
        ASSERT_EQ(beside.size(), alone.size());
        for (std::size_t i = 0; i < alone.size(); ++i) {
            SCOPED_TRACE("event " + std::to_string(i) + ": " + alone[i].event);
            EXPECT_EQ(beside[i].frames, alone[i].frames);
            EXPECT_EQ(beside[i].presented, alone[i].presented);
            if (beside[i].picture.Pixels != alone[i].picture.Pixels) {
                ADD_FAILURE() << "the pictures differ: " << SaveFailureImage(alone[i].picture, "elsewhere-alone")
                              << " and " << SaveFailureImage(beside[i].picture, "elsewhere-beside");
                break;
            }
        }
        EXPECT_EQ(elsewhere.surface.FramesPresented(), 5);
        const RgbaImage there = elsewhere.surface.ReadPixels();
        ASSERT_EQ(there.Width, 160);
        EXPECT_NE(std::vector<std::uint8_t>(there.At(80, 50), there.At(80, 50) + 3),
                  (std::vector<std::uint8_t>{0x80, 0x80, 0x80}))
            << "the tool is drawn there, not only the background";
    }
}

}  // namespace

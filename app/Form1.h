// TForm1: the one window of Kelvorin. It owns the controls of the bottom panel and the
// timers that ask for frames, and holds every handler; they work on the tool's record
// (app/ToolCore.h), which the tool core (app/Tool.h) owns and lends it. Nothing outside
// app/ sees this class: front ends, scripts and links drive the tool core.
//
// [SECTION] Construction and services
// [SECTION] Controls (names as the panel shows them)
// [SECTION] Window lifecycle and redraw timers     -> app/Form1Lifecycle.cpp, app/Form1Layout.cpp
// [SECTION] Scene state and drawing                -> app/ReadControls.cpp (the frame: scene/Frame.h)
// [SECTION] View navigation                        -> app/ViewHandlers.cpp
// [SECTION] Settings panels                        -> app/SettingsHandlers.cpp
// [SECTION] Robots, teach positions                -> app/RobotHandlers.cpp (the rows: motion/Teach.h)
// [SECTION] Animation and robot test               -> app/Animation.cpp, app/FormActuators.cpp (the tables: motion/)
// [SECTION] Playback (pause, step, seek, speed)     -> app/Playback.cpp; the view's presets: app/ViewControl.cpp
// [SECTION] Wafers, interlocks and events           -> app/Tracking.cpp, app/ReadControls.cpp (the tracker and the rules: track/)
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Design.h"
#include "app/Environment.h"
#include "app/Tool.h"
#include "app/ToolCore.h"
#include "gl/Surface.h"
#include "gl/Texture.h"
#include "scene/Overlay.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Timer.h"

class TForm1 : public TForm {
public:
    //-------------------------------------------------------------------------
    // [SECTION] Construction and services
    //-------------------------------------------------------------------------
    static constexpr const char* kDesignCaption = design::kCaption;
    static constexpr const char* kVersion = design::kVersion;
    static constexpr int kDesignClientWidth = design::kClientWidth;
    static constexpr int kDesignClientHeight = design::kClientHeight;
    static constexpr int kBottomDesign = design::kBottom;
    static constexpr int kBottomDetailed = design::kBottomDetailed;
    static constexpr int kBottomCompact = design::kBottomCompact;
    static constexpr const char* kTextureList = design::kTextureList;

    TForm1(ToolCore& core, FormEnvironment env);
    ~TForm1() override;

    // The surface frames go to; none while drawing is suspended (a seek's replay).
    Surface* ViewSurface() const { return core_.DrawingSuspended ? nullptr : env_.View; }
    int FramesDrawn() const { return core_.FramesDrawn; }          // frames asked for (DrawScene) since construction
    int FramesPresented() const { return core_.FramesPresented; }  // frames drawn on the view and presented
    // The event has ended: the last frame asked for since the last present, if any, is
    // drawn and presented. True when a frame was presented. EachFrame: nothing waits.
    bool PresentPending();
    bool HasPendingFrame() const { return core_.Presenter.Pending(); }
    bool WasActive = false;                           // the window's active state at the last check

private:
    ToolCore& core_;

public:
    SceneState& State;  // what the controls feed and a frame is drawn from

    //-------------------------------------------------------------------------
    // [SECTION] Controls
    //-------------------------------------------------------------------------
    TPanel *Pnl_GL, *Pnl_Bottom;

    // Top strip
    TButton *Btn_AnimationStart, *Btn_Exit, *Btn_RBT_Test;
    TCheckBox *Chk_RBT_Test_Rotate, *Chk_x2, *Chk_ShowDetail;
    TLabel* Label5;
    TShape* Shp_Color_Back;
    TGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox5, *GroupBox6, *GroupBox7, *GroupBox8, *GroupBox9;

    // View Setting
    TTrackBar *Tkb_X_Angle, *Tkb_Z_Angle, *Tkb_Zoom, *Tkb_X_Shift, *Tkb_Y_Shift, *Tkb_Z_Shift, *Tkb_Trans, *Tkb_Resolution;
    TLabel *Lbl_X_Angle, *Lbl_Z_Angle, *Lbl_Zoom, *Lbl_X_Shift, *Lbl_Y_Shift, *Lbl_Z_Shift, *Lbl_Trans, *Lbl_Resolution;
    TCheckBox* Chk_Ortho;

    // Light Setting
    TCheckBox *Chk_Light1, *Chk_Light2;
    TShape *Shp_Color_Light1, *Shp_Color_Light2;
    TTrackBar *Tkb_Light1_Pos_X, *Tkb_Light1_Pos_Y, *Tkb_Light1_Pos_Z, *Tkb_Light1_Diff, *Tkb_Light1_Amb;
    TTrackBar *Tkb_Light2_Pos_X, *Tkb_Light2_Pos_Y, *Tkb_Light2_Pos_Z, *Tkb_Light2_Diff, *Tkb_Light2_Amb;
    TLabel *Lbl_Light1_Pos_X, *Lbl_Light1_Pos_Y, *Lbl_Light1_Pos_Z, *Lbl_Light1_Diff, *Lbl_Light1_Amb;
    TLabel *Lbl_Light2_Pos_X, *Lbl_Light2_Pos_Y, *Lbl_Light2_Pos_Z, *Lbl_Light2_Diff, *Lbl_Light2_Amb;

    // Option
    TCheckBox *Chk_DrawFill, *Chk_DrawFrame, *Chk_DrawFloor, *Chk_DrawEFEM;
    TShape* Shp_Color_Frame;

    // Robot: RBT1 "ATM" and RBT2 "VAC"
    TCheckBox* Chk_RBT_MultiDraw;
    TTrackBar *Tkb_RBT1_R1Axis, *Tkb_RBT1_R2Axis, *Tkb_RBT1_ZAxis, *Tkb_RBT1_TAxis, *Tkb_RBT1_XAxis;
    TLabel *Lbl_RBT1_R1Axis, *Lbl_RBT1_R2Axis, *Lbl_RBT1_ZAxis, *Lbl_RBT1_TAxis, *Lbl_RBT1_XAxis;
    TCheckBox *Chk_RBT1_DualArm, *Chk_RBT1_R1_Wafer, *Chk_RBT1_R2_Wafer;
    TShape *Shp_Color_RBT1_Body, *Shp_Color_RBT1_Hand;
    TComboBox *Cmb_RBT1_Pos, *Cmb_RBT1_Slot;
    TTrackBar *Tkb_RBT2_R1Axis, *Tkb_RBT2_R2Axis, *Tkb_RBT2_ZAxis, *Tkb_RBT2_TAxis, *Tkb_RBT2_XAxis;
    TLabel *Lbl_RBT2_R1Axis, *Lbl_RBT2_R2Axis, *Lbl_RBT2_ZAxis, *Lbl_RBT2_TAxis, *Lbl_RBT2_XAxis;
    TCheckBox *Chk_RBT2_DualArm, *Chk_RBT2_R1_Wafer, *Chk_RBT2_R2_Wafer;
    TShape *Shp_Color_RBT2_Body, *Shp_Color_RBT2_Hand;
    TComboBox* Cmb_RBT2_Pos;

    // Equipment
    TGroupBox *Grp_LP1, *Grp_LP2, *Grp_ALG, *Grp_LL1, *Grp_TM, *Grp_PM1, *GroupBox10, *GroupBox11;
    TCheckBox *Chk_LP1_FOUP, *Chk_LP1_Dock, *Chk_LP2_FOUP, *Chk_LP2_Dock, *Chk_ALG_Wafer;
    TLabel* Lbl_ALG_Angle;
    TTrackBar* Tkb_ALG_Angle;
    TCheckBox *Chk_LL_Chamber, *Chk_LL1_Wafer1, *Chk_LL1_Wafer2, *Chk_TM_Chamber;
    TComboBox *Cmb_LL1_DV, *Cmb_TM_GV1, *Cmb_TM_GV2, *Cmb_TM_GV3, *Cmb_TM_GV4;
    TLabel* Lbl_TM_GV2;  // the caption of the hidden GV2 box
    TComboBox *Cmb_PM1_Pin, *Cmb_PM2_Pin;
    TCheckBox *Chk_PM1_Wafer, *Chk_PM1_Draw, *Chk_PM1_Plasma, *Chk_PM2_Wafer, *Chk_PM2_Draw, *Chk_PM2_Plasma;
    TShape *Shp_Color_PM1_Plasma, *Shp_Color_PM2_Plasma, *Shp_Color_FOUP, *Shp_Color_Wafer, *Shp_Color_Chamber;

    // Text Draw
    TCheckBox *Chk_DrawText, *Chk_TextDir_Lock, *Chk_Text_Vibrate;
    TEdit* Edt_TextData;
    TTrackBar *Tkb_Text_X, *Tkb_Text_Y, *Tkb_Text_Z, *Tkb_TextWidth;
    TLabel *Lbl_Text_X, *Lbl_Text_Y, *Lbl_Text_Z, *Lbl_TextWidth;
    TComboBox *Cmb_TextSize, *Cmb_TextDir;

    // Timers and dialogs
    TTimer *Tim_Draw, *Tim_ActiveCheck, *Tim_Animation, *Tim_RBT_Test;
    TColorDialog* ColorDialog1;  // serves every colour swatch

    TTimer* FindTimer(const std::string& name) const;
    const std::vector<std::unique_ptr<TTimer>>& Timers() const { return timers_; }

    //-------------------------------------------------------------------------
    // [SECTION] Window lifecycle and redraw timers
    //-------------------------------------------------------------------------
    void InitControls();
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormPaint(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void Tim_DrawTimer(TObject* Sender);
    void Tim_ActiveCheckTimer(TObject* Sender);
    void Btn_ExitClick(TObject* Sender);
    void Chk_ShowDetailClick(TObject* Sender);
    void Chk_x2Click(TObject* Sender);

    //-------------------------------------------------------------------------
    // [SECTION] Scene state and drawing
    //-------------------------------------------------------------------------
    void ReadControls();  // every control into the scene state, light slots 0 to 3 on the way
    // The scene state holds every control's value as it stands: no control's value has
    // changed since the last ReadControls.
    bool StateIsCurrent() const;
    void DrawScene();     // one whole frame: the controls read once, then the frame drawn from the state (or kept, OncePerEvent)
    void RedrawState();   // the frame of the state as it stands, the controls not read (after a replay)

    //-------------------------------------------------------------------------
    // [SECTION] View navigation
    //-------------------------------------------------------------------------
    void Pnl_GLMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Pnl_GLMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Pnl_GLMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Pnl_GLResize(TObject* Sender);
    void Tkb_AngleChange(TObject* Sender);
    void Chk_OrthoClick(TObject* Sender);

    //-------------------------------------------------------------------------
    // [SECTION] Settings panels
    //-------------------------------------------------------------------------
    void Tkb_Light_PosChange(TObject* Sender);
    void Chk_LightClick(TObject* Sender);
    void Shp_ColorMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Chk_DrawFloorClick(TObject* Sender);
    void Chk_DrawFillFrameClick(TObject* Sender);
    void Chk_DrawTextClick(TObject* Sender);
    void Chk_TextDir_LockClick(TObject* Sender);
    void Edt_TextDataChange(TObject* Sender);
    void Cmb_TextSizeChange(TObject* Sender);
    void Cmb_TextDirChange(TObject* Sender);
    void Tkb_Text_PosChange(TObject* Sender);
    void Tkb_EquipmentChange(TObject* Sender);
    void Chk_EquipmentChkClick(TObject* Sender);
    void Cmb_EquipmentChange(TObject* Sender);

    //-------------------------------------------------------------------------
    // [SECTION] Robots, teach positions
    //-------------------------------------------------------------------------
    void Tkb_RBT_AxisChange(TObject* Sender);
    void Chk_RBT_WaferClick(TObject* Sender);
    void Chk_RBT1_DualArmClick(TObject* Sender);
    void Chk_RBT_MultiDrawClick(TObject* Sender);
    void Cmb_RBT_PosChange(TObject* Sender);
    void InitTeachTable();
    float SlotHeight(int port, bool extended, bool up);  // Z position of a load-port pose at the chosen slot

    //-------------------------------------------------------------------------
    // [SECTION] Animation and robot test
    //-------------------------------------------------------------------------
    void Btn_AnimationStartClick(TObject* Sender);
    void Tim_AnimationTimer(TObject* Sender);
    void Btn_RBT_TestClick(TObject* Sender);
    void Tim_RBT_TestTimer(TObject* Sender);
    void SetFoupSlots(int port, bool present);
    void ResetAnimation();      // the tool as the transfer demonstration starts from
    void AnimationStep();       // one tick of the transfer (motion/Transfer.h), then the view's turn
    void TransferTick();        // one tick of the transfer alone, counted in Playback.Ticks
    void TurnViewIfRotating();  // "Rotate": half a degree per tick of either timer

    //-------------------------------------------------------------------------
    // [SECTION] Playback
    //-------------------------------------------------------------------------
    PlaybackState& Playback;  // speed and ticks played (app/Playback.h)
    // While suspended, frames are counted but drawn nowhere: a seek replays without drawing.
    void SetDrawingSuspended(bool on) { core_.DrawingSuspended = on; }
    bool DrawingSuspended() const { return core_.DrawingSuspended; }

    //-------------------------------------------------------------------------
    // [SECTION] Wafers, interlocks and events
    //-------------------------------------------------------------------------
    // The monitor sees the tool after every settled change: after each frame a handler
    // draws, and once after a whole animation tick, robot-test tick or animation start,
    // whose own frames show the change under way.
    const track::Monitor& Tracking() const { return core_.Monitor; }
    track::Look LookNow() const;  // the tool as its controls and the FOUP slots hold it now
    bool OverlayOn() const { return core_.OverlayOn; }
    void SetOverlayOn(bool on);   // the interlock outlines over the view; draws when that changes the picture
    Overlay FrameOverlay() const;  // what a frame of the present state outlines
    // Runs a change made of many steps (a seek's reset) as one: the monitor looks once,
    // at its end, not at the frames under way.
    void SettledChange(const std::function<void()>& change);
    // The monitor as the run's start left it: a seek replays from there, so the wafers'
    // histories and the event log come out as playing there writes them.
    void RewindTracking();

private:
    // Holds the monitor's look until the scope ends, then takes one.
    struct SettleAfter {
        explicit SettleAfter(TForm1& f) : form(f) { ++form.core_.TrackHold; }
        ~SettleAfter() {
            if (--form.core_.TrackHold == 0) form.Track();
        }
        SettleAfter(const SettleAfter&) = delete;
        SettleAfter& operator=(const SettleAfter&) = delete;
        TForm1& form;
    };
    void Track();  // the monitor's look at a settled change
    void ReadAll(double pixelRatio);  // ReadControls without its shortcut
    std::array<bool, 2> PlasmaSwitches() const;  // the plasma as switched on, frame-only or not
    void ShowFrame();  // the state and its overlay onto the view, now or at the event's end

    void CreateLayout();  // every control at its design place, with its design values and handler
    TTimer* MakeTimer(const char* name, int interval, bool enabled, void (TForm1::*handler)(TObject*));

    FormEnvironment env_;
    std::vector<std::unique_ptr<TTimer>> timers_;
    std::unique_ptr<TColorDialog> colorDialog_;
};

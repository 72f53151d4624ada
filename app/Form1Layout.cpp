// The control layout of the main window: every control at its design place and size,
// with its caption, range, design value, initial state and handler. Read each line
// against the panel's layout table; places are left, top inside the parent, in pixels.
//
// Where the design fixes no place (captions, value labels, the controls inside the
// equipment and text groups) the places below keep each caption left of its control
// and each value label between caption and track bar.
#include <functional>
#include <string>

#include "app/Form1.h"
#include "motion/Teach.h"

namespace {

using Handler = void (TForm1::*)(TObject*);

// Expands to two arguments, the member itself and its spelling as a string, so NAMED(Btn_Exit)
// passes Btn_Exit, "Btn_Exit" and the name cannot drift from the member. It needs a plain member
// name; the robot blocks reach their members through pointers and build the strings by hand.
#define NAMED(member) member, #member

constexpr int kRow = 12;     // track-bar row height
constexpr int kCheck = 17;   // check-box height
constexpr int kCombo = 16;   // combo-box height (item height 8 plus the frame)
constexpr int kSwatch = 9;   // swatch height

// Builds the controls of one form, binding events to the form's handlers.
class Builder {
public:
    // Keeps only a reference, so the form must outlive the builder. The event lambdas below
    // capture the form's address instead of the builder's, which lets the builder be a local of
    // CreateLayout.
    explicit Builder(TForm1& f) : f_(f) {}

    // Adapts a member function to the event type by capturing the form pointer and the member
    // pointer. The handler must not be null, because the lambda calls it without a test.
    TNotifyEvent On(Handler h) {
        TForm1* form = &f_;
        return [form, h](TObject* sender) { (form->*h)(sender); };
    }

    // T is deduced from the slot, so the declared type of the form's member decides which control
    // class is made. The parent must exist already, since its pointer is used at once.
    template <class T>
    T* Make(T*& slot, const char* name, TWinContainer* parent, TRect r) {
        slot = f_.Make<T>(name, parent);
        slot->SetBounds(r);
        return slot;
    }

    // Sets the slot before it returns, so the member can serve as parent for the controls made
    // after it.
    TGroupBox* Group(TGroupBox*& slot, const char* name, TWinContainer* parent, TRect r, const char* caption) {
        Make(slot, name, parent, r)->SetCaption(caption);
        return slot;
    }

    // A static caption; it has no name of its own.
    void Caption(TWinContainer* parent, int left, int top, const char* text) {
        // The empty name matters later: the loop that greys the Text Draw group uses it to
        // recognise captions and leave them enabled.
        TLabel* l = f_.Make<TLabel>("", parent);
        // Estimates six pixels per character: "X-Ang:" has six, so at left 8 it ends at 44, just
        // where its value label starts. The count is in bytes, so this holds only for single-byte
        // text.
        l->SetBounds({left, top, 6 * static_cast<int>(std::char_traits<char>::length(text)), kRow});
        l->SetCaption(text);
    }

    // A value label: bold, with its design text shown until the first update.
    TLabel* Value(TLabel*& slot, const char* name, TWinContainer* parent, int left, int top, int width, const char* text) {
        Make(slot, name, parent, {left, top, width, kRow})->SetCaption(text);
        slot->Bold = true;
        return slot;
    }

    TTrackBar* Track(TTrackBar*& slot, const char* name, TWinContainer* parent, int left, int top, int width, int min,
                     int max, int position, Handler h) {
        Make(slot, name, parent, {left, top, width, kRow});
        // The range goes first, so the position is given against the bar's final limits: -300 for
        // Tkb_Z_Angle belongs to -3600..3600.
        slot->SetRange(min, max);
        slot->SetPosition(position);
        slot->OnChange = On(h);  // bound last: the design values raise nothing
        return slot;
    }

    TCheckBox* Check(TCheckBox*& slot, const char* name, TWinContainer* parent, TRect r, const char* caption,
                     bool checked, Handler h) {
        Make(slot, name, parent, r)->SetCaption(caption);
        slot->SetChecked(checked);
        // A null handler leaves the event unbound, as for Chk_RBT_Test_Rotate. Without the test,
        // On would wrap the null pointer and the first click would call through it.
        if (h) slot->OnClick = On(h);
        return slot;
    }

    TComboBox* Combo(TComboBox*& slot, const char* name, TWinContainer* parent, TRect r,
                     std::vector<std::string> items, Handler h) {
        // The height in r is ignored and replaced by kCombo, which is why callers pass 0: {32,
        // 142, 41, 0} becomes 41 wide and 16 high.
        Make(slot, name, parent, {r.Left, r.Top, r.Width, kCombo});
        // The list arrives by value, so moving it empties only this call's copy; kValveItems and
        // kPinItems stay whole for the next combo. No item is selected here.
        slot->SetItems(std::move(items));
        slot->OnChange = On(h);
        return slot;
    }

    TShape* Swatch(TShape*& slot, const char* name, TWinContainer* parent, TRect r, TColor brush) {
        Make(slot, name, parent, r)->SetBrushColor(brush);
        TForm1* form = &f_;
        // Needs its own lambda because a mouse event carries button, shift state and position,
        // while On handles only events with a sender. Every swatch reaches the same form handler,
        // so the sender tells which colour was clicked.
        slot->OnMouseDown = [form](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            form->Shp_ColorMouseDown(s, b, sh, x, y);
        };
        return slot;
    }

    TButton* Button(TButton*& slot, const char* name, TWinContainer* parent, TRect r, const char* caption, Handler h) {
        Make(slot, name, parent, r)->SetCaption(caption);
        // Unlike Check, there is no test for null here, so each button needs a real handler.
        slot->OnClick = On(h);
        return slot;
    }

private:
    TForm1& f_;
};

// The axis rows of a robot block: caption, top, range, design position, value before the first update.
struct AxisRow {
    // The middle part of the control names: "R1" becomes "Lbl_RBT1_R1Axis" and "Tkb_RBT1_R1Axis".
    const char* axis;
    const char* caption;
    // The range and position go to the track bar unscaled, and the position must lie inside the
    // range, as -20 does in -100..100 for R1.
    int top, min, max, position;
    const char* dashes;
};
// The row order is tied to the values and bars arrays of RobotBlock, because one index reads all
// three. Reordering or adding a row means changing those arrays and the count of five in step. The
// tops step by 12, the row height, so rows touch without overlapping.
constexpr AxisRow kAxisRows[5] = {
    {"R1", "R1:", 12, -100, 100, -20, "---.--"},
    {"R2", "R2:", 24, -20, 100, 0, "---.--"},
    {"Z", "Z:", 36, 0, 1500, 0, "---.--"},
    {"T", "T:", 48, -3600, 3600, 0, "---.-"},
    {"X", "X:", 60, -5000, 5000, 0, "---.--"},
};

// The "ATM" (RBT1) and "VAC" (RBT2) blocks share one layout; the names follow the robot's
// number ("Tkb_RBT2_ZAxis"). Only the ATM block has the slot combo.
struct RobotBlock {
    // Chooses the entries of the position combo, is stored in that combo's Tag, and decides
    // whether the slot combo is made.
    motion::Robot robot;
    // Goes into the name strings, and must agree with the members listed in the same entry; the
    // compiler does not check this as NAMED does.
    int number;
    // Pointers to members hold no address of a form, so the table can be constant; each is
    // resolved with this->* while the layout is built.
    TGroupBox* TForm1::*group;
    TLabel* TForm1::*values[5];  // in the order of kAxisRows
    TTrackBar* TForm1::*bars[5];
    TCheckBox *TForm1::*dualArm, *TForm1::*wafer1, *TForm1::*wafer2;
    TShape *TForm1::*body, *TForm1::*hand;
    TComboBox* TForm1::*pos;
};
using F = TForm1;
// clang-format off
const RobotBlock kRobotBlocks[2] = {
    {motion::Robot::Atm, 1, &F::GroupBox8,
     {&F::Lbl_RBT1_R1Axis, &F::Lbl_RBT1_R2Axis, &F::Lbl_RBT1_ZAxis, &F::Lbl_RBT1_TAxis, &F::Lbl_RBT1_XAxis},
     {&F::Tkb_RBT1_R1Axis, &F::Tkb_RBT1_R2Axis, &F::Tkb_RBT1_ZAxis, &F::Tkb_RBT1_TAxis, &F::Tkb_RBT1_XAxis},
     &F::Chk_RBT1_DualArm, &F::Chk_RBT1_R1_Wafer, &F::Chk_RBT1_R2_Wafer, &F::Shp_Color_RBT1_Body, &F::Shp_Color_RBT1_Hand,
     &F::Cmb_RBT1_Pos},
    {motion::Robot::Vac, 2, &F::GroupBox7,
     {&F::Lbl_RBT2_R1Axis, &F::Lbl_RBT2_R2Axis, &F::Lbl_RBT2_ZAxis, &F::Lbl_RBT2_TAxis, &F::Lbl_RBT2_XAxis},
     {&F::Tkb_RBT2_R1Axis, &F::Tkb_RBT2_R2Axis, &F::Tkb_RBT2_ZAxis, &F::Tkb_RBT2_TAxis, &F::Tkb_RBT2_XAxis},
     &F::Chk_RBT2_DualArm, &F::Chk_RBT2_R1_Wafer, &F::Chk_RBT2_R2_Wafer, &F::Shp_Color_RBT2_Body, &F::Shp_Color_RBT2_Hand,
     &F::Cmb_RBT2_Pos},
};
// clang-format on

const std::vector<std::string> kValveItems = {"Open", "Close", "Moving"};
const std::vector<std::string> kPinItems = {"Up", "Mid", "Down"};

}  // namespace

// Builds from the outside in: panels, group boxes, then their contents, because each call needs
// its parent's pointer already set. The short local parent pointers copy a member's value, so each
// is taken only after that box is made. Meant to run once per form: a second run would add four
// more timers, and FindTimer would still return the first ones.
void TForm1::CreateLayout() {
    Builder b(*this);

    SetCaption(kDesignCaption);
    SetClientSize(kDesignClientWidth, kDesignClientHeight);

    // The two panels split the client area without a gap: Pnl_GL takes the height above
    // kBottomDesign and this one starts where that ends. The bounds thus agree with the bottom and
    // client alignment set next.
    b.Make(NAMED(Pnl_Bottom), this, {0, kDesignClientHeight - kBottomDesign, kDesignClientWidth, kBottomDesign});
    Pnl_Bottom->Align = TAlign::alBottom;
    b.Make(NAMED(Pnl_GL), this, {0, 0, kDesignClientWidth, kDesignClientHeight - kBottomDesign});
    Pnl_GL->Align = TAlign::alClient;
    Pnl_GL->OnMouseDown = [this](TObject* s, TMouseButton bt, TShiftState sh, int x, int y) { Pnl_GLMouseDown(s, bt, sh, x, y); };
    Pnl_GL->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { Pnl_GLMouseMove(s, sh, x, y); };
    Pnl_GL->OnMouseUp = [this](TObject* s, TMouseButton bt, TShiftState sh, int x, int y) { Pnl_GLMouseUp(s, bt, sh, x, y); };
    // Bound after the bounds and alignment are set, so neither step can call the resize handler
    // while the remaining controls are yet to be made.
    Pnl_GL->OnResize = b.On(&F::Pnl_GLResize);

    // Top strip: what stays visible in the compact layout.
    TWinContainer* P = Pnl_Bottom;
    b.Button(NAMED(Btn_AnimationStart), P, {8, 8, 81, 21}, "Anime Start", &F::Btn_AnimationStartClick);
    // Has no handler, so clicking it calls nothing on the form; its state only matters where it is
    // read.
    b.Check(NAMED(Chk_RBT_Test_Rotate), P, {96, 9, 55, 17}, "Rotate", false, nullptr);
    b.Check(NAMED(Chk_x2), P, {156, 8, 35, 17}, "x2", false, &F::Chk_x2Click);
    // Made directly because the form keeps a pointer to it. Its width is fixed at 62, ending at
    // 266; the estimate in Caption would give 11 * 6 = 66 and run to 270, over the swatch at 268.
    b.Make(NAMED(Label5), P, {204, 10, 62, kRow})->SetCaption("Back Color:");
    b.Swatch(NAMED(Shp_Color_Back), P, {268, 11, 17, 9}, clBlack);
    b.Check(NAMED(Chk_ShowDetail), P, {428, 10, 89, 17}, "Show Detail", false, &F::Chk_ShowDetailClick)->AnchorRight = true;
    b.Button(NAMED(Btn_Exit), P, {530, 8, 59, 21}, "Exit", &F::Btn_ExitClick)->AnchorRight = true;
    // Its place, 344 to 441 at top 40, lies inside the Robot group, which spans 304 to 585.
    // Showing it puts both on the same pixels.
    b.Button(NAMED(Btn_RBT_Test), P, {344, 40, 97, 21}, "RBT Test Start", &F::Btn_RBT_TestClick)->SetVisible(false);

    // Group boxes of the bottom panel.
    b.Group(NAMED(GroupBox1), P, {8, 40, 289, 77}, "View Setting");
    // The lower row ends level with the tall boxes: 120 + 105 equals 40 + 185, both 225. Changing
    // one height calls for changing the others.
    b.Group(NAMED(GroupBox2), P, {8, 120, 201, 105}, "Light Setting");
    b.Group(NAMED(GroupBox3), P, {216, 120, 81, 105}, "Option");
    b.Group(NAMED(GroupBox5), P, {304, 40, 281, 185}, "Robot");
    b.Group(NAMED(GroupBox9), P, {592, 40, 353, 185}, "Equipment");
    b.Group(NAMED(GroupBox6), P, {952, 40, 133, 185}, "Text Draw");

    // View Setting: caption, value label, track bar (the value sits between the two).
    TWinContainer* V = GroupBox1;
    // The eight bars of this group share one handler, with the sender as the only argument to tell
    // them apart.
    const Handler angle = &F::Tkb_AngleChange;
    // The column pattern of the upper three rows: caption from 8, value 44 to 78, bar 80 to 145,
    // then the second column from 150.
    b.Caption(V, 8, 16, "X-Ang:");  b.Value(NAMED(Lbl_X_Angle), V, 44, 16, 34, "---.-");   b.Track(NAMED(Tkb_X_Angle), V, 80, 16, 65, -900, 900, 150, angle);
    b.Caption(V, 8, 28, "Z-Ang:");  b.Value(NAMED(Lbl_Z_Angle), V, 44, 28, 34, "---.-");   b.Track(NAMED(Tkb_Z_Angle), V, 80, 28, 65, -3600, 3600, -300, angle);
    b.Caption(V, 8, 40, "Zoom:");   b.Value(NAMED(Lbl_Zoom), V, 44, 40, 34, "-.---");      b.Track(NAMED(Tkb_Zoom), V, 80, 40, 65, -4000, 500, -250, angle);
    b.Caption(V, 150, 16, "X-Sft:"); b.Value(NAMED(Lbl_X_Shift), V, 184, 16, 34, "---.-"); b.Track(NAMED(Tkb_X_Shift), V, 220, 16, 65, -1000, 1000, 0, angle);
    b.Caption(V, 150, 28, "Y-Sft:"); b.Value(NAMED(Lbl_Y_Shift), V, 184, 28, 34, "---.-"); b.Track(NAMED(Tkb_Y_Shift), V, 220, 28, 65, -1000, 1000, 100, angle);
    b.Caption(V, 150, 40, "Z-Sft:"); b.Value(NAMED(Lbl_Z_Shift), V, 184, 40, 34, "-.---"); b.Track(NAMED(Tkb_Z_Shift), V, 220, 40, 65, -1000, 1000, -20, angle);
    // This row is packed tighter to fit two bars and a check box: value 44 to 62, bar 62 to 111,
    // the next pair up to 227, and "Ortho" from 232 to 284 in a box 289 wide.
    b.Caption(V, 8, 56, "Trans:");  b.Value(NAMED(Lbl_Trans), V, 44, 56, 18, "-.-");       b.Track(NAMED(Tkb_Trans), V, 62, 56, 49, 0, 10, 8, angle);
    b.Caption(V, 116, 56, "Reso:"); b.Value(NAMED(Lbl_Resolution), V, 150, 56, 26, "---"); b.Track(NAMED(Tkb_Resolution), V, 178, 56, 49, 4, 100, 30, angle);
    b.Check(NAMED(Chk_Ortho), V, {232, 56, 52, kCheck}, "Ortho", false, &F::Chk_OrthoClick);

    // Light Setting: Light1 at 8..101, Light2 at 104..197.
    TWinContainer* L = GroupBox2;
    const Handler light = &F::Tkb_Light_PosChange;
    // Both lights use the same handlers and the same design; each Light2 control sits 96 pixels
    // right of its Light1 partner, so 8, 26, 52 and 72 become 104, 122, 148 and 168. Move them in
    // pairs.
    b.Check(NAMED(Chk_Light1), L, {8, 12, 60, kCheck}, "Light1", true, &F::Chk_LightClick);
    b.Swatch(NAMED(Shp_Color_Light1), L, {72, 15, 17, kSwatch}, clWhite);
    b.Check(NAMED(Chk_Light2), L, {104, 12, 60, kCheck}, "Light2", true, &F::Chk_LightClick);
    b.Swatch(NAMED(Shp_Color_Light2), L, {168, 15, 17, kSwatch}, clSilver);
    b.Caption(L, 8, 32, "X:");   b.Value(NAMED(Lbl_Light1_Pos_X), L, 26, 32, 26, "--.-"); b.Track(NAMED(Tkb_Light1_Pos_X), L, 52, 32, 49, -500, 500, -50, light);
    b.Caption(L, 8, 44, "Y:");   b.Value(NAMED(Lbl_Light1_Pos_Y), L, 26, 44, 26, "--.-"); b.Track(NAMED(Tkb_Light1_Pos_Y), L, 52, 44, 49, -500, 500, 100, light);
    b.Caption(L, 8, 56, "Z:");   b.Value(NAMED(Lbl_Light1_Pos_Z), L, 26, 56, 26, "--.-"); b.Track(NAMED(Tkb_Light1_Pos_Z), L, 52, 56, 49, -500, 500, 100, light);
    b.Caption(L, 8, 72, "Df:");  b.Value(NAMED(Lbl_Light1_Diff), L, 26, 72, 26, "-.--");  b.Track(NAMED(Tkb_Light1_Diff), L, 52, 72, 49, 0, 100, 80, light);
    b.Caption(L, 8, 84, "Ab:");  b.Value(NAMED(Lbl_Light1_Amb), L, 26, 84, 26, "-.--");   b.Track(NAMED(Tkb_Light1_Amb), L, 52, 84, 49, 0, 100, 30, light);
    b.Caption(L, 104, 32, "X:"); b.Value(NAMED(Lbl_Light2_Pos_X), L, 122, 32, 26, "--.-"); b.Track(NAMED(Tkb_Light2_Pos_X), L, 148, 32, 49, -500, 500, 0, light);
    b.Caption(L, 104, 44, "Y:"); b.Value(NAMED(Lbl_Light2_Pos_Y), L, 122, 44, 26, "--.-"); b.Track(NAMED(Tkb_Light2_Pos_Y), L, 148, 44, 49, -500, 500, -50, light);
    b.Caption(L, 104, 56, "Z:"); b.Value(NAMED(Lbl_Light2_Pos_Z), L, 122, 56, 26, "--.-"); b.Track(NAMED(Tkb_Light2_Pos_Z), L, 148, 56, 49, -500, 500, 100, light);
    b.Caption(L, 104, 72, "Df:"); b.Value(NAMED(Lbl_Light2_Diff), L, 122, 72, 26, "-.--"); b.Track(NAMED(Tkb_Light2_Diff), L, 148, 72, 49, 0, 100, 30, light);
    b.Caption(L, 104, 84, "Ab:"); b.Value(NAMED(Lbl_Light2_Amb), L, 122, 84, 26, "-.--");  b.Track(NAMED(Tkb_Light2_Amb), L, 148, 84, 49, 0, 100, 20, light);

    // Option
    TWinContainer* O = GroupBox3;
    b.Check(NAMED(Chk_DrawFill), O, {8, 14, 56, kCheck}, "Fill", true, &F::Chk_DrawFillFrameClick);
    b.Check(NAMED(Chk_DrawFrame), O, {8, 30, 54, kCheck}, "Frame", false, &F::Chk_DrawFillFrameClick);
    b.Swatch(NAMED(Shp_Color_Frame), O, {64, 33, 9, 9}, 0x2D2D2D);
    b.Check(NAMED(Chk_DrawFloor), O, {8, 46, 56, kCheck}, "Floor", true, &F::Chk_DrawFloorClick);
    // Sits in the Option group but reports to the equipment check-box handler, unlike its
    // neighbours.
    b.Check(NAMED(Chk_DrawEFEM), O, {8, 70, 56, kCheck}, "EFEM", true, &F::Chk_EquipmentChkClick);

    // Robot: "ATM" (RBT1) and "VAC" (RBT2) share one layout; rows at tops 12 to 60.
    b.Group(NAMED(GroupBox8), GroupBox5, {8, 14, 129, 163}, "ATM");
    b.Group(NAMED(GroupBox7), GroupBox5, {144, 14, 129, 163}, "VAC");
    // Overlaps the "ATM" box, which starts at left 8 and top 14 in the same parent, so it shares
    // that area if made visible.
    b.Check(NAMED(Chk_RBT_MultiDraw), GroupBox5, {8, 24, 80, kCheck}, "Multi Draw", false, &F::Chk_RBT_MultiDrawClick)->SetVisible(false);
    for (const RobotBlock& r : kRobotBlocks) {
        const std::string n = std::to_string(r.number);
        // Reads the group pointer stored in the form, so GroupBox8 and GroupBox7 must be made
        // before this loop.
        TWinContainer* G = this->*r.group;
        for (int i = 0; i < 5; ++i) {
            const AxisRow& a = kAxisRows[i];
            // The shared tail of both names: number 2 and axis "Z" give "RBT2_ZAxis", which then
            // gets "Lbl_" or "Tkb_" in front.
            const std::string axis = std::string("RBT") + n + "_" + a.axis + "Axis";
            b.Caption(G, 8, a.top, a.caption);
            // right-aligned, so the numbers line up at their right edge
            b.Value(this->*r.values[i], ("Lbl_" + axis).c_str(), G, 26, a.top, 40, a.dashes)->Alignment =
                TAlignment::taRightJustify;
            // The index binds before ->*, so r.bars[i] picks the member pointer and this->* then
            // yields the slot to fill. The joined name is a temporary that ends with the
            // statement, so a control must keep its own copy of the text.
            b.Track(this->*r.bars[i], ("Tkb_" + axis).c_str(), G, 68, a.top, 57, a.min, a.max, a.position,
                    &F::Tkb_RBT_AxisChange);
        }
        const std::string rbt = "RBT" + n;
        // Both robots' boxes call this one handler, despite the RBT1 in its name. The box starts
        // greyed, so something else has to enable it.
        b.Check(this->*r.dualArm, ("Chk_" + rbt + "_DualArm").c_str(), G, {8, 72, 80, kCheck}, "Dual Arm", false,
                &F::Chk_RBT1_DualArmClick)->SetEnabled(false);
        b.Check(this->*r.wafer1, ("Chk_" + rbt + "_R1_Wafer").c_str(), G, {8, 90, 56, kCheck}, "R1 Waf", false,
                &F::Chk_RBT_WaferClick);
        // Starts greyed while the R1 box beside it is usable, in line with the second arm's bars
        // and values, which are disabled after the loop.
        b.Check(this->*r.wafer2, ("Chk_" + rbt + "_R2_Wafer").c_str(), G, {64, 90, 56, kCheck}, "R2 Waf", false,
                &F::Chk_RBT_WaferClick)->SetEnabled(false);
        b.Caption(G, 8, 110, "Body:"); b.Swatch(this->*r.body, ("Shp_Color_" + rbt + "_Body").c_str(), G, {40, 110, 17, kSwatch}, 0xE1E1E1);
        b.Caption(G, 66, 110, "Hand:"); b.Swatch(this->*r.hand, ("Shp_Color_" + rbt + "_Hand").c_str(), G, {100, 110, 17, kSwatch}, 0xE1FFFF);
        b.Caption(G, 8, 126, "Pos:");
        // The position combos and the slot combo share one handler. The Tag holds the robot's enum
        // value here and -1 on the slot combo, so the sender alone is enough to tell them apart.
        b.Combo(this->*r.pos, ("Cmb_" + rbt + "_Pos").c_str(), G, {32, 124, 85, 0}, motion::PoseItems(r.robot),
                &F::Cmb_RBT_PosChange)->Tag = static_cast<int>(r.robot);
        if (r.robot == motion::Robot::Atm) {
            b.Caption(G, 8, 144, "Slot:");
            // Starts with an empty list, so its entries have to be set elsewhere before a slot can
            // be chosen.
            b.Combo(NAMED(Cmb_RBT1_Slot), G, {32, 142, 41, 0}, {}, &F::Cmb_RBT_PosChange)->Tag = -1;
        }
    }
    // The second arm is moved by code only (teach poses, the robot test): its bars and values stay greyed.
    for (TControl* c : std::initializer_list<TControl*>{Tkb_RBT1_R2Axis, Lbl_RBT1_R2Axis, Tkb_RBT2_R2Axis, Lbl_RBT2_R2Axis})
        c->SetEnabled(false);

    // Equipment
    TWinContainer* E = GroupBox9;
    // One handler serves the check boxes of this group and another its combos; only the aligner's
    // track bar has one of its own.
    const Handler chk = &F::Chk_EquipmentChkClick;
    const Handler cmb = &F::Cmb_EquipmentChange;
    // Places inside a nested group count from that group's corner, so LP1 and LP2 use the same
    // numbers for their boxes. The left column stacks with one pixel between groups: 14 + 49 = 63,
    // then 64, and 113, then 114.
    b.Group(NAMED(Grp_LP1), E, {8, 14, 65, 49}, "LP1");
    b.Check(NAMED(Chk_LP1_FOUP), Grp_LP1, {8, 14, 52, kCheck}, "FOUP", true, chk);
    b.Check(NAMED(Chk_LP1_Dock), Grp_LP1, {8, 30, 52, kCheck}, "Dock", false, chk);
    b.Group(NAMED(Grp_LP2), E, {8, 64, 65, 49}, "LP2");
    b.Check(NAMED(Chk_LP2_FOUP), Grp_LP2, {8, 14, 52, kCheck}, "FOUP", false, chk);
    b.Check(NAMED(Chk_LP2_Dock), Grp_LP2, {8, 30, 52, kCheck}, "Dock", false, chk);
    b.Group(NAMED(Grp_ALG), E, {8, 114, 65, 65}, "ALG");
    b.Check(NAMED(Chk_ALG_Wafer), Grp_ALG, {8, 14, 52, kCheck}, "Wafer", false, chk);
    b.Caption(Grp_ALG, 8, 32, "Ang:"); b.Value(NAMED(Lbl_ALG_Angle), Grp_ALG, 36, 32, 24, "---");
    b.Track(NAMED(Tkb_ALG_Angle), Grp_ALG, 8, 46, 49, 0, 360, 0, &F::Tkb_EquipmentChange);
    b.Group(NAMED(Grp_LL1), E, {80, 14, 121, 57}, "L/L1");
    b.Check(NAMED(Chk_LL_Chamber), Grp_LL1, {8, 14, 48, kCheck}, "L/L", true, chk);
    b.Check(NAMED(Chk_LL1_Wafer1), Grp_LL1, {60, 14, 56, kCheck}, "Wafer", false, chk);
    // Made even though hidden, so the member is set and code that reads or shows it needs no
    // special case.
    b.Check(NAMED(Chk_LL1_Wafer2), Grp_LL1, {60, 30, 56, kCheck}, "Wafer", false, chk)->SetVisible(false);
    b.Caption(Grp_LL1, 8, 36, "DV:"); b.Combo(NAMED(Cmb_LL1_DV), Grp_LL1, {32, 34, 57, 0}, kValveItems, cmb);
    b.Group(NAMED(Grp_TM), E, {80, 74, 121, 105}, "TM");
    b.Check(NAMED(Chk_TM_Chamber), Grp_TM, {8, 14, 80, kCheck}, "Chamber", true, chk);
    b.Caption(Grp_TM, 8, 36, "GV1:"); b.Combo(NAMED(Cmb_TM_GV1), Grp_TM, {36, 34, 57, 0}, kValveItems, cmb);
    // Made by name, not through Caption, because Caption hands back no pointer and this text has
    // to be hidden together with its combo. Show or hide the two as a pair, or the row between GV1
    // and GV3 is left half filled.
    b.Make(NAMED(Lbl_TM_GV2), Grp_TM, {8, 52, 24, kRow})->SetCaption("GV2:");
    Lbl_TM_GV2->SetVisible(false);
    b.Combo(NAMED(Cmb_TM_GV2), Grp_TM, {36, 50, 57, 0}, kValveItems, cmb)->SetVisible(false);
    b.Caption(Grp_TM, 8, 68, "GV3:"); b.Combo(NAMED(Cmb_TM_GV3), Grp_TM, {36, 66, 57, 0}, kValveItems, cmb);
    b.Caption(Grp_TM, 8, 84, "GV4:"); b.Combo(NAMED(Cmb_TM_GV4), Grp_TM, {36, 82, 57, 0}, kValveItems, cmb);
    b.Group(NAMED(Grp_PM1), E, {208, 16, 137, 53}, "PM1");
    b.Caption(Grp_PM1, 8, 16, "Pin:"); b.Combo(NAMED(Cmb_PM1_Pin), Grp_PM1, {32, 14, 54, 0}, kPinItems, cmb);
    b.Check(NAMED(Chk_PM1_Wafer), Grp_PM1, {88, 14, 48, kCheck}, "Wafer", false, chk);
    b.Check(NAMED(Chk_PM1_Draw), Grp_PM1, {8, 32, 50, kCheck}, "Draw", true, chk);
    // The empty caption leaves only the box; the swatch right of it, at 102, stands in for the
    // text.
    b.Check(NAMED(Chk_PM1_Plasma), Grp_PM1, {84, 32, 16, kCheck}, "", false, chk);
    b.Swatch(NAMED(Shp_Color_PM1_Plasma), Grp_PM1, {102, 36, 9, 9}, 0xFF80FF);
    // Repeats the PM1 places inside its own group, so a change to one block needs the same change
    // in the other. This group's member is GroupBox10, with no PM2 in its name.
    b.Group(NAMED(GroupBox10), E, {208, 72, 137, 53}, "PM2");
    b.Caption(GroupBox10, 8, 16, "Pin:"); b.Combo(NAMED(Cmb_PM2_Pin), GroupBox10, {32, 14, 54, 0}, kPinItems, cmb);
    b.Check(NAMED(Chk_PM2_Wafer), GroupBox10, {88, 14, 48, kCheck}, "Wafer", false, chk);
    b.Check(NAMED(Chk_PM2_Draw), GroupBox10, {8, 32, 50, kCheck}, "Draw", true, chk);
    b.Check(NAMED(Chk_PM2_Plasma), GroupBox10, {84, 32, 16, kCheck}, "", false, chk);
    b.Swatch(NAMED(Shp_Color_PM2_Plasma), GroupBox10, {102, 36, 9, 9}, clAqua);
    b.Group(NAMED(GroupBox11), E, {208, 134, 129, 45}, "Color");
    // A TColor keeps red in the lowest byte, so 0x0080FF is red 255, green 128, blue 0, an orange;
    // read as web-style RGB it would be a blue.
    b.Caption(GroupBox11, 8, 14, "FOUP:");    b.Swatch(NAMED(Shp_Color_FOUP), GroupBox11, {44, 16, 17, kSwatch}, 0x0080FF);
    b.Caption(GroupBox11, 68, 14, "Wafer:");  b.Swatch(NAMED(Shp_Color_Wafer), GroupBox11, {104, 16, 17, kSwatch}, clGray);
    b.Caption(GroupBox11, 8, 28, "Chamber:"); b.Swatch(NAMED(Shp_Color_Chamber), GroupBox11, {56, 30, 17, kSwatch}, clSilver);

    // Text Draw: everything but "Show Text" starts disabled.
    TWinContainer* T = GroupBox6;
    const Handler textPos = &F::Tkb_Text_PosChange;
    b.Check(NAMED(Chk_DrawText), T, {8, 18, 90, kCheck}, "Show Text", false, &F::Chk_DrawTextClick);
    b.Make(NAMED(Edt_TextData), T, {8, 39, 113, 20});
    Edt_TextData->SetMaxLength(20);
    Edt_TextData->SetText("Robot Test");
    // Bound after the text is set, so the design text does not raise a change. That text has 10
    // characters, within the limit of 20 set before it.
    Edt_TextData->OnChange = b.On(&F::Edt_TextDataChange);
    b.Caption(T, 8, 64, "X:");      b.Value(NAMED(Lbl_Text_X), T, 40, 64, 34, "--.--");    b.Track(NAMED(Tkb_Text_X), T, 76, 64, 49, -1000, 1000, 0, textPos);
    b.Caption(T, 8, 76, "Y:");      b.Value(NAMED(Lbl_Text_Y), T, 40, 76, 34, "--.--");    b.Track(NAMED(Tkb_Text_Y), T, 76, 76, 49, -1000, 1000, 0, textPos);
    b.Caption(T, 8, 88, "Z:");      b.Value(NAMED(Lbl_Text_Z), T, 40, 88, 34, "--.--");    b.Track(NAMED(Tkb_Text_Z), T, 76, 88, 49, -1000, 1000, 50, textPos);
    // The width range starts at 1, so 0 is not among the bar's positions, unlike the three
    // position bars above, which pass through it.
    b.Caption(T, 8, 100, "Width:"); b.Value(NAMED(Lbl_TextWidth), T, 40, 100, 34, "--.-"); b.Track(NAMED(Tkb_TextWidth), T, 76, 100, 49, 1, 80, 20, textPos);
    b.Caption(T, 8, 118, "Size:"); b.Combo(NAMED(Cmb_TextSize), T, {40, 116, 41, 0}, {"S", "M", "L"}, &F::Cmb_TextSizeChange);
    b.Caption(T, 8, 138, "Dir:");  b.Combo(NAMED(Cmb_TextDir), T, {40, 136, 41, 0}, {"X", "Y", "Z"}, &F::Cmb_TextDirChange);
    b.Check(NAMED(Chk_TextDir_Lock), T, {86, 136, 44, kCheck}, "Lock", false, &F::Chk_TextDir_LockClick);
    // Shares the handler of the Lock box. It starts checked yet greyed, so its state is already on
    // when the group is enabled.
    b.Check(NAMED(Chk_Text_Vibrate), T, {8, 160, 70, kCheck}, "Vibrate", true, &F::Chk_TextDir_LockClick);
    // Named controls only: the static captions stay readable.
    for (TControl* c : T->Children()) {
        // Must stay after the last control of this group: anything added to it later would remain
        // enabled.
        if (c != Chk_DrawText && !c->Name().empty()) c->SetEnabled(false);
    }

    // Timers and dialogs
    Tim_Draw = MakeTimer("Tim_Draw", 50, false, &F::Tim_DrawTimer);
    // The one timer that starts enabled. The timers come after the controls, so a tick finds every
    // control already made.
    Tim_ActiveCheck = MakeTimer("Tim_ActiveCheck", 100, true, &F::Tim_ActiveCheckTimer);
    Tim_Animation = MakeTimer("Tim_Animation", 50, false, &F::Tim_AnimationTimer);
    Tim_RBT_Test = MakeTimer("Tim_RBT_Test", 50, false, &F::Tim_RBT_TestTimer);
    colorDialog_ = std::make_unique<TColorDialog>();
    // A plain alias; colorDialog_ owns the dialog, so this pointer must never be deleted and is
    // valid only while that owner holds it.
    ColorDialog1 = colorDialog_.get();

    // The form's own events are bound last, so no step of the layout can set them off on a
    // half-built window.
    OnCreate = b.On(&F::FormCreate);
    OnShow = b.On(&F::FormShow);
    OnPaint = b.On(&F::FormPaint);
    OnActivate = b.On(&F::FormActivate);
    OnDestroy = b.On(&F::FormDestroy);
}

TTimer* TForm1::MakeTimer(const char* name, int interval, bool enabled, void (TForm1::*handler)(TObject*)) {
    auto t = std::make_unique<TTimer>(name);
    t->SetInterval(interval);
    // Captures the form's address, so the form must stay in place and outlive its timers.
    t->OnTimer = [this, handler](TObject* s) { (this->*handler)(s); };
    t->SetHost(env_.Timers);
    // Enabled last, so a timer that starts at once already has its interval, handler and host.
    // env_.Timers must therefore be set before CreateLayout runs.
    t->SetEnabled(enabled);
    timers_.push_back(std::move(t));
    // timers_ keeps ownership. The returned pointer stays valid as the list grows, because only
    // the owning pointers move and the timers themselves stay put.
    return timers_.back().get();
}

// Searches in order of creation for an exact, case-sensitive name such as "Tim_Draw". Callers must
// handle nullptr for an unknown name and must not delete the result, which the form still owns.
TTimer* TForm1::FindTimer(const std::string& name) const {
    for (const auto& t : timers_) {
        if (t->Name() == name) return t.get();
    }
    return nullptr;
}

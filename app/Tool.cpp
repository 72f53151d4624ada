/*
 * Puts a by-name, all-or-nothing interface in front of the form and the record it works on. The
 * form is built on a reference to the record, so the record must exist first and outlive it. A
 * batch passes through two stages: every change is checked against its control, then all are
 * applied inside one settled change, so handlers run as for a user and the monitor looks once the
 * scope closes. Most other methods forward to the form or read the shared record; dimming and
 * restoring the monitor write it directly.
 */
#include "app/Tool.h"

#include <limits>

#include "app/Form1.h"

namespace {

// The view is copied into a string first because operator+ needs one to join with the quotes.
std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// Why a change cannot be applied to its control; "" when it can.
std::string Wrong(const TControl& c, const ControlChange& change) {
    // Null when the variant holds a bool or a text, so false is not mistaken for the number 0.
    const auto* number = std::get_if<std::int64_t>(&change.Value);
    const std::string name = Quote(change.Control);
    switch (c.Kind()) {
        case ControlKind::TrackBar:
            if (!number) return name + " is a track bar: it takes a position (a whole number)";
            // Keeps the later cast to int in Apply from losing bits. The bar's own Min and Max are
            // not consulted here.
            if (*number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
                return name + ": the position " + std::to_string(*number) + " is out of any range";
            return {};
        case ControlKind::CheckBox:
            if (!std::holds_alternative<bool>(change.Value)) return name + " is a check box: it takes true or false";
            return {};
        case ControlKind::ComboBox: {
            const auto& items = static_cast<const TComboBox&>(c).Items();
            if (!number) return name + " is a combo box: it takes an item index";
            // With 25 items, 24 passes and 25 is refused.
            if (*number < 0 || *number >= static_cast<std::int64_t>(items.size()))
                return name + " has items 0 to " + std::to_string(items.size() - 1) + ", not " +
                       std::to_string(*number);
            return {};
        }
        case ControlKind::Edit:
            if (!std::holds_alternative<std::string>(change.Value)) return name + " is an edit: it takes a text";
            return {};
        case ControlKind::Shape:
            // The null test must stay first, as the other two dereference the pointer. Red is the
            // low byte, so 0x0000FF is pure red.
            if (!number || *number < 0 || *number > 0xFFFFFF)
                return name + " is a colour swatch: it takes a colour 0x000000 to 0xFFFFFF (0xBBGGRR)";
            return {};
        default:
            return name + " is " + KindPhrase(c.Kind()) + ": it takes no value";
    }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Construction
//-----------------------------------------------------------------------------

Tool::Tool(FormEnvironment env) : core_(std::make_unique<ToolCore>()), form_(std::make_unique<TForm1>(*core_, env)) {}

// The form goes first: its destruction event releases the view while the record lives.
Tool::~Tool() { form_.reset(); }

//-----------------------------------------------------------------------------
// [SECTION] Controls by name
//-----------------------------------------------------------------------------

TForm& Tool::Form() { return *form_; }
const TForm& Tool::Form() const { return *form_; }
TControl* Tool::FindControl(std::string_view name) const { return form_->FindControl(std::string(name)); }
TTimer* Tool::FindTimer(std::string_view name) const { return form_->FindTimer(std::string(name)); }
const std::vector<std::unique_ptr<TTimer>>& Tool::Timers() const { return form_->Timers(); }
TColorDialog& Tool::ColorDialog() const { return *form_->ColorDialog1; }
TPanel& Tool::ViewPanel() const { return *form_->Pnl_GL; }
TPanel& Tool::BottomPanel() const { return *form_->Pnl_Bottom; }

//-----------------------------------------------------------------------------
// [SECTION] The hooks of a remote client
//-----------------------------------------------------------------------------

std::string Tool::Apply(std::span<const ControlChange> changes, std::span<const SlotChange> slots) {
    // Port and Slot count from 0 but the message counts from 1: Port 2, Slot 0 is reported as slot
    // 1 at port 3.
    for (const SlotChange& s : slots)
        if (s.Port < 0 || s.Port > 1 || s.Slot < 0 || s.Slot >= kFoupSlotCount)
            return "no FOUP slot " + std::to_string(s.Slot + 1) + " at port " + std::to_string(s.Port + 1) +
                   " (LP1 or LP2, slots 1 to " + std::to_string(kFoupSlotCount) + ")";
    // Filled in the order of the changes, so controls[i] belongs to changes[i] below. Nothing has
    // been modified while this loop can still return an error.
    std::vector<TControl*> controls;
    controls.reserve(changes.size());
    for (const ControlChange& change : changes) {
        TControl* c = FindControl(change.Control);
        if (!c) return "no control named " + Quote(change.Control);
        if (std::string why = Wrong(*c, change); !why.empty()) return why;
        controls.push_back(c);
    }
    // The lambda may capture by reference because SettledChange runs it before returning.
    form_->SettledChange([&] {
        bool slotChanged = false;
        for (const SlotChange& s : slots) {
            bool& slot = core_->State.FoupSlots[s.Port][s.Slot];
            // The slot is a reference into the state, so the comparison has to come before the
            // assignment. The flag gathers over all slots: three slots with one differing ask for
            // a single frame, and none differing asks for none.
            slotChanged |= slot != s.Present;
            slot = s.Present;
        }
        if (slotChanged) form_->DrawScene();  // as the transfer's slot changes show: at the next frame
        for (std::size_t i = 0; i < changes.size(); ++i) {
            const auto& value = changes[i].Value;
            // Wrong has matched each value to its control's kind, which is what lets the casts and
            // std::get below go unchecked. Changes run in the order given, so a control named
            // twice ends with its later value.
            switch (TControl* c = controls[i]; c->Kind()) {
                case ControlKind::TrackBar:
                    static_cast<TTrackBar*>(c)->SetPosition(static_cast<int>(std::get<std::int64_t>(value)));
                    break;
                case ControlKind::CheckBox:
                    static_cast<TCheckBox*>(c)->SetChecked(std::get<bool>(value));
                    break;
                case ControlKind::ComboBox: {
                    auto* combo = static_cast<TComboBox*>(c);
                    const int item = static_cast<int>(std::get<std::int64_t>(value));
                    if (combo->ItemIndex() != item)
                        combo->SelectAsUser(item);  // a pick of the item shown changes nothing
                    break;
                }
                case ControlKind::Edit:
                    static_cast<TEdit*>(c)->SetText(std::get<std::string>(value));
                    break;
                case ControlKind::Shape: {
                    // As a user sets a swatch: a click on it, the colour dialog answered.
                    auto* swatch = static_cast<TShape*>(c);
                    const auto colour = static_cast<TColor>(std::get<std::int64_t>(value));
                    // Leaves only the switch; the loop goes on with the next change.
                    if (swatch->BrushColor() == colour) break;
                    TColorDialog& dialog = ColorDialog();
                    // The present answer is kept, since the dialog is shared by all swatches and
                    // is only borrowed for this click.
                    auto answer = dialog.Answer;
                    dialog.Answer = [colour](TColorDialog& d) {
                        d.Color = colour;
                        return true;
                    };
                    swatch->MouseDown(TMouseButton::mbLeft, {}, 0, 0);
                    // Without this, a later click on a swatch would be answered with this colour
                    // too.
                    dialog.Answer = std::move(answer);
                    break;
                }
                default:
                    break;
            }
        }
    });
    return {};
}

//-----------------------------------------------------------------------------
// [SECTION] State and frames
//-----------------------------------------------------------------------------

const SceneState& Tool::State() const { return core_->State; }
// A reference into the live record, as State and Tracking give: it changes as the tool runs, so
// copy what must hold still.
const PlaybackState& Tool::Playback() const { return core_->Playback; }
int Tool::FramesDrawn() const { return core_->FramesDrawn; }
int Tool::FramesPresented() const { return core_->FramesPresented; }
bool Tool::PresentPending() { return form_->PresentPending(); }
bool Tool::HasPendingFrame() const { return form_->HasPendingFrame(); }
void Tool::DrawScene() { form_->DrawScene(); }
void Tool::RedrawState() { form_->RedrawState(); }

//-----------------------------------------------------------------------------
// [SECTION] Tracking and the overlay
//-----------------------------------------------------------------------------

const track::Monitor& Tool::Tracking() const { return core_->Monitor; }
track::Look Tool::LookNow() const { return form_->LookNow(); }
bool Tool::OverlayOn() const { return core_->OverlayOn; }
void Tool::SetOverlayOn(bool on) { form_->SetOverlayOn(on); }
// Judged from the state as last read, while LookNow turns to the controls when that state is not
// current; the two can differ until the next read.
Overlay Tool::FrameOverlay() const { return form_->FrameOverlay(); }
// Replaces the earlier callback, so there is one listener at a time. An empty function switches it
// off, as callers test it first.
void Tool::SetOnTracked(std::function<void()> tracked) { core_->OnTracked = std::move(tracked); }

//-----------------------------------------------------------------------------
// [SECTION] A live link
//-----------------------------------------------------------------------------

void Tool::SetDim(float amount) {
    // 1.5 becomes 1 and -0.2 becomes 0. NaN fails both comparisons and also becomes 0, so the
    // equality test below stays dependable.
    amount = amount > 1 ? 1.0f : amount > 0 ? amount : 0.0f;
    if (amount == core_->Dim) return;
    // Stored before the draw because the frame's overlay takes its dimming from here.
    core_->Dim = amount;
    form_->DrawScene();
}
float Tool::Dim() const { return core_->Dim; }
void Tool::AdvanceTrackingClock(std::int64_t ticks) { core_->Monitor.AdvanceClock(ticks); }
void Tool::RestoreTracking(const track::Monitor& monitor) {
    // The whole monitor is replaced by a copy, and the listener is told afterwards so that it
    // reads the restored answers, even when they equal the old ones.
    core_->Monitor = monitor;
    if (core_->OnTracked) core_->OnTracked();
}
void Tool::SetDrawingSuspended(bool on) { form_->SetDrawingSuspended(on); }
bool Tool::DrawingSuspended() const { return form_->DrawingSuspended(); }
// Touches the monitor alone: no frame is asked for and the listener is not called from here.
void Tool::TrackingTicked() { core_->Monitor.AnimationTicked(false); }

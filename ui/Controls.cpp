/*
 * Applies property changes to the controls and passes word of them on. A typical setter brings the
 * new value into range, returns if nothing changed, stores it and calls Announce, which counts
 * value changes for the form and calls the observer. The control's own event, where one is raised,
 * comes last, so a handler that reads the control finds the new value. Size changes travel down
 * from a container to its children through SetBounds, and an aligned panel's height change goes up
 * to its parent's Realign.
 */
#include "ui/Controls.h"

#include <algorithm>

//-----------------------------------------------------------------------------
// [SECTION] TControl
//-----------------------------------------------------------------------------

const char* KindPhrase(ControlKind k) {
    switch (k) {
        case ControlKind::Form: return "the form";
        case ControlKind::Panel: return "a panel";
        case ControlKind::GroupBox: return "a group box";
        case ControlKind::Label: return "a label";
        case ControlKind::Button: return "a button";
        case ControlKind::CheckBox: return "a check box";
        case ControlKind::TrackBar: return "a track bar";
        case ControlKind::ComboBox: return "a combo box";
        case ControlKind::Shape: return "a colour swatch";
        case ControlKind::Edit: return "an edit";
    }
    return "a control";
}

TControl::TControl(ControlKind kind, std::string name, TWinContainer* parent)
    : kind_(kind), name_(std::move(name)), parent_(parent) {}

void TControl::SetBounds(TRect r) {
    // A negative size becomes 0 before the comparison, so a width of -5 on a control already 0
    // wide is no change.
    if (r.Width < 0) r.Width = 0;
    if (r.Height < 0) r.Height = 0;
    if (r == bounds_) return;
    bounds_ = r;
    Announce(Prop::Bounds);
}

void TControl::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    Announce(Prop::Enabled);
}

void TControl::SetVisible(bool on) {
    if (on == visible_) return;
    visible_ = on;
    Announce(Prop::Visible);
}

void TControl::SetCaption(const std::string& text) {
    if (text == caption_) return;
    caption_ = text;
    Announce(Prop::Caption);
}

//-----------------------------------------------------------------------------
// [SECTION] Containers
//-----------------------------------------------------------------------------

void TWinContainer::SetBounds(TRect r) {
    const int oldWidth = Width();
    const bool sized = r.Width != Width() || r.Height != Height();
    TControl::SetBounds(r);
    if (!sized) return;
    // Measured from the stored width, since a negative one was raised to 0. Widening from 800 to
    // 1000 gives 200, so a right-anchored child at 700 moves to 900.
    const int dw = Width() - oldWidth;
    if (dw != 0) {
        for (TControl* c : children_) {
            if (c->AnchorRight && c->Align == TAlign::alNone) c->SetBounds({c->Left() + dw, c->Top(), c->Width(), c->Height()});
        }
    }
    Realign();
}

void TWinContainer::Realign() {
    int bottom = Height();
    // Children added earlier lie lower: at height 600, panels of 40 and then 100 get tops 560 and
    // 460, and the client child gets the upper 460. Hidden ones take no room.
    for (TControl* c : children_) {
        if (c->Align != TAlign::alBottom || !c->Visible()) continue;
        bottom -= c->Height();
        c->SetBounds({0, bottom, Width(), c->Height()});
    }
    for (TControl* c : children_) {
        if (c->Align != TAlign::alClient || !c->Visible()) continue;
        c->SetBounds({0, 0, Width(), std::max(0, bottom)});
    }
}

void TPanel::SetBounds(TRect r) {
    // Kept from entry because the parent's Realign can set this panel again before the resize test
    // below. That nesting ends once a layout pass leaves the height as it was.
    const TRect old = Bounds();
    TWinContainer::SetBounds(r);
    // A bottom-aligned panel that changes its own height moves the others.
    if (Bounds().Height != old.Height && Align != TAlign::alNone && Parent()) Parent()->Realign();
    if ((Bounds().Width != old.Width || Bounds().Height != old.Height) && OnResize) OnResize(this);
}

TForm::TForm(std::string name) : TWinContainer(ControlKind::Form, std::move(name), nullptr) {
    // Make connects the controls it creates; the form is not made that way, so it connects to its
    // own count here.
    valueChanges_ = &valueCount_;
}

TForm::~TForm() = default;

TControl* TForm::FindControl(const std::string& name) const {
    // Between equal names the control made first is returned. The form itself is not in owned_, so
    // it is not found.
    for (const auto& c : owned_) {
        if (c->Name() == name) return c.get();
    }
    return nullptr;
}

void TForm::Show() {
    if (shown_) return;
    // Set before the event, so a handler that calls Show again does not raise it twice.
    shown_ = true;
    if (OnShow) OnShow(this);
}

void TForm::Paint() {
    if (OnPaint) OnPaint(this);
}

void TForm::SetActive(bool on) {
    if (on == active_) return;
    active_ = on;
    Announce(Prop::Active);
    // The form's activate event marks it becoming the program's focused window. With
    // one window that happens once: switching to another program and back changes
    // only Active (which Tim_ActiveCheck watches), not the focused window.
    if (on && !focused_) {
        focused_ = true;
        if (OnActivate) OnActivate(this);
    }
}

void TForm::Close() {
    if (closed_) return;
    closed_ = true;
    Announce(Prop::Closed);
}

//-----------------------------------------------------------------------------
// [SECTION] Leaf controls
//-----------------------------------------------------------------------------

void TCheckBox::SetChecked(bool on) {
    if (on == checked_) return;
    checked_ = on;
    Announce(Prop::Checked);
    if (OnClick) OnClick(this);
}

void TTrackBar::Apply(int lo, int hi, int p) {
    const bool rangeChanged = lo != min_ || hi != max_;
    min_ = lo;
    max_ = hi;
    // Told before the position, so an observer has the new limits when Position arrives.
    if (rangeChanged) Announce(Prop::Range);
    // clamp needs min_ <= max_, which the setters below ensure. With 0 to 100 and position 80,
    // SetMax(50) brings the position to 50 and raises OnChange once.
    p = std::clamp(p, min_, max_);
    if (p == position_) return;
    position_ = p;
    Announce(Prop::Position);
    if (OnChange) OnChange(this);
}

void TTrackBar::SetPosition(int p) { Apply(min_, max_, p); }
// The end being set wins and pushes the other: SetMax(-5) on 0 to 10 gives -5 to -5. SetRange(5,
// 2) keeps lo and gives 5 to 5.
void TTrackBar::SetMin(int v) { Apply(v, std::max(v, max_), position_); }
void TTrackBar::SetMax(int v) { Apply(std::min(v, min_), v, position_); }
void TTrackBar::SetRange(int lo, int hi) { Apply(lo, std::max(lo, hi), position_); }

void TComboBox::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    Announce(Prop::Items);
    if (itemIndex_ != -1) {
        itemIndex_ = -1;
        Announce(Prop::ItemIndex);
    }
}

void TComboBox::AddItem(const std::string& item) {
    // Appending leaves the earlier indexes alone, so the selection stands.
    items_.push_back(item);
    Announce(Prop::Items);
}

void TComboBox::SetItemIndex(int i) {
    // Folded to -1 before the comparison, so a second bad index in a row announces nothing.
    if (i < 0 || i >= static_cast<int>(items_.size())) i = -1;
    if (i == itemIndex_) return;
    itemIndex_ = i;
    Announce(Prop::ItemIndex);
}

void TComboBox::SelectAsUser(int i) {
    SetItemIndex(i);
    // Raised even when the user picks the item already selected, which SetItemIndex treats as no
    // change.
    if (OnChange) OnChange(this);
}

void TShape::SetBrushColor(TColor c) {
    // Without the mask, 0xFF0000FF and 0x0000FF would count as different colours.
    c &= 0xFFFFFF;
    if (c == brushColor_) return;
    brushColor_ = c;
    Announce(Prop::BrushColor);
}

namespace {
// Cuts UTF-8 text to at most n characters without splitting one.
std::string CutToCharacters(const std::string& s, int n) {
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) == 0x80) continue;  // continuation byte
        // This is the lead byte of character n + 1, so all before it is whole: "aéb" with n = 2 is
        // cut at byte 3.
        if (count == n) return s.substr(0, i);
        ++count;
    }
    return s;
}
}  // namespace

void TEdit::SetText(const std::string& s) {
    // Cut before comparing, so text added past the limit counts as no change.
    const std::string cut = maxLength_ > 0 ? CutToCharacters(s, maxLength_) : s;
    if (cut == text_) return;
    text_ = cut;
    Announce(Prop::Text);
    if (OnChange) OnChange(this);
}

void TEdit::SetMaxLength(int n) {
    maxLength_ = std::max(0, n);
    // Shortens text already there, which can raise OnChange.
    if (maxLength_ > 0) SetText(text_);
}

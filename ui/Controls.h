// Kelvorin control layer: plain C++ stand-ins for the window-system components the
// main window is built from. No window-system code lives here; a front end mirrors
// each control through the observer and feeds user input back through the setters.
//
// [SECTION] Basic types
// [SECTION] TObject and TControl
// [SECTION] Containers: TPanel, TGroupBox, TForm
// [SECTION] Leaf controls: TLabel, TButton, TCheckBox, TTrackBar, TComboBox, TShape, TEdit
//
// The change rules live in the setters: clamp, compare, store, announce, raise.
// A user's action enters through the same setters as code; the only difference the
// platform has (a combo box raises its change event for a user's pick, not for code)
// is the explicit SelectAsUser call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

//-----------------------------------------------------------------------------
// [SECTION] Basic types
//-----------------------------------------------------------------------------

using TColor = std::uint32_t;  // 0x00BBGGRR; the top byte is ignored

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
constexpr TColor clAqua = 0xFFFF00;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

struct TShiftState {  // modifier keys and buttons held during a mouse event
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

struct TRect {  // left, top inside the parent; all in logical pixels
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;

enum class ControlKind { Form, Panel, GroupBox, Label, Button, CheckBox, TrackBar, ComboBox, Shape, Edit };
const char* KindPhrase(ControlKind k);  // for messages: "a track bar", "a colour swatch", "the form"

// Which property an observer is told about.
enum class Prop { Bounds, Enabled, Visible, Caption, Position, Range, Checked, Items, ItemIndex, Text, BrushColor, Active, Closed };

enum class TAlign { alNone, alBottom, alClient };

//-----------------------------------------------------------------------------
// [SECTION] TObject and TControl
//-----------------------------------------------------------------------------

class TWinContainer;
class TControl;

// A front end mirrors the model through this; it never raises a control's own events.
using PropertyObserver = std::function<void(TControl& control, Prop what)>;

class TControl : public TObject {
public:
    TControl(ControlKind kind, std::string name, TWinContainer* parent);

    ControlKind Kind() const { return kind_; }
    const std::string& Name() const { return name_; }
    TWinContainer* Parent() const { return parent_; }

    const TRect& Bounds() const { return bounds_; }
    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width; }
    int Height() const { return bounds_.Height; }
    virtual void SetBounds(TRect r);
    void SetHeight(int h) { SetBounds({bounds_.Left, bounds_.Top, bounds_.Width, h}); }
    void SetWidth(int w) { SetBounds({bounds_.Left, bounds_.Top, w, bounds_.Height}); }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& text);

    TAlign Align = TAlign::alNone;
    bool AnchorRight = false;  // keeps its distance to the parent's right edge
    bool Bold = false;         // value labels and group headings are bold
    int Tag = 0;

    PropertyObserver Observer;  // set by a front end; one per control

protected:
    void Announce(Prop what) {
        if (valueChanges_ && IsValue(what)) ++*valueChanges_;
        if (Observer) Observer(*this, what);
    }

private:
    friend class TForm;
    // What a reader of the controls' values sees: sizes, positions, ranges, checks,
    // items, colours and texts; not captions, enabling, visibility or the window state.
    static constexpr bool IsValue(Prop p) {
        return p != Prop::Caption && p != Prop::Enabled && p != Prop::Visible && p != Prop::Active && p != Prop::Closed;
    }
    std::uint64_t* valueChanges_ = nullptr;  // the form's count (TForm::ValueChanges)
    ControlKind kind_;
    std::string name_;
    TWinContainer* parent_;
    TRect bounds_;
    bool enabled_ = true;
    bool visible_ = true;
    std::string caption_;
};

//-----------------------------------------------------------------------------
// [SECTION] Containers: TPanel, TGroupBox, TForm
//-----------------------------------------------------------------------------

// A control that holds children and lays out the aligned ones.
class TWinContainer : public TControl {
public:
    using TControl::TControl;
    const std::vector<TControl*>& Children() const { return children_; }
    void AddChild(TControl* c) { children_.push_back(c); }
    void SetBounds(TRect r) override;
    void Realign();  // bottom-aligned first, then the client-aligned one takes the rest

private:
    std::vector<TControl*> children_;
};

class TPanel : public TWinContainer {
public:
    TPanel(std::string name, TWinContainer* parent) : TWinContainer(ControlKind::Panel, std::move(name), parent) {}
    void SetBounds(TRect r) override;

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnResize;  // raised after the size changed
};

class TGroupBox : public TWinContainer {
public:
    TGroupBox(std::string name, TWinContainer* parent) : TWinContainer(ControlKind::GroupBox, std::move(name), parent) {}
};

// The window: owns every control below it, finds them by name, and carries the
// window-level state (client size, active state) and events.
class TForm : public TWinContainer {
public:
    explicit TForm(std::string name);
    ~TForm() override;

    // Ownership and lookup.
    template <class T>
    T* Make(std::string name, TWinContainer* parent) {
        auto owned = std::make_unique<T>(std::move(name), parent ? parent : this);
        T* raw = owned.get();
        (parent ? parent : this)->AddChild(raw);
        raw->valueChanges_ = &valueCount_;
        owned_.push_back(std::move(owned));
        return raw;
    }
    // Value changes of the form and every control it owns so far: a reader that saw
    // this count has seen every value as it stands while the count stays.
    std::uint64_t ValueChanges() const { return valueCount_; }
    TControl* FindControl(const std::string& name) const;
    const std::vector<std::unique_ptr<TControl>>& Components() const { return owned_; }

    // Window state. The client size is the form's Bounds width and height.
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    void SetClientSize(int w, int h) { SetBounds({Left(), Top(), w, h}); }
    // What a window system does to the main window, told by the front end. A new window
    // gets, in this order: Show, its size, Paint (the first exposure), SetActive(true).
    // The Qt window raises them from its own events; a headless run raises them in
    // that order itself.
    void Show();   // the window first becomes visible: raises OnShow, once in the form's life
    void Paint();  // the client area must be drawn again: raises OnPaint
    bool Active() const { return active_; }
    void SetActive(bool on);  // raises OnActivate the first time only
    bool Closed() const { return closed_; }
    void Close();  // asks the front end to close the window (announced as Prop::Closed)

    TNotifyEvent OnCreate, OnShow, OnPaint, OnActivate, OnDestroy;

private:
    std::vector<std::unique_ptr<TControl>> owned_;
    std::uint64_t valueCount_ = 0;
    bool shown_ = false;
    bool active_ = false;
    bool focused_ = false;  // has been the focused window once
    bool closed_ = false;
};

//-----------------------------------------------------------------------------
// [SECTION] Leaf controls
//-----------------------------------------------------------------------------

enum class TAlignment { taLeftJustify, taRightJustify };

class TLabel : public TControl {
public:
    TLabel(std::string name, TWinContainer* parent) : TControl(ControlKind::Label, std::move(name), parent) {}
    TAlignment Alignment = TAlignment::taLeftJustify;  // design-time: where the text sits in the label's box
};

class TButton : public TControl {
public:
    TButton(std::string name, TWinContainer* parent) : TControl(ControlKind::Button, std::move(name), parent) {}
    void Click() {
        if (OnClick) OnClick(this);
    }
    TNotifyEvent OnClick;
};

class TCheckBox : public TControl {
public:
    TCheckBox(std::string name, TWinContainer* parent) : TControl(ControlKind::CheckBox, std::move(name), parent) {}
    bool Checked() const { return checked_; }
    void SetChecked(bool on);  // raises OnClick when the state changes
    void Toggle() { SetChecked(!checked_); }  // a user's click
    TNotifyEvent OnClick;

private:
    bool checked_ = false;
};

class TTrackBar : public TControl {
public:
    TTrackBar(std::string name, TWinContainer* parent) : TControl(ControlKind::TrackBar, std::move(name), parent) {}
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    // Each setter clamps the position into [Min, Max] and raises OnChange once when,
    // and only when, the position changed. A Max below Min is raised to Min (and
    // the other way round), so the range is never empty.
    void SetPosition(int p);
    void SetMin(int v);
    void SetMax(int v);
    void SetRange(int lo, int hi);  // both ends at once, one event at most
    TNotifyEvent OnChange;

private:
    void Apply(int lo, int hi, int p);
    int min_ = 0;
    int max_ = 10;
    int position_ = 0;
};

class TComboBox : public TControl {
public:
    TComboBox(std::string name, TWinContainer* parent) : TControl(ControlKind::ComboBox, std::move(name), parent) {}
    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(std::vector<std::string> items);  // clears the selection
    void ClearItems() { SetItems({}); }
    void AddItem(const std::string& item);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int i);   // from code: no change event; out of range selects nothing (-1)
    void SelectAsUser(int i);   // a user's pick: selects, then raises OnChange
    std::string Text() const { return itemIndex_ >= 0 ? items_[itemIndex_] : std::string(); }
    TNotifyEvent OnChange;

private:
    std::vector<std::string> items_;
    int itemIndex_ = -1;
};

// A colour swatch: a filled rectangle that reports mouse presses.
class TShape : public TControl {
public:
    TShape(std::string name, TWinContainer* parent) : TControl(ControlKind::Shape, std::move(name), parent) {}
    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor c);
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) {
        if (OnMouseDown) OnMouseDown(this, b, s, x, y);
    }
    TMouseEvent OnMouseDown;

private:
    TColor brushColor_ = clWhite;
};

class TEdit : public TControl {
public:
    TEdit(std::string name, TWinContainer* parent) : TControl(ControlKind::Edit, std::move(name), parent) {}
    const std::string& Text() const { return text_; }
    void SetText(const std::string& s);  // cut to MaxLength characters; OnChange when it changed
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n);            // 0: no limit
    TNotifyEvent OnChange;

private:
    std::string text_;
    int maxLength_ = 0;
};

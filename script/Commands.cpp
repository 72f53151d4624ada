// The script's commands: the table at the bottom, one row a command; above it each
// command's check (what its words must be, acting on nothing) and run (what it does).
//
// [SECTION] The window: everything the commands ask of the form
// [SECTION] Files: the one writer of what a script makes
// [SECTION] Names: controls and timers by name or caption, the nearest names
// [SECTION] The line: its words, its arity, the row made of a check and a run
// [SECTION] Controls: set, click, color
// [SECTION] Input and time: mouse, resize, activate, deactivate, wait, tick
// [SECTION] Output and checks: snapshot, dump, expect, overlay, events
// [SECTION] Playback and camera: pause, resume, step, seek, speed, view, wheel
// [SECTION] The table
#include "script/Commands.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/ControlTables.h"
#include "app/Format.h"
#include "app/Playback.h"
#include "app/Tool.h"
#include "app/ViewControl.h"
#include "io/File.h"
#include "motion/Transfer.h"
#include "script/Dump.h"
#include "script/Script.h"
#include "track/EventLog.h"

namespace script {
namespace {

constexpr std::int64_t kMaxWaitMs = 24LL * 60 * 60 * 1000;  // a day of virtual time is already a lot of ticks
constexpr std::int64_t kMaxTicks = 100000;
constexpr double kNumberTolerance = 1e-6;

//-----------------------------------------------------------------------------
// [SECTION] The window: everything the commands ask of the form
//-----------------------------------------------------------------------------
// Below this section no command touches the form but through these.

TControl* ControlNamed(Tool& form, const std::string& name) {
    if (name == form.Form().Name()) return &form.Form();
    return form.FindControl(name);
}
TTimer* TimerNamed(Tool& form, const std::string& name) { return form.FindTimer(name); }
const std::vector<std::unique_ptr<TControl>>& AllControls(Tool& form) { return form.Form().Components(); }
const std::vector<std::unique_ptr<TTimer>>& AllTimers(Tool& form) { return form.Timers(); }

// Every caption a named control shows now, and while checking also the other caption of
// a toggling button ("Anime Stop" before the animation has been started).
struct CaptionOwner {
    std::string Caption;
    TControl* Control;
    bool Now;  // shown at this moment
};
std::vector<CaptionOwner> Captions(Tool& form) {
    std::vector<CaptionOwner> all;
    for (const auto& c : form.Form().Components())
        if (!c->Name().empty() && !c->Caption().empty()) all.push_back({c->Caption(), c.get(), true});
    for (const ToggleCaptions& row : ButtonToggleCaptions()) {
        TButton* button = form.Find<TButton>(row.Button);
        for (const char* caption : {row.Idle, row.Running})
            if (button->Caption() != caption) all.push_back({caption, button, false});
    }
    return all;
}

const TrackScale* ScaleOf(Tool&, const TTrackBar& bar) { return FindTrackScale(bar.Name()); }

// Put back what a scope replaced, however it is left.
template <class T>
struct Restore {
    T& slot;
    T saved;
    explicit Restore(T& s) : slot(s), saved(std::move(s)) {}
    ~Restore() { slot = std::move(saved); }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;
};

// A swatch clicked, its colour dialog answered with `color` or cancelled.
void ClickSwatch(Tool& form, TShape& swatch, bool cancel, TColor color) {
    Restore answer(form.ColorDialog().Answer);
    form.ColorDialog().Answer = [&](TColorDialog& d) {
        if (cancel) return false;
        d.Color = color;
        return true;
    };
    swatch.MouseDown(TMouseButton::mbLeft, {}, 0, 0);
}

enum class MouseAction { Down, Move, Up };
void MouseInView(Tool& form, MouseAction action, TMouseButton button, TShiftState shift, int x, int y) {
    TPanel* view = &form.ViewPanel();
    switch (action) {
        case MouseAction::Down:
            if (view->OnMouseDown) view->OnMouseDown(view, button, shift, x, y);
            break;
        case MouseAction::Move:
            if (view->OnMouseMove) view->OnMouseMove(view, shift, x, y);
            break;
        case MouseAction::Up:
            if (view->OnMouseUp) view->OnMouseUp(view, button, shift, x, y);
            break;
    }
}

void ResizeView(Tool& form, int width, int height) { SetViewSize(form, width, height); }
void SetFocus(Tool& form, bool on) { form.Form().SetActive(on); }
DumpJson DumpOf(Tool& form) { return DumpForm(form); }
void SetOverlay(Tool& form, bool on) { form.SetOverlayOn(on); }
std::string SaveEventLog(Tool& form, const std::string& file) {
    return track::SaveEvents(form.Tracking().Events(), file);
}

bool Pause(Tool& form, std::string* why) { return playback::Pause(form, why); }
bool Resume(Tool& form, std::string* why) { return playback::Resume(form, why); }
void StepTick(Tool& form) { playback::StepTick(form); }
void StepToNextStep(Tool& form) { playback::StepToNextStep(form); }
void SeekStep(Tool& form, int step) { playback::Seek(form, step); }
void SetSpeed(Tool& form, int quarters) { playback::SetSpeed(form, quarters); }

void ResetView(Tool& form) { viewcontrol::ResetView(form); }
void FitView(Tool& form) { viewcontrol::FitView(form); }
void ShowPreset(Tool& form, const std::string& name) { viewcontrol::ShowPreset(form, name); }
void TurnWheel(Tool& form, int notches) { viewcontrol::Wheel(form, notches); }

//-----------------------------------------------------------------------------
// [SECTION] Files: the one writer of what a script makes
//-----------------------------------------------------------------------------

std::string WriteFile(const std::string& path, const std::string& bytes) { return io::WriteFile(path, bytes); }

//-----------------------------------------------------------------------------
// [SECTION] Names: controls and timers by name or caption, the nearest names
//-----------------------------------------------------------------------------

struct Target {
    TControl* Control = nullptr;
    TTimer* Timer = nullptr;
    std::string Name;
    std::string Kind() const { return Timer ? "a timer" : KindPhrase(Control->Kind()); }
    bool Is(ControlKind k) const { return Control && Control->Kind() == k; }
};

// The kinds a command takes where a name goes: its suggestions for a misspelt name come
// from these only.
using Kinds = unsigned;
constexpr Kinds KindBit(ControlKind k) { return 1u << static_cast<unsigned>(k); }
constexpr Kinds kTimerKind = 1u << 16;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Edits from one text to the other: a character inserted, removed, replaced, or two
// neighbours swapped (optimal string alignment).
std::size_t EditDistance(std::string_view a, std::string_view b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

// "; did you mean A, B or C?" with the names and captions (in double quotes) nearest to
// what was typed, case aside: at most three, nearest first, equals in byte order; empty
// when nothing is near. A quarter of the typed length may differ, 1 to 3 edits.
constexpr std::size_t kMaxSuggestions = 3;
std::string Suggest(Tool& form, std::string_view typed, Kinds kinds) {
    // A long line pasted where a name goes is not worth comparing with every control.
    if (typed.empty() || typed.size() > 64) return {};
    const std::size_t limit = std::clamp<std::size_t>(typed.size() / 4, 1, 3);
    const std::string want = Lower(typed);
    std::vector<std::pair<std::size_t, std::string>> near;
    const auto consider = [&](std::string_view text, std::string shown) {
        if (text.size() > typed.size() + limit || typed.size() > text.size() + limit) return;
        const std::size_t d = EditDistance(want, Lower(text));
        if (d <= limit) near.emplace_back(d, std::move(shown));
    };
    const auto accepted = [&](const TControl& c) { return (kinds & KindBit(c.Kind())) != 0; };
    for (const auto& c : AllControls(form))
        if (!c->Name().empty() && accepted(*c)) consider(c->Name(), c->Name());
    if (kinds & kTimerKind)
        for (const auto& t : AllTimers(form)) consider(t->Name(), t->Name());
    for (const CaptionOwner& o : Captions(form))
        if (accepted(*o.Control)) consider(o.Caption, "\"" + o.Caption + "\"");
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end(), [](const auto& x, const auto& y) { return x.second == y.second; }),
               near.end());
    if (near.size() > kMaxSuggestions) near.resize(kMaxSuggestions);
    std::string out;
    for (std::size_t k = 0; k < near.size(); ++k) {
        out += k == 0 ? "; did you mean " : k + 1 == near.size() ? " or " : ", ";
        out += near[k].second;
    }
    return out.empty() ? out : out + "?";
}

// A name, or (in double quotes) a control's caption exactly as the window shows it.
// Unnamed captions are not reachable: an empty name names nothing. Checked ahead, a
// toggling button answers to either of its captions; about to run, only to the one it
// shows.
std::string Resolve(Tool& form, const Word& word, Kinds kinds, Line::When phase, Target& t) {
    const std::string& name = word.Text;
    t.Name = name;
    if (!name.empty()) {
        t.Control = ControlNamed(form, name);
        if (!t.Control) t.Timer = TimerNamed(form, name);
    }
    if (t.Control || t.Timer) return {};
    if (word.Quoted && !name.empty()) {
        std::vector<TControl*> owners, offered, later;
        for (const CaptionOwner& o : Captions(form)) {
            if (o.Caption != name) continue;
            if (!o.Now && phase == Line::Now) {
                later.push_back(o.Control);
                continue;
            }
            if (std::find(owners.begin(), owners.end(), o.Control) != owners.end()) continue;
            owners.push_back(o.Control);
            if (kinds & KindBit(o.Control->Kind())) offered.push_back(o.Control);
        }
        // Of several controls with one caption, the one of a kind the command takes.
        const std::vector<TControl*>& pick = offered.size() == 1 ? offered : owners;
        if (pick.size() == 1) {
            t.Control = pick[0];
            t.Name = pick[0]->Name();
            return {};
        }
        if (pick.size() > 1) {
            std::string list;
            for (std::size_t k = 0; k < pick.size(); ++k)
                list += (k == 0 ? "" : k + 1 == pick.size() ? " and " : ", ") + pick[k]->Name();
            return "\"" + name + "\" is the caption of " + list + ": use the name";
        }
        if (!later.empty())
            return "no control reads \"" + name + "\" now; " + later[0]->Name() + " reads \"" + later[0]->Caption() +
                   "\"";
        return "no control is named or captioned \"" + name + "\"" + Suggest(form, name, kinds);
    }
    return "unknown control " + Quote(name) + Suggest(form, name, kinds);
}

// A track bar's range and what its label makes of a position: "Tkb_Zoom takes a position
// from -4000 to 500, not '-2.5'; the label shows it / 100, so -2.50 is -250". The example
// is the value typed when it is a number the label could show, else the bar's own position.
std::string TrackValueError(Tool& form, const TTrackBar& bar, std::string_view got) {
    std::string e = "set: " + bar.Name() + " takes a position from " + std::to_string(bar.Min()) + " to " +
                    std::to_string(bar.Max()) + ", not " + Quote(got);
    const TrackScale* scale = ScaleOf(form, bar);
    if (!scale || scale->Divisor == 1) return e;
    const int digits = TrackScaleDigits(scale->Divisor);
    std::string typed(got);
    if (DecimalSeparator != '.') std::replace(typed.begin(), typed.end(), DecimalSeparator, '.');
    double value = 0;
    long long position = bar.Position();
    if (ParseNumber(typed, value) && std::fabs(value * scale->Divisor) < 1e9)
        position = std::llround(value * scale->Divisor);
    return e + "; the label shows it / " + std::to_string(scale->Divisor) + ", so " +
           FloatToStrF(static_cast<double>(position) / scale->Divisor, 15, digits) + " is " + std::to_string(position);
}

//-----------------------------------------------------------------------------
// [SECTION] The line: its words, its arity, the row made of a check and a run
//-----------------------------------------------------------------------------

const std::vector<Word>& W(const Line& l) { return l.Parts.Words; }
const std::string& Arg(const Line& l, std::size_t k) { return l.Parts.Words[k].Text; }
const std::string& Name(const Line& l) { return Arg(l, 0); }

// Arity against the row's synopsis; an empty string when it fits. A comment that cut the
// line short is named.
std::string Count(const Line& l, std::size_t least, std::size_t most) {
    if (W(l).size() < least)
        return Name(l) + ": missing argument (" + l.Row.Synopsis + ")" + CommentHint(l.Text, l.Parts.ContentEnd);
    if (W(l).size() > most) return Name(l) + ": too many arguments (" + l.Row.Synopsis + ")";
    return {};
}

// "click Anime Start": the words from the name on, but for the `trailing` values after
// it, form a caption with spaces that was not put in double quotes (one space between
// words, however many were typed).
std::string SpacedCaption(const Line& l, std::size_t trailing) {
    if (W(l).size() < 3 + trailing) return {};
    const std::size_t last = W(l).size() - 1 - trailing;
    for (std::size_t k = 1; k <= last; ++k)
        if (W(l)[k].Quoted) return {};
    std::string caption = Arg(l, 1);
    for (std::size_t k = 2; k <= last; ++k) caption += " " + Arg(l, k);
    const auto all = Captions(l.Form);
    if (std::none_of(all.begin(), all.end(), [&](const CaptionOwner& o) { return o.Caption == caption; })) return {};
    std::string fixed = Name(l) + " \"" + caption + "\"";
    if (trailing > 0) {
        const std::size_t from = W(l)[last + 1].Begin;
        std::size_t end = l.Parts.ContentEnd;
        while (end > from && IsSpace(l.Text[end - 1])) --end;
        fixed += " " + std::string(l.Text.substr(from, end - from));
    }
    return Name(l) + ": too many arguments (" + l.Row.Synopsis +
           "); a caption with spaces goes in double quotes: " + fixed;
}

std::string WrongKind(const Line& l, const Target& t, const char* wanted) {
    return Name(l) + ": " + t.Name + " is " + t.Kind() + "; " + Name(l) + " takes " + wanted;
}

// The words from `first` to the comment as typed, the spaces at the ends left out.
std::string RestOfLine(const Line& l, std::size_t first) {
    const std::size_t from = W(l)[first].Begin;
    std::size_t end = l.Parts.ContentEnd;
    while (end > from && IsSpace(l.Text[end - 1])) --end;
    return std::string(l.Text.substr(from, end - from));
}

// A row's check reads the words into a record of the command's own (Args); its run acts
// on that record. The row keeps both: Check alone ahead, Check then Run when the line runs.
template <class F>
struct ArgsOf;
template <class A>
struct ArgsOf<std::string (*)(const Line&, A&)> {
    using Type = A;
};

template <auto CheckWords, auto RunArgs>
constexpr Command Row(const char* name, const char* synopsis, const char* help) {
    using Args = typename ArgsOf<decltype(CheckWords)>::Type;
    return {name, synopsis, help,
            [](const Line& l) {
                Args a;
                return CheckWords(l, a);
            },
            [](const Line& l) {
                Args a;
                if (std::string e = CheckWords(l, a); !e.empty()) return e;
                return RunArgs(l, static_cast<const Args&>(a));
            }};
}

struct NoArgs {};

// A command without arguments.
std::string CheckAlone(const Line& l, NoArgs&) { return Count(l, 1, 1); }

//-----------------------------------------------------------------------------
// [SECTION] Controls: set, click, color
//-----------------------------------------------------------------------------

struct SetArgs {
    TControl* Control = nullptr;  // a track bar, check box, combo box or edit
    std::int64_t Value = 0;       // the position; on 1, off 0; the item index
    std::string Text;             // the edit's text
};

std::string CheckSet(const Line& l, SetArgs& a) {
    if (std::string e = Count(l, 2, SIZE_MAX); !e.empty()) return e;
    if (std::string e = SpacedCaption(l, 1); !e.empty()) return e;
    constexpr Kinds kinds = KindBit(ControlKind::TrackBar) | KindBit(ControlKind::CheckBox) |
                            KindBit(ControlKind::ComboBox) | KindBit(ControlKind::Edit);
    Target t;
    if (std::string e = Resolve(l.Form, W(l)[1], kinds, l.Phase, t); !e.empty()) return e;
    a.Control = t.Control;
    if (t.Is(ControlKind::Edit)) {
        // The rest of the line as typed, or one quoted string for spaces at the ends, a #
        // or an empty text.
        if (W(l).size() == 3 && W(l)[2].Quoted) {
            a.Text = Arg(l, 2);
        } else if (W(l).size() > 2) {
            a.Text = RestOfLine(l, 2);
        }
        return {};
    }
    if (std::string e = Count(l, 3, 3); !e.empty()) return e;
    const std::string& value = Arg(l, 2);
    if (t.Is(ControlKind::TrackBar)) {
        if (!ParseInt(value, INT32_MIN, INT32_MAX, a.Value))
            return TrackValueError(l.Form, *static_cast<TTrackBar*>(t.Control), value);
        return {};
    }
    if (t.Is(ControlKind::CheckBox)) {
        if (value != "on" && value != "off") return "set: " + t.Name + " takes on or off, not " + Quote(value);
        a.Value = value == "on";
        return {};
    }
    if (t.Is(ControlKind::ComboBox)) {
        const auto& items = static_cast<TComboBox*>(t.Control)->Items();
        const auto count = static_cast<std::int64_t>(items.size());
        if (count == 0) return "set: " + t.Name + " has no items";
        if (!ParseInt(value, 0, count - 1, a.Value)) {
            std::string e = IntError("set", t.Name + " (an item index)", 0, count - 1, value);
            const auto named = std::find(items.begin(), items.end(), value);
            if (named != items.end()) e += "; " + Quote(value) + " is item " + std::to_string(named - items.begin());
            return e;
        }
        return {};
    }
    return WrongKind(l, t, "a track bar, check box, combo box or edit");
}

std::string RunSet(const Line&, const SetArgs& a) {
    TControl* c = a.Control;
    const int value = static_cast<int>(a.Value);
    if (c->Kind() == ControlKind::Edit) {
        static_cast<TEdit*>(c)->SetText(a.Text);
    } else if (c->Kind() == ControlKind::TrackBar) {
        static_cast<TTrackBar*>(c)->SetPosition(value);  // clamps as a drag does
    } else if (c->Kind() == ControlKind::CheckBox) {
        static_cast<TCheckBox*>(c)->SetChecked(value != 0);
    } else if (c->Kind() == ControlKind::ComboBox) {
        static_cast<TComboBox*>(c)->SelectAsUser(value);
    }
    return {};
}

struct ClickArgs {
    TControl* Control = nullptr;  // a button or a check box
};

std::string CheckClick(const Line& l, ClickArgs& a) {
    if (std::string e = SpacedCaption(l, 0); !e.empty()) return e;
    if (std::string e = Count(l, 2, 2); !e.empty()) return e;
    Target t;
    const Kinds kinds = KindBit(ControlKind::Button) | KindBit(ControlKind::CheckBox);
    if (std::string e = Resolve(l.Form, W(l)[1], kinds, l.Phase, t); !e.empty()) return e;
    if (!t.Is(ControlKind::Button) && !t.Is(ControlKind::CheckBox)) return WrongKind(l, t, "a button or a check box");
    a.Control = t.Control;
    return {};
}

std::string RunClick(const Line&, const ClickArgs& a) {
    if (a.Control->Kind() == ControlKind::Button) {
        static_cast<TButton*>(a.Control)->Click();
    } else {
        static_cast<TCheckBox*>(a.Control)->Toggle();
    }
    return {};
}

struct ColorArgs {
    TShape* Swatch = nullptr;
    bool Cancel = false;
    TColor Color = 0;
};

std::string CheckColor(const Line& l, ColorArgs& a) {
    if (std::string e = Count(l, 3, 3); !e.empty()) {
        // "color Shp_Color_Back #FF0000": a web colour read as a comment.
        if (W(l).size() == 2 && l.Parts.ContentEnd < l.Text.size()) {
            const std::string_view word = CommentWord(l.Text, l.Parts.ContentEnd);
            e += ": colours are written 0xBBGGRR";
            if (const std::string bgr = WebColourAsBgr(word); !bgr.empty())
                e += ", so " + std::string(word) + " is " + bgr;
        }
        return e;
    }
    Target t;
    if (std::string e = Resolve(l.Form, W(l)[1], KindBit(ControlKind::Shape), l.Phase, t); !e.empty()) return e;
    if (!t.Is(ControlKind::Shape)) return WrongKind(l, t, "a colour swatch");
    a.Swatch = static_cast<TShape*>(t.Control);
    const std::string& value = Arg(l, 2);
    a.Cancel = value == "cancel";
    if (a.Cancel) return {};
    const bool hex = value.size() >= 3 && value.size() <= 8 && value[0] == '0' && value[1] == 'x' &&
                     value.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
    if (!hex) {
        std::string e = "color: want 0xBBGGRR (up to six hex digits) or cancel, not " + Quote(value);
        if (const std::string bgr = WebColourAsBgr(value); !bgr.empty())
            e += "; blue comes first: " + value + " is " + bgr;
        return e;
    }
    std::from_chars(value.data() + 2, value.data() + value.size(), a.Color, 16);
    return {};
}

std::string RunColor(const Line& l, const ColorArgs& a) {
    ClickSwatch(l.Form, *a.Swatch, a.Cancel, a.Color);
    return {};
}

//-----------------------------------------------------------------------------
// [SECTION] Input and time: mouse, resize, activate, deactivate, wait, tick
//-----------------------------------------------------------------------------

struct MouseArgs {
    MouseAction Action = MouseAction::Down;
    int X = 0, Y = 0;  // view pixels
    TMouseButton Button = TMouseButton::mbLeft;
    TShiftState Shift;
};

std::string CheckMouse(const Line& l, MouseArgs& a) {
    if (std::string e = Count(l, 4, 6); !e.empty()) return e;
    const std::string& action = Arg(l, 1);
    if (action == "down") {
        a.Action = MouseAction::Down;
    } else if (action == "move") {
        a.Action = MouseAction::Move;
    } else if (action == "up") {
        a.Action = MouseAction::Up;
    } else {
        return "mouse: want down, move or up, not " + Quote(action);
    }
    std::int64_t x, y;
    if (!ParseInt(Arg(l, 2), INT32_MIN, INT32_MAX, x)) return IntError("mouse", "X", INT32_MIN, INT32_MAX, Arg(l, 2));
    if (!ParseInt(Arg(l, 3), INT32_MIN, INT32_MAX, y)) return IntError("mouse", "Y", INT32_MIN, INT32_MAX, Arg(l, 3));
    a.X = static_cast<int>(x);
    a.Y = static_cast<int>(y);
    bool haveButton = false;
    for (std::size_t k = 4; k < W(l).size(); ++k) {
        const std::string& o = Arg(l, k);
        if (o == "shift") {
            if (a.Shift.Shift) return "mouse: shift given twice";
            a.Shift.Shift = true;
            continue;
        }
        if (o != "left" && o != "right" && o != "middle")
            return "mouse: want left, right, middle or shift, not " + Quote(o);
        if (haveButton) return "mouse: more than one button";
        haveButton = true;
        a.Button = o == "left" ? TMouseButton::mbLeft : o == "right" ? TMouseButton::mbRight : TMouseButton::mbMiddle;
    }
    return {};
}

std::string RunMouse(const Line& l, const MouseArgs& a) {
    MouseInView(l.Form, a.Action, a.Button, a.Shift, a.X, a.Y);
    return {};
}

struct SizeArgs {
    int Width = 0, Height = 0;
};

std::string CheckResize(const Line& l, SizeArgs& a) {
    if (std::string e = Count(l, 3, 3); !e.empty()) return e;
    std::int64_t w, h;
    if (!ParseInt(Arg(l, 1), 1, kMaxViewSize, w)) return IntError("resize", "W", 1, kMaxViewSize, Arg(l, 1));
    if (!ParseInt(Arg(l, 2), 1, kMaxViewSize, h)) return IntError("resize", "H", 1, kMaxViewSize, Arg(l, 2));
    a.Width = static_cast<int>(w);
    a.Height = static_cast<int>(h);
    return {};
}

std::string RunResize(const Line& l, const SizeArgs& a) {
    ResizeView(l.Form, a.Width, a.Height);
    return {};
}

std::string RunActivate(const Line& l, const NoArgs&) {
    SetFocus(l.Form, true);
    return {};
}

std::string RunDeactivate(const Line& l, const NoArgs&) {
    SetFocus(l.Form, false);
    return {};
}

struct WaitArgs {
    std::int64_t Ms = 0;
};

std::string CheckWait(const Line& l, WaitArgs& a) {
    if (std::string e = Count(l, 2, 2); !e.empty()) return e;
    if (!ParseInt(Arg(l, 1), 0, kMaxWaitMs, a.Ms)) return IntError("wait", "MS", 0, kMaxWaitMs, Arg(l, 1));
    return {};
}

// The runner stops here and the front end lets the time pass.
std::string RunWait(const Line& l, const WaitArgs& a) {
    *l.WaitMs = a.Ms;
    return {};
}

struct TickArgs {
    TTimer* Timer = nullptr;
    std::int64_t Times = 1;
};

std::string CheckTick(const Line& l, TickArgs& a) {
    if (std::string e = Count(l, 2, 3); !e.empty()) return e;
    Target t;
    if (std::string e = Resolve(l.Form, W(l)[1], kTimerKind, l.Phase, t); !e.empty()) return e;
    if (!t.Timer) return WrongKind(l, t, "a timer");
    a.Timer = t.Timer;
    if (W(l).size() == 3 && !ParseInt(Arg(l, 2), 1, kMaxTicks, a.Times))
        return IntError("tick", "N", 1, kMaxTicks, Arg(l, 2));
    return {};
}

std::string RunTick(const Line&, const TickArgs& a) {
    // The event itself: Fire would skip a disabled timer.
    for (std::int64_t k = 0; k < a.Times && a.Timer->OnTimer; ++k) a.Timer->OnTimer(a.Timer);
    return {};
}

//-----------------------------------------------------------------------------
// [SECTION] Output and checks: snapshot, dump, expect, overlay, events
//-----------------------------------------------------------------------------

struct FileArgs {
    std::string File;  // empty: none given (dump to the output)
};

std::string CheckSnapshot(const Line& l, FileArgs& a) {
    if (std::string e = Count(l, 2, 2); !e.empty()) return e;
    a.File = Arg(l, 1);
    if (!EndsWith(a.File, ".png")) return "snapshot: the file name must end in .png, not " + Quote(a.File);
    if (!l.Services.LastFrame || !l.Services.EncodePng) return "snapshot: this run has no picture of the view";
    return {};
}

std::string RunSnapshot(const Line& l, const FileArgs& a) {
    RgbaImage frame;
    std::string error;
    if (!l.Services.LastFrame(frame, error)) return "snapshot: " + error;
    std::string png;
    if (!l.Services.EncodePng(frame, png)) return "snapshot: the picture could not be encoded as PNG";
    if (std::string e = WriteFile(a.File, png); !e.empty()) return "snapshot: " + e;
    return {};
}

std::string CheckDump(const Line& l, FileArgs& a) {
    if (std::string e = Count(l, 1, 2); !e.empty()) return e;
    if (W(l).size() == 1) return {};
    a.File = Arg(l, 1);
    if (!EndsWith(a.File, ".json")) return "dump: the file name must end in .json, not " + Quote(a.File);
    return {};
}

std::string RunDump(const Line& l, const FileArgs& a) {
    const std::string text = WriteDump(DumpOf(l.Form));
    if (!a.File.empty()) {
        if (std::string e = WriteFile(a.File, text); !e.empty()) return "dump: " + e;
    } else if (l.Services.Print) {
        l.Services.Print(text);
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    return {};
}

// Dump sections whose shape changes as the tool runs: paths into them may not exist yet.
bool GrowingSection(std::string_view path) {
    const std::string_view section = path.substr(0, path.find('.'));
    return section != path &&
           (section == "wafers" || section == "interlocks" || section == "events" || section == "overlay");
}

struct ExpectArgs {
    const std::string* Path = nullptr;
    const Word* Value = nullptr;  // as typed: quoted, a string
    enum Kind { Number, Bool, String };
    Kind Want = Number;
    double WantNumber = 0;
    std::optional<DumpJson> Dump;   // Now: the form as it is when the line runs
    const DumpJson* Got = nullptr;  // at Path in the dump
};

std::string CheckExpect(const Line& l, ExpectArgs& a) {
    if (std::string e = Count(l, 3, 3); !e.empty()) return e;
    a.Path = &Arg(l, 1);
    a.Value = &W(l)[2];
    const std::string& path = *a.Path;
    const Word& value = *a.Value;
    const bool isBool = !value.Quoted && (value.Text == "true" || value.Text == "false");
    const bool isNumber = !value.Quoted && !isBool && ParseNumber(value.Text, a.WantNumber);
    if (!value.Quoted && !isBool && !isNumber)
        return "expect: want a number, a \"string\", true or false, not " + Quote(value.Text);
    a.Want = isNumber ? ExpectArgs::Number : isBool ? ExpectArgs::Bool : ExpectArgs::String;
    // The path is looked up ahead too: a misspelt name fails before anything runs. Ahead,
    // one whole dump serves every line; as the line runs, the section its path goes into.
    std::optional<DumpJson>& dump = l.Phase == Line::Ahead ? *l.AheadDump : a.Dump;
    if (!dump) dump = l.Phase == Line::Ahead ? DumpOf(l.Form) : DumpSection(l.Form, path.substr(0, path.find('.')));
    std::string error;
    a.Got = FindDumpPath(*dump, path, error);
    // The tracker's sections grow as the tool runs (wafers made, rules broken, events
    // logged): ahead of the run only the section itself is checked.
    if (!a.Got && l.Phase == Line::Ahead && GrowingSection(path) &&
        dump->contains(std::string(path.substr(0, path.find('.')))))
        return {};
    if (!a.Got) return "expect: " + error;
    if (a.Got->is_structured())
        return "expect: " + Quote(path) + " is " + (a.Got->is_array() ? "an array" : "an object") +
               ", not a single value";
    return {};
}

std::string RunExpect(const Line&, const ExpectArgs& a) {
    const DumpJson& got = *a.Got;
    const Word& value = *a.Value;
    bool same = false;
    switch (a.Want) {
        case ExpectArgs::Number:
            same = got.is_number() && std::fabs(got.get<double>() - a.WantNumber) <= kNumberTolerance;
            break;
        case ExpectArgs::Bool:
            same = got.is_boolean() && got.get<bool>() == (value.Text == "true");
            break;
        case ExpectArgs::String:
            same = got.is_string() && got.get_ref<const std::string&>() == value.Text;
            break;
    }
    if (same) return {};
    return "expect " + *a.Path + ": got " + DumpText(got) + ", want " +
           (value.Quoted ? DumpText(value.Text) : value.Text);
}

struct SwitchArgs {
    bool On = false;
};

// The interlock overlay's switch, as the View menu has it.
std::string CheckOverlay(const Line& l, SwitchArgs& a) {
    if (std::string e = Count(l, 2, 2); !e.empty()) return e;
    if (Arg(l, 1) != "on" && Arg(l, 1) != "off") return "overlay: want on or off, not " + Quote(Arg(l, 1));
    a.On = Arg(l, 1) == "on";
    return {};
}

std::string RunOverlay(const Line& l, const SwitchArgs& a) {
    SetOverlay(l.Form, a.On);
    return {};
}

// The event log as File > Export events writes it.
std::string CheckEvents(const Line& l, FileArgs& a) {
    if (std::string e = Count(l, 2, 2); !e.empty()) return e;
    a.File = Arg(l, 1);
    if (track::EventFormatOf(a.File) == track::EventFormat::Unknown)
        return "events: the file name must end in .csv or .jsonl, not " + Quote(a.File);
    return {};
}

std::string RunEvents(const Line& l, const FileArgs& a) {
    if (std::string e = SaveEventLog(l.Form, a.File); !e.empty()) return "events: " + e;
    return {};
}

//-----------------------------------------------------------------------------
// [SECTION] Playback and camera: pause, resume, step, seek, speed, view, wheel
//-----------------------------------------------------------------------------
// What the menus, keys and wheel of the window do.

// Pause and resume may not apply now: the reason fails the line.
std::string RunPause(const Line& l, const NoArgs&) {
    std::string why;
    if (!Pause(l.Form, &why)) return Name(l) + ": " + why;
    return {};
}

std::string RunResume(const Line& l, const NoArgs&) {
    std::string why;
    if (!Resume(l.Form, &why)) return Name(l) + ": " + why;
    return {};
}

struct StepArgs {
    bool ToNextStep = false;  // else one tick
};

std::string CheckStep(const Line& l, StepArgs& a) {
    if (std::string e = Count(l, 1, 2); !e.empty()) return e;
    a.ToNextStep = W(l).size() == 2;
    if (a.ToNextStep && Arg(l, 1) != "next")
        return "step: want nothing (one tick) or next (the next step), not " + Quote(Arg(l, 1));
    return {};
}

std::string RunStep(const Line& l, const StepArgs& a) {
    if (a.ToNextStep) {
        StepToNextStep(l.Form);
    } else {
        StepTick(l.Form);
    }
    return {};
}

struct NumberArgs {
    int N = 0;
};

std::string CheckSeek(const Line& l, NumberArgs& a) {
    if (std::string e = Count(l, 2, 2); !e.empty()) return e;
    const std::int64_t last = motion::kLastStep + 1;
    std::int64_t step;
    if (!ParseInt(Arg(l, 1), 1, last, step)) return IntError("seek", "STEP", 1, last, Arg(l, 1));
    a.N = static_cast<int>(step - 1);  // the table counts from 0
    return {};
}

std::string RunSeek(const Line& l, const NumberArgs& a) {
    SeekStep(l.Form, a.N);
    return {};
}

// N is the speed in quarters.
std::string CheckSpeed(const Line& l, NumberArgs& a) {
    if (std::string e = Count(l, 2, 2); !e.empty()) return e;
    for (int q : playback::kSpeedQuarters) {
        const double factor = q / 4.0;
        double number = 0;
        if (Arg(l, 1) == playback::SpeedName(q) || (ParseNumber(Arg(l, 1), number) && number == factor)) a.N = q;
    }
    if (a.N == 0) return "speed: want 1/4, 1/2, 1, 2 or 4 (or 0.25, 0.5), not " + Quote(Arg(l, 1));
    return {};
}

std::string RunSpeed(const Line& l, const NumberArgs& a) {
    SetSpeed(l.Form, a.N);
    return {};
}

struct ViewArgs {
    std::string What;  // reset, fit or a preset's name
};

std::string CheckView(const Line& l, ViewArgs& a) {
    if (std::string e = Count(l, 2, 2); !e.empty()) return e;
    a.What = Arg(l, 1);
    bool known = a.What == "reset" || a.What == "fit";
    for (const viewcontrol::Preset& p : viewcontrol::kPresets) known = known || a.What == p.name;
    // The choices as the synopsis lists them, after the command's name.
    if (!known) return std::string("view: want ") + (l.Row.Synopsis + Name(l).size() + 1) + ", not " + Quote(a.What);
    return {};
}

std::string RunView(const Line& l, const ViewArgs& a) {
    if (a.What == "reset") {
        ResetView(l.Form);
    } else if (a.What == "fit") {
        FitView(l.Form);
    } else {
        ShowPreset(l.Form, a.What);
    }
    return {};
}

std::string CheckWheel(const Line& l, NumberArgs& a) {
    if (std::string e = Count(l, 2, 2); !e.empty()) return e;
    constexpr std::int64_t kMaxNotches = 1000;
    std::int64_t n;
    if (!ParseInt(Arg(l, 1), -kMaxNotches, kMaxNotches, n))
        return IntError("wheel", "N (notches, + toward the scene)", -kMaxNotches, kMaxNotches, Arg(l, 1));
    a.N = static_cast<int>(n);
    return {};
}

std::string RunWheel(const Line& l, const NumberArgs& a) {
    TurnWheel(l.Form, a.N);
    return {};
}

//-----------------------------------------------------------------------------
// [SECTION] The table
//-----------------------------------------------------------------------------
// A row: the check, the run, then the name, the synopsis (quoted by the messages about a
// line's arguments) and the help line (`kelvorin --help-script`, and the README's list of
// commands, which a test holds against these rows).

constexpr Command kCommands[] = {
    Row<CheckSet, RunSet>("set", "set NAME VALUE",
                          "track bar: the position (clamped to its range); check box: `on` or `off`; combo box: pick "
                          "item VALUE (0-based), its change event runs; edit: the rest of the line (or one "
                          "`\"quoted\"` string, for spaces at the ends, a `#` or an empty text), cut to the edit's "
                          "length"),
    Row<CheckClick, RunClick>("click", "click NAME", "a button's click; a check box's toggle"),
    Row<CheckColor, RunColor>("color", "color NAME 0xBBGGRR|cancel",
                              "clicks the colour swatch and answers its dialog with the colour, or cancels it"),
    Row<CheckMouse, RunMouse>("mouse", "mouse down|move|up X Y [left|right|middle] [shift]",
                              "a mouse event in the view, in view pixels; left when no button is named"),
    Row<CheckResize, RunResize>("resize", "resize W H", "the view's size (1 to 4096); it draws again on `Tim_Draw`"),
    Row<CheckAlone, RunActivate>("activate", "activate", "the window gains the focus"),
    Row<CheckAlone, RunDeactivate>("deactivate", "deactivate", "the window loses the focus"),
    Row<CheckWait, RunWait>("wait", "wait MS",
                            "the clock moves on by MS (up to a day); every enabled timer fires, in time order"),
    Row<CheckTick, RunTick>("tick", "tick TIMER [N]", "the timer's event N times (default 1), enabled or not"),
    Row<CheckSnapshot, RunSnapshot>("snapshot", "snapshot FILE.png",
                                    "the last frame presented, at the view's size, as an RGB PNG"),
    Row<CheckDump, RunDump>("dump", "dump [FILE.json]", "the state as JSON, to the file or to stdout"),
    Row<CheckExpect, RunExpect>("expect", "expect PATH VALUE", "fails unless the dumped value at PATH equals VALUE"),
    Row<CheckAlone, RunPause>(
        "pause", "pause", "holds the running transfer where it is (fails when it is not running or already paused)"),
    Row<CheckAlone, RunResume>("resume", "resume", "lets the paused transfer go on (fails when it is not paused)"),
    Row<CheckStep, RunStep>("step", "step [next]",
                            "one tick, or with `next` on to the next step of the table; the transfer is paused first "
                            "(and started when stopped)"),
    Row<CheckSeek, RunSeek>("seek", "seek STEP",
                            "the first tick of step STEP (1 to 101) of the cycle under way; started and paused when "
                            "stopped"),
    Row<CheckSpeed, RunSpeed>("speed", "speed 1/4|1/2|1|2|4",
                              "ticks per firing of `Tim_Animation` (or `0.25`, `0.5` for the first two)"),
    Row<CheckView, RunView>("view", "view reset|top|front|side|iso|fit",
                            "the start view, a preset view, or the whole tool fitted into the view"),
    Row<CheckWheel, RunWheel>("wheel", "wheel N",
                              "N notches of the mouse wheel over the view (positive: toward the scene)"),
    Row<CheckOverlay, RunOverlay>("overlay", "overlay on|off",
                                  "the interlock outlines over the view (View > Interlock overlay)"),
    Row<CheckEvents, RunEvents>("events", "events FILE.csv|FILE.jsonl",
                                "the event log as CSV or JSON Lines (File > Export events)"),
};

}  // namespace

std::span<const Command> Commands() { return kCommands; }

const Command* FindCommand(std::string_view name) {
    for (const Command& c : kCommands)
        if (name == c.Name) return &c;
    return nullptr;
}

std::string CommandHelp() {
    constexpr std::size_t kWidth = 100;
    const std::string indent = "      ";
    std::string out =
        "Script commands, one a line. Words are separated by spaces; a \"quoted\" word may hold spaces;\n"
        "# at the start of a word begins a comment. Where a NAME goes, a control's caption in double quotes\n"
        "goes too. Run a script with kelvorin [--headless] --script FILE.\n";
    for (const Command& c : kCommands) {
        out += "\n  " + std::string(c.Synopsis) + "\n";
        // The help line, without its backquotes, in lines of at most kWidth columns.
        std::string help(c.Help);
        std::erase(help, '`');
        std::string line = indent;
        std::size_t at = 0;
        while (at < help.size()) {
            std::size_t end = help.find(' ', at);
            if (end == std::string::npos) end = help.size();
            const std::string_view word(help.data() + at, end - at);
            if (line.size() > indent.size() && line.size() + 1 + word.size() > kWidth) {
                out += line + "\n";
                line = indent;
            }
            if (line.size() > indent.size()) line += ' ';
            line += word;
            at = end + 1;
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace script

#include "script/Script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/ControlTables.h"
#include "app/Format.h"
#include "app/Playback.h"
#include "app/ViewControl.h"
#include "io/File.h"
#include "script/Dump.h"
#include "track/EventLog.h"

namespace {

constexpr std::int64_t kMaxWaitMs = 24LL * 60 * 60 * 1000;  // a day of virtual time is already a lot of ticks
constexpr std::int64_t kMaxTicks = 100000;
constexpr double kNumberTolerance = 1e-6;

//-----------------------------------------------------------------------------
// Words
//-----------------------------------------------------------------------------

struct Word {
    std::string Text;       // unquoted
    std::size_t Begin = 0;  // in the line, the opening quote included
    bool Quoted = false;
};

struct Tokens {
    std::vector<Word> Words;
    std::size_t ContentEnd = 0;  // where a comment starts, or the line's length
};

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// A line must be text: UTF-8 without control bytes (a tab is a space).
std::string CheckText(std::string_view line) {
    for (char ch : line) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", c);
            return std::string("the line holds the control byte ") + hex;
        }
    }
    if (!IsValidUtf8(line)) return "the line is not UTF-8 text";
    return {};
}

// Splits at spaces and tabs. A word that starts with a double quote runs to the
// closing one (\" and \\ inside); a word that starts with # begins a comment.
std::string Tokenize(std::string_view line, Tokens& out) {
    out = {};
    std::size_t i = 0;
    const std::size_t n = line.size();
    for (;;) {
        while (i < n && IsSpace(line[i])) ++i;
        if (i == n || line[i] == '#') {
            out.ContentEnd = i;
            return {};
        }
        Word w;
        w.Begin = i;
        if (line[i] == '"') {
            w.Quoted = true;
            ++i;
            for (;;) {
                if (i == n) return "a string without its closing quote";
                const char c = line[i++];
                if (c == '"') break;
                if (c == '\\') {
                    if (i == n) return "a string without its closing quote";
                    const char e = line[i++];
                    if (e != '"' && e != '\\') return std::string("unknown escape \\") + e + " in a string (only \\\" and \\\\)";
                    w.Text += e;
                } else {
                    w.Text += c;
                }
            }
            if (i < n && !IsSpace(line[i])) return "a space must follow a closing quote";
        } else {
            while (i < n && !IsSpace(line[i])) w.Text += line[i++];
        }
        out.Words.push_back(std::move(w));
    }
}

//-----------------------------------------------------------------------------
// Values
//-----------------------------------------------------------------------------

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// A whole number in [lo, hi]: an optional minus and decimal digits, nothing else.
bool ParseInt(std::string_view s, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    if (s.empty()) return false;
    const std::size_t digits = s[0] == '-' ? 1 : 0;
    if (digits == s.size() || s.find_first_not_of("0123456789", digits) != std::string_view::npos) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= lo && out <= hi;
}

// Dump sections whose shape changes as the tool runs: paths into them may not exist yet.
bool GrowingSection(std::string_view path) {
    const std::string_view section = path.substr(0, path.find('.'));
    return section != path && (section == "wafers" || section == "interlocks" || section == "events" || section == "overlay");
}

std::string IntError(std::string_view cmd, std::string_view what, std::int64_t lo, std::int64_t hi, std::string_view got) {
    return std::string(cmd) + ": " + std::string(what) + " takes a whole number from " + std::to_string(lo) + " to " +
           std::to_string(hi) + ", not " + Quote(got);
}

// A JSON number: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, finite.
bool ParseNumber(std::string_view s, double& out) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i > from;
    };
    if (i < s.size() && s[i] == '-') ++i;
    if (i < s.size() && s[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digits()) return false;
    }
    if (i != s.size()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool EndsWith(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t k = 0; k < tail.size(); ++k) {
        char c = s[s.size() - tail.size() + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[k]) return false;
    }
    return true;
}

// Whole or not at all: a failed write leaves the file that was there before.
std::string WriteFile(const std::string& path, const std::string& bytes) { return io::WriteFile(path, bytes); }

//-----------------------------------------------------------------------------
// Names
//-----------------------------------------------------------------------------

const char* KindName(ControlKind k) {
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

struct Target {
    TControl* Control = nullptr;
    TTimer* Timer = nullptr;
    std::string Name;
    std::string Kind() const { return Timer ? "a timer" : KindName(Control->Kind()); }
};

// The kinds a command takes where a name goes: its suggestions for a misspelt name come
// from these only.
using Kinds = unsigned;
constexpr Kinds KindBit(ControlKind k) { return 1u << static_cast<unsigned>(k); }
constexpr Kinds kTimerKind = 1u << 16;

// Every caption a named control shows now, and while checking also the other caption of
// a toggling button ("Anime Stop" before the animation has been started).
struct CaptionOwner {
    std::string Caption;
    TControl* Control;
    bool Now;  // shown at this moment
};
std::vector<CaptionOwner> Captions(TForm1& form) {
    std::vector<CaptionOwner> all;
    for (const auto& c : form.Components())
        if (!c->Name().empty() && !c->Caption().empty()) all.push_back({c->Caption(), c.get(), true});
    for (const ToggleCaptions& row : ButtonToggleCaptions()) {
        TButton* button = form.*row.Button;
        for (const char* caption : {row.Idle, row.Running})
            if (button->Caption() != caption) all.push_back({caption, button, false});
    }
    return all;
}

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
std::string Suggest(TForm1& form, std::string_view typed, Kinds kinds) {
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
    for (const auto& c : form.Components())
        if (!c->Name().empty() && accepted(*c)) consider(c->Name(), c->Name());
    if (kinds & kTimerKind)
        for (const auto& t : form.Timers()) consider(t->Name(), t->Name());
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
// Unnamed captions are not reachable: an empty name names nothing. While checking, a
// toggling button answers to either of its captions; running, only to the one it shows.
std::string Resolve(TForm1& form, const Word& word, Kinds kinds, bool dry, Target& t) {
    const std::string& name = word.Text;
    t.Name = name;
    if (!name.empty()) {
        if (name == form.Name()) t.Control = &form;
        if (!t.Control) t.Control = form.FindControl(name);
        if (!t.Control) t.Timer = form.FindTimer(name);
    }
    if (t.Control || t.Timer) return {};
    if (word.Quoted && !name.empty()) {
        std::vector<TControl*> owners, offered, later;
        for (const CaptionOwner& o : Captions(form)) {
            if (o.Caption != name) continue;
            if (!o.Now && !dry) {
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

// The word a comment starts with ("#FF0000" in "color Shp_Color_Back #FF0000"); empty
// when the line has no comment.
std::string_view CommentWord(std::string_view line, std::size_t commentAt) {
    std::size_t end = commentAt;
    while (end < line.size() && !IsSpace(line[end])) ++end;
    return line.substr(std::min(commentAt, line.size()), end - std::min(commentAt, line.size()));
}

// What a comment held back from a line that came out short: the usual reason for a
// missing argument.
std::string CommentHint(std::string_view line, std::size_t commentAt) {
    if (commentAt >= line.size()) return {};
    return "; # starts a comment, so " + Quote(CommentWord(line, commentAt)) + " was not read";
}

// A web colour #RRGGBB as the swatches take it, blue first: 0xBBGGRR; empty for anything else.
std::string WebColourAsBgr(std::string_view s) {
    if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string_view::npos)
        return {};
    return "0x" + std::string(s.substr(5, 2)) + std::string(s.substr(3, 2)) + std::string(s.substr(1, 2));
}

// A track bar's range and what its label makes of a position: "Tkb_Zoom takes a position
// from -4000 to 500, not '-2.5'; the label shows it / 100, so -2.50 is -250". The example
// is the value typed when it is a number the label could show, else the bar's own position.
std::string TrackValueError(TForm1& form, const TTrackBar& bar, std::string_view got) {
    std::string e = "set: " + bar.Name() + " takes a position from " + std::to_string(bar.Min()) + " to " +
                    std::to_string(bar.Max()) + ", not " + Quote(got);
    const TrackScale* scale = FindTrackScale(form, &bar);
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

//-----------------------------------------------------------------------------
// Commands
//-----------------------------------------------------------------------------

struct Command {
    TForm1& form;
    const ScriptServices& services;
    std::string_view line;
    const Tokens& tokens;
    bool dry;              // check only: nothing is done
    std::int64_t& waitMs;  // set by `wait`
    std::optional<Json>& checkDump;  // while checking nothing changes: one dump serves every path

    const std::vector<Word>& W() const { return tokens.Words; }
    const std::string& Arg(std::size_t k) const { return tokens.Words[k].Text; }

    // Arity against a usage line; an empty string when it fits. A comment that cut the
    // line short is named.
    std::string Count(std::size_t least, std::size_t most, const char* usage) const {
        if (W().size() < least)
            return W()[0].Text + ": missing argument (" + usage + ")" + CommentHint(line, tokens.ContentEnd);
        if (W().size() > most) return W()[0].Text + ": too many arguments (" + usage + ")";
        return {};
    }
    // "click Anime Start": the words from the name on, but for the `trailing` values
    // after it, form a caption with spaces that was not put in double quotes (one space
    // between words, however many were typed).
    std::string SpacedCaption(std::size_t trailing, const char* usage) const {
        if (W().size() < 3 + trailing) return {};
        const std::size_t last = W().size() - 1 - trailing;
        for (std::size_t k = 1; k <= last; ++k)
            if (W()[k].Quoted) return {};
        std::string caption = Arg(1);
        for (std::size_t k = 2; k <= last; ++k) caption += " " + Arg(k);
        const auto all = Captions(form);
        if (std::none_of(all.begin(), all.end(), [&](const CaptionOwner& o) { return o.Caption == caption; }))
            return {};
        std::string fixed = W()[0].Text + " \"" + caption + "\"";
        if (trailing > 0) {
            std::size_t end = tokens.ContentEnd;
            while (end > W()[last + 1].Begin && IsSpace(line[end - 1])) --end;
            fixed += " " + std::string(line.substr(W()[last + 1].Begin, end - W()[last + 1].Begin));
        }
        return W()[0].Text + ": too many arguments (" + usage +
               "); a caption with spaces goes in double quotes: " + fixed;
    }
    std::string WrongKind(const Target& t, const char* wanted) const {
        return W()[0].Text + ": " + t.Name + " is " + t.Kind() + "; " + W()[0].Text + " takes " + wanted;
    }

    std::string Set() const {
        const char* usage = "set NAME VALUE";
        if (std::string e = Count(2, SIZE_MAX, usage); !e.empty()) return e;
        if (std::string e = SpacedCaption(1, usage); !e.empty()) return e;
        constexpr Kinds kinds = KindBit(ControlKind::TrackBar) | KindBit(ControlKind::CheckBox) |
                                KindBit(ControlKind::ComboBox) | KindBit(ControlKind::Edit);
        Target t;
        if (std::string e = Resolve(form, W()[1], kinds, dry, t); !e.empty()) return e;
        if (t.Control && t.Control->Kind() == ControlKind::Edit) {
            // The rest of the line as typed, or one quoted string for spaces at the
            // ends, a # or an empty text.
            std::string text;
            if (W().size() == 3 && W()[2].Quoted) {
                text = Arg(2);
            } else if (W().size() > 2) {
                std::size_t end = tokens.ContentEnd;
                while (end > W()[2].Begin && IsSpace(line[end - 1])) --end;
                text = std::string(line.substr(W()[2].Begin, end - W()[2].Begin));
            }
            if (!dry) static_cast<TEdit*>(t.Control)->SetText(text);
            return {};
        }
        if (std::string e = Count(3, 3, usage); !e.empty()) return e;
        const std::string& value = Arg(2);
        if (t.Control && t.Control->Kind() == ControlKind::TrackBar) {
            std::int64_t p;
            if (!ParseInt(value, INT32_MIN, INT32_MAX, p))
                return TrackValueError(form, *static_cast<TTrackBar*>(t.Control), value);
            if (!dry) static_cast<TTrackBar*>(t.Control)->SetPosition(static_cast<int>(p));  // clamps as a drag does
            return {};
        }
        if (t.Control && t.Control->Kind() == ControlKind::CheckBox) {
            if (value != "on" && value != "off") return "set: " + t.Name + " takes on or off, not " + Quote(value);
            if (!dry) static_cast<TCheckBox*>(t.Control)->SetChecked(value == "on");
            return {};
        }
        if (t.Control && t.Control->Kind() == ControlKind::ComboBox) {
            auto* box = static_cast<TComboBox*>(t.Control);
            const auto count = static_cast<std::int64_t>(box->Items().size());
            if (count == 0) return "set: " + t.Name + " has no items";
            std::int64_t i;
            if (!ParseInt(value, 0, count - 1, i)) {
                std::string e = IntError("set", t.Name + " (an item index)", 0, count - 1, value);
                const auto& items = box->Items();
                const auto named = std::find(items.begin(), items.end(), value);
                if (named != items.end())
                    e += "; " + Quote(value) + " is item " + std::to_string(named - items.begin());
                return e;
            }
            if (!dry) box->SelectAsUser(static_cast<int>(i));
            return {};
        }
        return WrongKind(t, "a track bar, check box, combo box or edit");
    }

    std::string Click() const {
        if (std::string e = SpacedCaption(0, "click NAME"); !e.empty()) return e;
        if (std::string e = Count(2, 2, "click NAME"); !e.empty()) return e;
        Target t;
        if (std::string e =
                Resolve(form, W()[1], KindBit(ControlKind::Button) | KindBit(ControlKind::CheckBox), dry, t);
            !e.empty())
            return e;
        if (t.Control && t.Control->Kind() == ControlKind::Button) {
            if (!dry) static_cast<TButton*>(t.Control)->Click();
            return {};
        }
        if (t.Control && t.Control->Kind() == ControlKind::CheckBox) {
            if (!dry) static_cast<TCheckBox*>(t.Control)->Toggle();
            return {};
        }
        return WrongKind(t, "a button or a check box");
    }

    std::string Color() const {
        if (std::string e = Count(3, 3, "color NAME 0xBBGGRR|cancel"); !e.empty()) {
            // "color Shp_Color_Back #FF0000": a web colour read as a comment.
            if (W().size() == 2 && tokens.ContentEnd < line.size()) {
                const std::string_view word = CommentWord(line, tokens.ContentEnd);
                e += ": colours are written 0xBBGGRR";
                if (const std::string bgr = WebColourAsBgr(word); !bgr.empty())
                    e += ", so " + std::string(word) + " is " + bgr;
            }
            return e;
        }
        Target t;
        if (std::string e = Resolve(form, W()[1], KindBit(ControlKind::Shape), dry, t); !e.empty()) return e;
        if (!t.Control || t.Control->Kind() != ControlKind::Shape) return WrongKind(t, "a colour swatch");
        const std::string& value = Arg(2);
        const bool cancel = value == "cancel";
        TColor color = 0;
        if (!cancel) {
            const bool hex = value.size() >= 3 && value.size() <= 8 && value[0] == '0' && value[1] == 'x' &&
                             value.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
            if (!hex) {
                std::string e = "color: want 0xBBGGRR (up to six hex digits) or cancel, not " + Quote(value);
                if (const std::string bgr = WebColourAsBgr(value); !bgr.empty())
                    e += "; blue comes first: " + value + " is " + bgr;
                return e;
            }
            std::from_chars(value.data() + 2, value.data() + value.size(), color, 16);
        }
        if (dry) return {};
        Restore answer(form.ColorDialog1->Answer);
        form.ColorDialog1->Answer = [&](TColorDialog& d) {
            if (cancel) return false;
            d.Color = color;
            return true;
        };
        static_cast<TShape*>(t.Control)->MouseDown(TMouseButton::mbLeft, {}, 0, 0);
        return {};
    }

    std::string Mouse() const {
        const char* usage = "mouse down|move|up X Y [left|right|middle] [shift]";
        if (std::string e = Count(4, 6, usage); !e.empty()) return e;
        const std::string& action = Arg(1);
        if (action != "down" && action != "move" && action != "up")
            return "mouse: want down, move or up, not " + Quote(action);
        std::int64_t x, y;
        if (!ParseInt(Arg(2), INT32_MIN, INT32_MAX, x)) return IntError("mouse", "X", INT32_MIN, INT32_MAX, Arg(2));
        if (!ParseInt(Arg(3), INT32_MIN, INT32_MAX, y)) return IntError("mouse", "Y", INT32_MIN, INT32_MAX, Arg(3));
        TMouseButton button = TMouseButton::mbLeft;
        bool haveButton = false;
        TShiftState shift;
        for (std::size_t k = 4; k < W().size(); ++k) {
            const std::string& o = Arg(k);
            if (o == "shift") {
                if (shift.Shift) return "mouse: shift given twice";
                shift.Shift = true;
                continue;
            }
            if (o != "left" && o != "right" && o != "middle")
                return "mouse: want left, right, middle or shift, not " + Quote(o);
            if (haveButton) return "mouse: more than one button";
            haveButton = true;
            button = o == "left" ? TMouseButton::mbLeft : o == "right" ? TMouseButton::mbRight : TMouseButton::mbMiddle;
        }
        if (dry) return {};
        TPanel* view = form.Pnl_GL;
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        if (action == "down") {
            if (view->OnMouseDown) view->OnMouseDown(view, button, shift, px, py);
        } else if (action == "move") {
            if (view->OnMouseMove) view->OnMouseMove(view, shift, px, py);
        } else {
            if (view->OnMouseUp) view->OnMouseUp(view, button, shift, px, py);
        }
        return {};
    }

    std::string Resize() const {
        if (std::string e = Count(3, 3, "resize W H"); !e.empty()) return e;
        std::int64_t w, h;
        if (!ParseInt(Arg(1), 1, kMaxViewSize, w)) return IntError("resize", "W", 1, kMaxViewSize, Arg(1));
        if (!ParseInt(Arg(2), 1, kMaxViewSize, h)) return IntError("resize", "H", 1, kMaxViewSize, Arg(2));
        if (!dry) SetViewSize(form, static_cast<int>(w), static_cast<int>(h));
        return {};
    }

    std::string Activate(bool on) const {
        if (std::string e = Count(1, 1, on ? "activate" : "deactivate"); !e.empty()) return e;
        if (!dry) form.SetActive(on);
        return {};
    }

    std::string Wait() const {
        if (std::string e = Count(2, 2, "wait MS"); !e.empty()) return e;
        std::int64_t ms;
        if (!ParseInt(Arg(1), 0, kMaxWaitMs, ms)) return IntError("wait", "MS", 0, kMaxWaitMs, Arg(1));
        waitMs = ms;
        return {};
    }

    std::string Tick() const {
        if (std::string e = Count(2, 3, "tick TIMER [N]"); !e.empty()) return e;
        Target t;
        if (std::string e = Resolve(form, W()[1], kTimerKind, dry, t); !e.empty()) return e;
        if (!t.Timer) return WrongKind(t, "a timer");
        std::int64_t n = 1;
        if (W().size() == 3 && !ParseInt(Arg(2), 1, kMaxTicks, n)) return IntError("tick", "N", 1, kMaxTicks, Arg(2));
        if (dry) return {};
        // The event itself: Fire would skip a disabled timer.
        for (std::int64_t k = 0; k < n && t.Timer->OnTimer; ++k) t.Timer->OnTimer(t.Timer);
        return {};
    }

    std::string Snapshot() const {
        if (std::string e = Count(2, 2, "snapshot FILE.png"); !e.empty()) return e;
        const std::string& file = Arg(1);
        if (!EndsWith(file, ".png")) return "snapshot: the file name must end in .png, not " + Quote(file);
        if (!services.LastFrame || !services.EncodePng) return "snapshot: this run has no picture of the view";
        if (dry) return {};
        RgbaImage frame;
        std::string error;
        if (!services.LastFrame(frame, error)) return "snapshot: " + error;
        std::string png;
        if (!services.EncodePng(frame, png)) return "snapshot: the picture could not be encoded as PNG";
        if (std::string e = WriteFile(file, png); !e.empty()) return "snapshot: " + e;
        return {};
    }

    std::string Dump() const {
        if (std::string e = Count(1, 2, "dump [FILE.json]"); !e.empty()) return e;
        if (W().size() == 2 && !EndsWith(Arg(1), ".json"))
            return "dump: the file name must end in .json, not " + Quote(Arg(1));
        if (dry) return {};
        const std::string text = DumpForm(form).Write();
        if (W().size() == 2) {
            if (std::string e = WriteFile(Arg(1), text); !e.empty()) return "dump: " + e;
        } else if (services.Print) {
            services.Print(text);
        } else {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        }
        return {};
    }

    // The interlock overlay's switch, as the View menu has it.
    std::string OverlaySwitch() const {
        if (std::string e = Count(2, 2, "overlay on|off"); !e.empty()) return e;
        if (Arg(1) != "on" && Arg(1) != "off") return "overlay: want on or off, not " + Quote(Arg(1));
        if (!dry) form.SetOverlayOn(Arg(1) == "on");
        return {};
    }

    // The event log as File > Export events writes it.
    std::string SaveEventLog() const {
        if (std::string e = Count(2, 2, "events FILE.csv|FILE.jsonl"); !e.empty()) return e;
        if (track::EventFormatOf(Arg(1)) == track::EventFormat::Unknown)
            return "events: the file name must end in .csv or .jsonl, not " + Quote(Arg(1));
        if (dry) return {};
        if (std::string e = track::SaveEvents(form.Tracking().Events(), Arg(1)); !e.empty()) return "events: " + e;
        return {};
    }

    std::string Expect() const {
        if (std::string e = Count(3, 3, "expect PATH VALUE"); !e.empty()) return e;
        const std::string& path = Arg(1);
        const Word& value = W()[2];
        const bool isBool = !value.Quoted && (value.Text == "true" || value.Text == "false");
        double number = 0;
        const bool isNumber = !value.Quoted && !isBool && ParseNumber(value.Text, number);
        if (!value.Quoted && !isBool && !isNumber)
            return "expect: want a number, a \"string\", true or false, not " + Quote(value.Text);
        // The path is looked up even when checking only: a misspelt name fails
        // before anything runs.
        std::optional<Json> runDump;
        std::optional<Json>& dump = dry ? checkDump : runDump;
        if (!dump) dump = DumpForm(form);
        std::string error;
        const Json* got = FindJsonPath(*dump, path, error);
        // The tracker's sections grow as the tool runs (wafers made, rules broken, events
        // logged): before the run only the section itself is checked.
        if (!got && dry && GrowingSection(path) && dump->Member(path.substr(0, path.find('.')))) return {};
        if (!got) return "expect: " + error;
        if (got->IsArray() || got->IsObject())
            return "expect: " + Quote(path) + " is " + (got->IsArray() ? "an array" : "an object") + ", not a single value";
        if (dry) return {};
        bool same;
        if (isNumber) {
            same = got->IsNumber() && std::fabs(got->AsNumber() - number) <= kNumberTolerance;
        } else if (isBool) {
            same = got->IsBool() && got->AsBool() == (value.Text == "true");
        } else {
            same = got->IsString() && got->AsString() == value.Text;
        }
        if (same) return {};
        return "expect " + path + ": got " + got->WriteScalar() + ", want " +
               (value.Quoted ? JsonQuote(value.Text) : value.Text);
    }

    //-------------------------------------------------------------------------
    // Playback and camera: what the menus, keys and wheel of the window do
    //-------------------------------------------------------------------------

    // A command that takes no argument and may not apply now (the reason fails the line).
    std::string PlaybackAction(const char* usage, bool (*action)(TForm1&, std::string*)) const {
        if (std::string e = Count(1, 1, usage); !e.empty()) return e;
        if (dry) return {};
        std::string why;
        if (!action(form, &why)) return W()[0].Text + ": " + why;
        return {};
    }

    std::string StepAhead() const {
        if (std::string e = Count(1, 2, "step [next]"); !e.empty()) return e;
        const bool toNextStep = W().size() == 2;
        if (toNextStep && Arg(1) != "next") return "step: want nothing (one tick) or next (the next step), not " + Quote(Arg(1));
        if (dry) return {};
        if (toNextStep) {
            playback::StepToNextStep(form);
        } else {
            playback::StepTick(form);
        }
        return {};
    }

    std::string Seek() const {
        if (std::string e = Count(2, 2, "seek STEP"); !e.empty()) return e;
        const std::int64_t last = motion::kLastStep + 1;
        std::int64_t step;
        if (!ParseInt(Arg(1), 1, last, step)) return IntError("seek", "STEP", 1, last, Arg(1));
        if (!dry) playback::Seek(form, static_cast<int>(step - 1));
        return {};
    }

    std::string Speed() const {
        if (std::string e = Count(2, 2, "speed 1/4|1/2|1|2|4"); !e.empty()) return e;
        int quarters = 0;
        for (int q : playback::kSpeedQuarters) {
            const double factor = q / 4.0;
            double number = 0;
            if (Arg(1) == playback::SpeedName(q) || (ParseNumber(Arg(1), number) && number == factor)) quarters = q;
        }
        if (quarters == 0) return "speed: want 1/4, 1/2, 1, 2 or 4 (or 0.25, 0.5), not " + Quote(Arg(1));
        if (!dry) playback::SetSpeed(form, quarters);
        return {};
    }

    std::string View() const {
        const char* usage = "view reset|top|front|side|iso|fit";
        if (std::string e = Count(2, 2, usage); !e.empty()) return e;
        const std::string& what = Arg(1);
        bool known = what == "reset" || what == "fit";
        for (const viewcontrol::Preset& p : viewcontrol::kPresets) known = known || what == p.name;
        if (!known) return std::string("view: want ") + (usage + 5) + ", not " + Quote(what);
        if (dry) return {};
        if (what == "reset") {
            viewcontrol::ResetView(form);
        } else if (what == "fit") {
            viewcontrol::FitView(form);
        } else {
            viewcontrol::ShowPreset(form, what);
        }
        return {};
    }

    std::string Wheel() const {
        if (std::string e = Count(2, 2, "wheel N"); !e.empty()) return e;
        constexpr std::int64_t kMaxNotches = 1000;
        std::int64_t n;
        if (!ParseInt(Arg(1), -kMaxNotches, kMaxNotches, n)) return IntError("wheel", "N (notches, + toward the scene)", -kMaxNotches, kMaxNotches, Arg(1));
        if (!dry) viewcontrol::Wheel(form, static_cast<int>(n));
        return {};
    }
};

}  // namespace

//-----------------------------------------------------------------------------
// The runner
//-----------------------------------------------------------------------------

ScriptRunner::ScriptRunner(TForm1& form, std::string_view text, ScriptServices services)
    : form_(form), services_(std::move(services)) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark some editors write
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines_.emplace_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
}

std::string ScriptRunner::Execute(std::size_t index, bool dry, std::int64_t& waitMs) {
    const std::string& line = lines_[index];
    if (std::string e = CheckText(line); !e.empty()) return e;
    Tokens tokens;
    if (std::string e = Tokenize(line, tokens); !e.empty()) return e;
    if (tokens.Words.empty()) return {};
    if (!dry && form_.Closed()) return "the window has been closed";
    Command c{form_, services_, line, tokens, dry, waitMs, checkDump_};
    const std::string& name = tokens.Words[0].Text;
    if (name == "set") return c.Set();
    if (name == "click") return c.Click();
    if (name == "color") return c.Color();
    if (name == "mouse") return c.Mouse();
    if (name == "resize") return c.Resize();
    if (name == "activate") return c.Activate(true);
    if (name == "deactivate") return c.Activate(false);
    if (name == "wait") return c.Wait();
    if (name == "tick") return c.Tick();
    if (name == "snapshot") return c.Snapshot();
    if (name == "dump") return c.Dump();
    if (name == "expect") return c.Expect();
    if (name == "pause") return c.PlaybackAction("pause", [](TForm1& f, std::string* why) { return playback::Pause(f, why); });
    if (name == "resume") return c.PlaybackAction("resume", [](TForm1& f, std::string* why) { return playback::Resume(f, why); });
    if (name == "step") return c.StepAhead();
    if (name == "seek") return c.Seek();
    if (name == "speed") return c.Speed();
    if (name == "view") return c.View();
    if (name == "wheel") return c.Wheel();
    if (name == "overlay") return c.OverlaySwitch();
    if (name == "events") return c.SaveEventLog();
    return "unknown command " + Quote(name);
}

std::optional<ScriptFailure> ScriptRunner::Check() {
    checkDump_.reset();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::int64_t waitMs = -1;
        std::string e;
        try {
            e = Execute(i, true, waitMs);
        } catch (const std::exception& ex) {
            e = ex.what();
        }
        if (!e.empty()) return ScriptFailure{static_cast<int>(i + 1), e};
    }
    return std::nullopt;
}

ScriptStep ScriptRunner::Run() {
    if (stopped_) return *stopped_;
    while (next_ < lines_.size()) {
        const std::size_t i = next_++;
        const int number = static_cast<int>(i + 1);
        std::int64_t waitMs = -1;
        std::string e;
        // A handler's exception is the line's fault; the form lives on. Each line is an
        // event of its own: a frame the time before it asked for and the window has not
        // presented yet is presented first, and the frame the line asks for as it ends.
        form_.PresentPending();
        try {
            e = Execute(i, false, waitMs);
        } catch (const std::exception& ex) {
            e = ex.what();
        } catch (...) {
            e = "an unknown error";
        }
        form_.PresentPending();
        if (!e.empty()) {
            stopped_ = ScriptStep{ScriptStep::Failed, number, 0, e};
            return *stopped_;
        }
        if (waitMs >= 0) return ScriptStep{ScriptStep::Wait, number, waitMs, {}};
    }
    return ScriptStep{ScriptStep::End, static_cast<int>(lines_.size()), 0, {}};
}

std::optional<ScriptFailure> RunScript(ScriptRunner& runner, const std::function<void(std::int64_t)>& advance) {
    if (auto failure = runner.Check()) return failure;
    for (;;) {
        const ScriptStep step = runner.Run();
        if (step.What == ScriptStep::End) return std::nullopt;
        if (step.What == ScriptStep::Failed) return ScriptFailure{step.Line, step.Message};
        try {
            advance(step.WaitMs);
        } catch (const std::exception& ex) {
            return ScriptFailure{step.Line, ex.what()};
        }
    }
}

std::string FormatScriptFailure(const std::string& file, const ScriptFailure& failure) {
    if (failure.Line <= 0) return file + ": " + failure.Message;
    return file + ":" + std::to_string(failure.Line) + ": " + failure.Message;
}

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
    // A regular file only: a FIFO would hang the start, a device never end.
    if (const io::ReadFailure failure = io::ReadInputFile(path, kMaxScriptBytes, text)) {
        error = "cannot read the script: " + failure.Reason;
        return false;
    }
    return true;
}

void SetViewSize(TForm1& form, int width, int height) {
    // Everything but the view keeps its size: the difference goes to the window.
    form.SetClientSize(form.ClientWidth() - form.Pnl_GL->Width() + width,
                       form.ClientHeight() - form.Pnl_GL->Height() + height);
}

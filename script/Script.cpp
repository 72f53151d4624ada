#include "script/Script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "script/Dump.h"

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

std::string WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot write " + Quote(path) + ": " + std::strerror(errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int writeErr = errno;
    if (std::fclose(f) != 0 || !written) return "cannot write " + Quote(path) + ": " + std::strerror(written ? errno : writeErr);
    return {};
}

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

// Unnamed captions are not reachable: an empty name names nothing.
std::string Resolve(TForm1& form, const std::string& name, Target& t) {
    t.Name = name;
    if (!name.empty()) {
        if (name == form.Name()) t.Control = &form;
        if (!t.Control) t.Control = form.FindControl(name);
        if (!t.Control) t.Timer = form.FindTimer(name);
    }
    if (!t.Control && !t.Timer) return "unknown control " + Quote(name);
    return {};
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

    // Arity against a usage line; an empty string when it fits.
    std::string Count(std::size_t least, std::size_t most, const char* usage) const {
        if (W().size() < least) return W()[0].Text + ": missing argument (" + usage + ")";
        if (W().size() > most) return W()[0].Text + ": too many arguments (" + usage + ")";
        return {};
    }
    std::string WrongKind(const Target& t, const char* wanted) const {
        return W()[0].Text + ": " + t.Name + " is " + t.Kind() + "; " + W()[0].Text + " takes " + wanted;
    }

    std::string Set() const {
        const char* usage = "set NAME VALUE";
        if (std::string e = Count(2, SIZE_MAX, usage); !e.empty()) return e;
        Target t;
        if (std::string e = Resolve(form, Arg(1), t); !e.empty()) return e;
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
            if (!ParseInt(value, INT32_MIN, INT32_MAX, p)) return IntError("set", t.Name, INT32_MIN, INT32_MAX, value);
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
            if (!ParseInt(value, 0, count - 1, i)) return IntError("set", t.Name + " (an item index)", 0, count - 1, value);
            if (!dry) box->SelectAsUser(static_cast<int>(i));
            return {};
        }
        return WrongKind(t, "a track bar, check box, combo box or edit");
    }

    std::string Click() const {
        if (std::string e = Count(2, 2, "click NAME"); !e.empty()) return e;
        Target t;
        if (std::string e = Resolve(form, Arg(1), t); !e.empty()) return e;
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
        if (std::string e = Count(3, 3, "color NAME 0xBBGGRR|cancel"); !e.empty()) return e;
        Target t;
        if (std::string e = Resolve(form, Arg(1), t); !e.empty()) return e;
        if (!t.Control || t.Control->Kind() != ControlKind::Shape) return WrongKind(t, "a colour swatch");
        const std::string& value = Arg(2);
        const bool cancel = value == "cancel";
        TColor color = 0;
        if (!cancel) {
            const bool hex = value.size() >= 3 && value.size() <= 8 && value[0] == '0' && value[1] == 'x' &&
                             value.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
            if (!hex) return "color: want 0xBBGGRR (up to six hex digits) or cancel, not " + Quote(value);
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
        if (std::string e = Resolve(form, Arg(1), t); !e.empty()) return e;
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
    text.clear();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        error = std::string("cannot read the script: ") + std::strerror(errno);
        return false;
    }
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        if (text.size() + n > kMaxScriptBytes) {
            error = "the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
            return false;
        }
        text.append(buf, n);
    }
    if (std::ferror(f.get())) {
        error = std::string("cannot read the script: ") + std::strerror(errno);
        return false;
    }
    return true;
}

void SetViewSize(TForm1& form, int width, int height) {
    // Everything but the view keeps its size: the difference goes to the window.
    form.SetClientSize(form.ClientWidth() - form.Pnl_GL->Width() + width,
                       form.ClientHeight() - form.Pnl_GL->Height() + height);
}

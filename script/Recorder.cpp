/*
 * Turns the form's control values and the user's actions into script text. A baseline from
 * CaptureValues, taken before anything changes, goes to SetupLines, which captures again and keeps
 * the lines that differ. Both get their lines from ValueLine, which passes edit text through
 * ScriptText. ScriptRecorder keeps setup lines and timed actions apart until Text joins them, and
 * Start must come before Add because it clears the actions.
 */
#include "script/Recorder.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "app/Playback.h"
#include "script/Utf8.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The order a script sets values in: a kind's handler may move a later kind's control.
constexpr ControlKind kSetOrder[] = {ControlKind::CheckBox, ControlKind::ComboBox, ControlKind::Edit,
                                     ControlKind::Shape, ControlKind::TrackBar};

constexpr const char* kSpeedName = "speed";
constexpr const char* kOverlayName = "overlay";

}  // namespace

// On false, `word` is left as it was. Otherwise it is overwritten: a"b becomes "a\"b", while a b
// stays bare because only spaces at the ends need quotes.
bool ScriptText(std::string_view text, std::string& word) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // The unsigned cast matters: where char is signed, bytes from 0x80 up would be negative
        // and fail this test. They pass here and the UTF-8 check judges them.
        if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
    }
    if (!IsValidUtf8(text)) return false;
    // The empty test must come first, since front() and back() are undefined on an empty view.
    const bool plain = !text.empty() && !IsSpace(text.front()) && !IsSpace(text.back()) &&
                       text.find_first_of("\"\\#") == std::string_view::npos;
    if (plain) {
        word = text;
        return true;
    }
    word = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') word += '\\';
        word += c;
    }
    word += '"';
    return true;
}

std::string ValueLine(const TControl& c) {
    if (c.Name().empty()) return {};
    const std::string set = "set " + c.Name() + " ";
    switch (c.Kind()) {
        case ControlKind::TrackBar:
            return set + std::to_string(static_cast<const TTrackBar&>(c).Position());
        case ControlKind::CheckBox:
            return set + (static_cast<const TCheckBox&>(c).Checked() ? "on" : "off");
        case ControlKind::ComboBox: {
            const int item = static_cast<const TComboBox&>(c).ItemIndex();
            // Item 0 is a real choice; only a negative index gives no line.
            return item < 0 ? std::string() : set + std::to_string(item);
        }
        case ControlKind::Edit: {
            std::string word;
            return ScriptText(static_cast<const TEdit&>(c).Text(), word) ? set + word : std::string();
        }
        case ControlKind::Shape: {
            char hex[16];
            // Padded to six digits, so 255 is written 0x0000FF.
            std::snprintf(hex, sizeof hex, "0x%06X", static_cast<unsigned>(static_cast<const TShape&>(c).BrushColor()));
            return "color " + c.Name() + " " + hex;
        }
        default:
            return {};
    }
}

std::vector<ControlValue> CaptureValues(const Tool& tool) {
    std::vector<ControlValue> values;
    // One pass over the components for each kind, so the form's own order counts only within a
    // kind.
    for (ControlKind kind : kSetOrder) {
        for (const auto& c : tool.Form().Components()) {
            if (c->Kind() != kind) continue;
            std::string line = ValueLine(*c);
            if (!line.empty()) values.push_back({c->Name(), std::move(line), kind == ControlKind::TrackBar});
        }
    }
    values.push_back({kSpeedName, std::string(kSpeedName) + " " + playback::SpeedName(tool.Playback().SpeedQuarters)});
    values.push_back({kOverlayName, std::string(kOverlayName) + (tool.OverlayOn() ? " on" : " off")});
    return values;
}

std::vector<std::string> SetupLines(const Tool& tool, const std::vector<ControlValue>& design) {
    // Points into `design` rather than copying its lines; if a name repeats, the last one wins.
    std::unordered_map<std::string, const std::string*> was;
    for (const ControlValue& v : design) was[v.Name] = &v.Line;
    const auto differs = [&](const ControlValue& v) {
        const auto it = was.find(v.Name);
        // A value with no baseline line counts as changed, such as a combo that had no item picked
        // at the start.
        return it == was.end() || *it->second != v.Line;
    };
    std::vector<std::string> lines;
    bool movedSliders = false;  // a line whose handler may have moved a slider
    for (const ControlValue& v : CaptureValues(tool)) {
        // This relies on CaptureValues listing sliders after the controls that may move them. If
        // one check box changed, a slider still at its design value is written too.
        if (v.Slider ? (movedSliders || differs(v)) : differs(v)) {
            lines.push_back(v.Line);
            if (!v.Slider && v.Name != kSpeedName && v.Name != kOverlayName) movedSliders = true;
        }
    }
    return lines;
}

std::vector<std::string> RunLines(const Tool& tool) {
    if (!playback::Running(tool)) return {};
    std::vector<std::string> lines = {"click Btn_AnimationStart"};
    // A run paused at step 7 gives the click, "seek 7", then "pause"; at step 1 the seek is left
    // out.
    if (playback::StepNumber(tool) > 1) lines.push_back("seek " + std::to_string(playback::StepNumber(tool)));
    if (playback::Paused(tool)) lines.push_back("pause");
    return lines;
}

void ScriptRecorder::Start(std::int64_t ms, std::vector<std::string> setup) {
    start_ = ms;
    setup_ = std::move(setup);
    actions_.clear();
}

void ScriptRecorder::Add(std::int64_t ms, std::string line, std::string merge) {
    // Only the last action is compared, so any other action in between ends the merging, and an
    // empty key never merges.
    if (!merge.empty() && !actions_.empty() && actions_.back().Merge == merge) {
        actions_.back() = {ms, std::move(line), std::move(merge)};
        return;
    }
    actions_.push_back({ms, std::move(line), std::move(merge)});
}

std::string ScriptRecorder::Text(std::int64_t endMs, const std::vector<std::string>& header) const {
    // Times are rounded where they fall, not the waits between them.
    const auto rounded = [this](std::int64_t ms) {
        const std::int64_t since = std::max<std::int64_t>(0, ms - start_);
        // Adding half a step before the integer division rounds halves up: 14 becomes 10 and 15
        // becomes 20.
        return (since + kWaitStepMs / 2) / kWaitStepMs * kWaitStepMs;
    };
    std::string text;
    for (const std::string& h : header) text += "# " + h + "\n";
    for (const std::string& s : setup_) text += s + "\n";
    std::int64_t at = 0;
    const auto waitUntil = [&](std::int64_t ms) {
        // `at` is the time the waits so far add up to. Actions at 14, 28 and 42 ms fall at 10, 30
        // and 40, giving waits of 10, 20 and 10. The max keeps time from running backwards if a
        // stamp is earlier than the one before.
        const std::int64_t t = std::max(at, rounded(ms));
        if (t > at) text += "wait " + std::to_string(t - at) + "\n";
        at = t;
    };
    for (const Action& a : actions_) {
        waitUntil(a.Ms);
        text += a.Line + "\n";
    }
    waitUntil(endMs);
    return text;
}

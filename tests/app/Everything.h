// Everything a window holds that a run can change, less the frames it counted: every
// control's values, the timers, the monitor's wafers, events and breaches, and the
// playback memory, one line per value ("Tkb_Zoom.Position -250"); and the scene state
// compared whole. Two windows that should stand alike are compared line by line.
#pragma once

#include <string>
#include <vector>

#include "app/Playback.h"
#include "app/Tool.h"

// EverythingOf flattens a Tool into text lines in a fixed order and puts its scene state beside
// them; FirstDifference walks two such results in step and returns the first mismatch, or an empty
// string when they agree. Lines are paired by index, not by name, so both windows must list their
// controls in the same order, and one extra wafer or event shifts every line after it.
struct Everything {
    std::vector<std::string> lines;
    SceneState state;

    // Lines come before the state because a differing line names its value, while the state can
    // only be reported as different. As a friend defined inside the struct, it is found only
    // through an Everything argument.
    friend std::string FirstDifference(const Everything& a, const Everything& b) {
        for (std::size_t i = 0; i < a.lines.size() && i < b.lines.size(); ++i)
            if (a.lines[i] != b.lines[i]) return a.lines[i] + " vs " + b.lines[i];
        // Reached only when the shared lines match: with 40 lines against 42, the first 40 are
        // equal and the length decides.
        if (a.lines.size() != b.lines.size()) return "one holds more lines than the other";
        if (!(a.state == b.state)) return "the scene states differ";
        return {};
    }
};

inline Everything EverythingOf(const Tool& t) {
    Everything e;
    auto add = [&](const std::string& name, const std::string& what, const std::string& value) {
        e.lines.push_back(name + "." + what + " " + value);
    };
    for (const auto& owned : t.Form().Components()) {
        const TControl& c = *owned;
        add(c.Name(), "Caption", c.Caption());
        add(c.Name(), "Enabled", std::to_string(c.Enabled()));
        add(c.Name(), "Visible", std::to_string(c.Visible()));
        add(c.Name(), "Bounds",
            std::to_string(c.Left()) + "," + std::to_string(c.Top()) + "," + std::to_string(c.Width()) + "x" +
                std::to_string(c.Height()));
        // The static_casts are unchecked, so each case must name the class that belongs to its
        // kind. Kinds without a case, such as Button, keep just the four common lines.
        switch (c.Kind()) {
            case ControlKind::CheckBox:
                add(c.Name(), "Checked", std::to_string(static_cast<const TCheckBox&>(c).Checked()));
                break;
            case ControlKind::TrackBar: {
                const auto& b = static_cast<const TTrackBar&>(c);
                // The range is part of the value: position 5 of 0..10 differs from position 5 of
                // 0..20.
                add(c.Name(), "Position",
                    std::to_string(b.Position()) + " of " + std::to_string(b.Min()) + ".." + std::to_string(b.Max()));
                break;
            }
            case ControlKind::ComboBox:
                add(c.Name(), "ItemIndex", std::to_string(static_cast<const TComboBox&>(c).ItemIndex()));
                break;
            case ControlKind::Shape:
                add(c.Name(), "BrushColor", std::to_string(static_cast<const TShape&>(c).BrushColor()));
                break;
            case ControlKind::Edit:
                add(c.Name(), "Text", static_cast<const TEdit&>(c).Text());
                break;
            default:
                break;
        }
    }
    for (const auto& timer : t.Timers()) {
        add(timer->Name(), "Interval", std::to_string(timer->Interval()));
        add(timer->Name(), "Enabled", std::to_string(timer->Enabled()));
    }
    const track::Monitor& m = t.Tracking();
    add("monitor", "tick", std::to_string(m.Tick()));
    // A wafer's history enters by its length alone, not by the places visited.
    for (const track::Wafer& w : m.Wafers().Wafers())
        add("wafer", w.Id,
            track::PlaceName(w.At) + " " + track::ProcessingName(w.Processing) + " " +
                std::to_string(w.History.size()) + " stays");
    add("events", "count", std::to_string(m.Events().Count()));
    for (const track::Event& ev : m.Events().Kept())
        add("event", std::to_string(ev.Tick), std::string(track::KindName(ev.Kind)) + " " + ev.Message);
    for (const track::Breach& b : m.Breaches()) add("breach", b.rule, b.message);
    add("playback", "paused", std::to_string(playback::Paused(t)));
    add("playback", "speed", std::to_string(t.Playback().SpeedQuarters));
    add("playback", "ticks", std::to_string(t.Playback().Ticks));
    add("playback", "caption", playback::Caption(t));
    add("overlay", "on", std::to_string(t.OverlayOn()));
    // Assigned into the result's own member, for the == that FirstDifference runs last.
    e.state = t.State();
    return e;
}

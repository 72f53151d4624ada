/*
 * Copies what the tool holds at the moment of the call (its controls, scene, lights, playback,
 * wafers, breaches, events and overlay) into a JSON tree, and finds and prints values in that
 * tree. The sections are built by small functions that only read the tool; kSections lists them,
 * and both DumpForm and DumpSection walk that table. FindDumpPath follows a dotted path through
 * the tree to one value, which DumpText writes on one line, while WriteDump writes a tree as
 * indented text. A tree does not follow later changes of the tool, so a fresh look needs a new
 * dump.
 */
#include "script/Dump.h"

#include <charconv>
#include <cmath>

#include "app/Format.h"
#include "app/Playback.h"
#include "gl/Lights.h"
#include "track/Monitor.h"

namespace {

// Kind() decides which static_cast is done, so it has to agree with the object's real class. The
// fields of the kind come first, then the two that every control has.
DumpJson Control(const TControl& c) {
    DumpJson o;
    // There is no default: a kind without a case here would come out with just Enabled and
    // Visible, and no "kind".
    switch (c.Kind()) {
        case ControlKind::TrackBar: {
            const auto& t = static_cast<const TTrackBar&>(c);
            o["kind"] = "TrackBar";
            o["Min"] = t.Min();
            o["Max"] = t.Max();
            o["Position"] = t.Position();
            break;
        }
        case ControlKind::CheckBox:
            o["kind"] = "CheckBox";
            o["Caption"] = c.Caption();
            o["Checked"] = static_cast<const TCheckBox&>(c).Checked();
            break;
        case ControlKind::ComboBox: {
            const auto& b = static_cast<const TComboBox&>(c);
            o["kind"] = "ComboBox";
            o["ItemIndex"] = b.ItemIndex();
            o["Items"] = b.Items();
            break;
        }
        case ControlKind::Label:
            o["kind"] = "Label";
            o["Caption"] = c.Caption();
            break;
        case ControlKind::Edit:
            o["kind"] = "Edit";
            o["Text"] = static_cast<const TEdit&>(c).Text();
            break;
        case ControlKind::Button:
            o["kind"] = "Button";
            o["Caption"] = c.Caption();
            break;
        case ControlKind::Shape:
            o["kind"] = "Shape";
            o["BrushColor"] = static_cast<const TShape&>(c).BrushColor();
            break;
        case ControlKind::GroupBox:
            o["kind"] = "GroupBox";
            o["Caption"] = c.Caption();
            break;
        case ControlKind::Panel:
            o["kind"] = "Panel";
            o["Width"] = c.Width();
            o["Height"] = c.Height();
            break;
        case ControlKind::Form:
            o["kind"] = "Form";
            break;
    }
    o["Enabled"] = c.Enabled();
    o["Visible"] = c.Visible();
    return o;
}

// The form, its components and the timers share one flat object keyed by name, so a path needs no
// parent: controls.<name>.Caption. Names have to differ across all three, since a later entry
// replaces an earlier one of the same name.
DumpJson Controls(const Tool& tool) {
    const TForm& f = tool.Form();
    DumpJson out;
    DumpJson form;
    // Written out here rather than through Control, whose Form case gives neither the caption, the
    // client size nor Active.
    form["kind"] = "Form";
    form["Caption"] = f.Caption();
    form["ClientWidth"] = f.ClientWidth();
    form["ClientHeight"] = f.ClientHeight();
    form["Active"] = f.Active();
    form["Enabled"] = f.Enabled();
    form["Visible"] = f.Visible();
    out[f.Name()] = std::move(form);
    for (const auto& c : f.Components()) {
        if (!c->Name().empty()) out[c->Name()] = Control(*c);  // static captions have no name
    }
    for (const auto& t : tool.Timers()) {
        DumpJson o;
        o["kind"] = "Timer";
        o["Interval"] = t->Interval();
        o["Enabled"] = t->Enabled();
        out[t->Name()] = std::move(o);
    }
    return out;
}

DumpJson Text(const TextParam& t) {
    DumpJson o;
    o["Visible"] = t.Visible;
    o["Width"] = t.Width;
    o["Size"] = t.Size;
    o["Direction"] = t.Direction;
    o["PosX"] = t.PosX;
    o["PosY"] = t.PosY;
    o["PosZ"] = t.PosZ;
    o["Text"] = FromTextRecord(t.Text);  // the record is Latin-1; the dump is UTF-8
    o["DirLock"] = t.DirLock;
    o["Color"] = t.Color;
    o["Alpha"] = t.Alpha;
    return o;
}

DumpJson Teach(const TeachTableT& table) {
    // Made an array from the start because a default DumpJson is null; an empty table then still
    // reads as [] and FindDumpPath still takes it for an array. The other lists here are begun the
    // same way.
    DumpJson robots = DumpJson::array();
    for (const auto& rows : table) {
        DumpJson list = DumpJson::array();
        // Robot and row are told by position alone: state.TeachTable.0.2.R1 is R1 in the third row
        // of the first robot.
        for (const TeachPos& p : rows) {
            DumpJson row;
            row["R1"] = p.R1;
            row["R2"] = p.R2;
            row["T"] = p.T;
            row["Z"] = p.Z;
            row["X"] = p.X;
            list.push_back(std::move(row));
        }
        robots.emplace_back(std::move(list));
    }
    return robots;
}

// The pixels stay out: what a texture slot holds is told by Loaded and its name.
DumpJson Textures(const std::array<TextureImage, 10>& textures) {
    // Empty slots are listed too, so the index in the dump stays the index of the slot.
    DumpJson out = DumpJson::array();
    for (const TextureImage& t : textures) {
        DumpJson o;
        o["Loaded"] = t.Loaded;
        o["TexName"] = t.TexName;
        out.push_back(std::move(o));
    }
    return out;
}

// Field by field, in the order SceneState declares them.
DumpJson State(const SceneState& s) {
    // Nothing is gathered automatically: a field added to SceneState shows up in the dump only
    // once it has a line here. The keys are also the parts of the paths, so renaming one breaks
    // the paths that use it.
    DumpJson o;
    o["ViewWidth"] = s.ViewWidth;
    o["ViewHeight"] = s.ViewHeight;
    o["XAngle"] = s.XAngle;
    o["ZAngle"] = s.ZAngle;
    o["Zoom"] = s.Zoom;
    o["XShift"] = s.XShift;
    o["YShift"] = s.YShift;
    o["ZShift"] = s.ZShift;
    o["Alpha"] = s.Alpha;
    o["Resolution"] = s.Resolution;
    o["Ortho"] = s.Ortho;
    o["MouseDrag"] = s.MouseDrag;
    o["MouseLastX"] = s.MouseLastX;
    o["MouseLastY"] = s.MouseLastY;
    o["LightingOn"] = s.LightingOn;
    o["DrawFloor"] = s.DrawFloor;
    o["DrawFill"] = s.DrawFill;
    o["DrawFrame"] = s.DrawFrame;
    o["SuppressEvents"] = s.SuppressEvents;
    o["AnimRunning"] = s.AnimRunning;
    o["AnimStep"] = s.AnimStep;
    o["AnimTick"] = s.AnimTick;
    o["AnimSlot"] = s.AnimSlot;
    o["BackColor"] = s.BackColor;
    o["FrameColor"] = s.FrameColor;

    o["TextVibrateOffset"] = s.TextVibrateOffset;
    o["TextVibrate"] = s.TextVibrate;
    // The key differs from the member's name, so the string itself is found at
    // state.TextParam.Text.
    o["TextParam"] = Text(s.Text);

    o["RbtR1"] = s.RbtR1;
    o["RbtR2"] = s.RbtR2;
    o["RbtZ"] = s.RbtZ;
    o["RbtX"] = s.RbtX;
    o["RbtT"] = s.RbtT;
    o["RbtSlot"] = s.RbtSlot;
    o["RbtDualArm"] = s.RbtDualArm;
    o["RbtWafer"] = s.RbtWafer;
    o["RbtBodyColor"] = s.RbtBodyColor;
    o["RbtHandColor"] = s.RbtHandColor;
    o["RbtMultiDraw"] = s.RbtMultiDraw;
    o["RbtTestRunning"] = s.RbtTestRunning;
    o["RbtTestPhase"] = s.RbtTestPhase;
    o["RbtTestTick"] = s.RbtTestTick;
    o["RbtTestRotate"] = s.RbtTestRotate;
    o["TeachTable"] = Teach(s.TeachTable);

    o["DrawEFEM"] = s.DrawEFEM;
    o["LpFoup"] = s.LpFoup;
    o["LpDock"] = s.LpDock;
    o["FoupSlots"] = s.FoupSlots;
    o["AlgWafer"] = s.AlgWafer;
    o["AlgAngle"] = s.AlgAngle;
    o["LlChamber"] = s.LlChamber;
    o["LlWafer"] = s.LlWafer;
    o["LlDoorValve"] = s.LlDoorValve;
    o["TmChamber"] = s.TmChamber;
    o["GateValve"] = s.GateValve;
    o["PmDraw"] = s.PmDraw;
    o["PmPin"] = s.PmPin;
    o["PmWafer"] = s.PmWafer;
    o["PmPlasma"] = s.PmPlasma;
    o["FoupColor"] = s.FoupColor;
    o["TmPlateColor"] = s.TmPlateColor;
    o["ChamberColor"] = s.ChamberColor;
    o["WaferColor"] = s.WaferColor;
    o["Textures"] = Textures(s.Textures);
    return o;
}

// Reads the global LightTable and nothing of the tool, which is why its row in kSections ignores
// the argument.
DumpJson Lights() {
    DumpJson out = DumpJson::array();
    for (const LightParam& l : LightTable) {
        DumpJson o;
        o["Enabled"] = l.Enabled;
        o["PosX"] = l.PosX;
        o["PosY"] = l.PosY;
        o["PosZ"] = l.PosZ;
        o["PosW"] = l.PosW;
        o["Ambient"] = l.Ambient;
        o["Diffuse"] = l.Diffuse;
        o["Spot"] = l.Spot;
        o["SpotDirX"] = l.SpotDirX;
        o["SpotDirY"] = l.SpotDirY;
        o["SpotDirZ"] = l.SpotDirZ;
        o["SpotCutoff"] = l.SpotCutoff;
        o["SpotExponent"] = l.SpotExponent;
        o["Color"] = l.Color;
        out.push_back(std::move(o));
    }
    return out;
}

// The playback controls around the specified run: whether it is held, its speed, the
// step under way (counted from 1) with its status line, and the ticks since it started.
DumpJson Playback(const Tool& f) {
    DumpJson o;
    o["paused"] = playback::Paused(f);
    // The speed is kept as a whole number of quarters: 6 gives 1.5 and 1 gives 0.25. Dividing by
    // 4.0 rather than 4 keeps the fraction.
    o["speed"] = static_cast<float>(f.Playback().SpeedQuarters / 4.0);
    o["step"] = playback::StepNumber(f);
    o["ticks"] = f.Playback().Ticks;
    o["caption"] = playback::Caption(f);
    return o;
}

// Wafers by ID, each with the places it stayed in: "in" and "out" are animation ticks,
// "out" absent while it is still there; a removed wafer's location is "removed".
DumpJson Wafers(const track::Monitor& m) {
    const track::Tracker& t = m.Wafers();
    DumpJson o;
    o["inTool"] = t.InTool();
    o["processed"] = t.Processed();
    o["completed"] = t.Completed();
    o["throughput"] = static_cast<float>(m.Throughput());
    // An object even with no wafers, so that byId reads as {} and not as null, and a path to an
    // unknown wafer is told that the member is missing.
    DumpJson byId = DumpJson::object();
    for (const track::Wafer& w : t.Wafers()) {
        DumpJson one;
        one["location"] = w.At == track::kNowhere ? std::string("removed") : track::PlaceName(w.At);
        one["origin"] = track::PlaceName(w.Origin);
        one["transport"] = track::TransportName(w.Transport);
        one["processing"] = track::ProcessingName(w.Processing);
        DumpJson history = DumpJson::array();
        for (const track::Stay& stay : w.History) {
            DumpJson h;
            h["at"] = track::PlaceName(stay.At);
            h["in"] = stay.Entered;
            if (stay.Left >= 0) h["out"] = stay.Left;
            // A negative Left means the wafer has not left yet. A stay with Entered 120 and Left
            // -1 gives only "in": 120; with Left 180 it gains "out": 180. Zero counts as a real
            // tick.
            history.push_back(std::move(h));
        }
        one["history"] = std::move(history);
        byId[w.Id] = std::move(one);
    }
    o["byId"] = std::move(byId);
    return o;
}

// Every breach the monitor holds is listed, with no cap as in Events, so "count" is also the
// length of "broken".
DumpJson Interlocks(const track::Monitor& m) {
    DumpJson o;
    o["count"] = static_cast<int>(m.Breaches().size());
    DumpJson broken = DumpJson::array();
    for (const track::Breach& b : m.Breaches()) {
        DumpJson one;
        one["rule"] = b.rule;
        one["where"] = b.where;
        one["message"] = b.message;
        one["outline"] = MarkName(b.mark);
        broken.push_back(std::move(one));
    }
    o["broken"] = std::move(broken);
    return o;
}

DumpJson Events(const track::Monitor& m) {
    const track::EventLog& log = m.Events();
    DumpJson o;
    // The log's own count, not the length of "last", which holds at most kDumpEvents entries.
    o["count"] = log.Count();
    o["tick"] = m.Tick();
    DumpJson last = DumpJson::array();
    const auto& kept = log.Kept();
    // Start of the tail of the kept events: were kDumpEvents 50, 120 kept events would start at 70
    // and 30 at 0. The sizes are unsigned, so without the comparison a short log would wrap to a
    // huge start and list nothing.
    const std::size_t from = kept.size() > kDumpEvents ? kept.size() - kDumpEvents : 0;
    for (std::size_t i = from; i < kept.size(); ++i) {
        const track::Event& e = kept[i];
        DumpJson one;
        one["tick"] = e.Tick;
        one["event"] = track::KindName(e.Kind);
        one["wafer"] = e.Wafer;
        one["from"] = track::PlaceName(e.From);
        one["to"] = track::PlaceName(e.To);
        one["where"] = e.Where;
        one["rule"] = e.Rule;
        one["message"] = e.Message;
        last.push_back(std::move(one));
    }
    o["last"] = std::move(last);
    return o;
}

// The outlines are listed without a look at "on". They go by the same MarkName as "outline" in the
// interlocks section, so the two can be matched.
DumpJson OverlayState(const Tool& f) {
    DumpJson o;
    o["on"] = f.OverlayOn();
    DumpJson outlines = DumpJson::array();
    for (Mark m : f.FrameOverlay().Outlines) outlines.emplace_back(MarkName(m));
    o["outlines"] = std::move(outlines);
    return o;
}

// The sections in the order the dump holds them.
struct Section {
    // Both the key in the dump and the name DumpSection looks for; it must be unique and hold no
    // dot, or a path could not reach the section.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; whatever a section
    // needs has to come through the tool.
    DumpJson (*build)(const Tool&);
};
const Section kSections[] = {
    {"frames", [](const Tool& f) { return DumpJson(f.FramesDrawn()); }},
    {"presented", [](const Tool& f) { return DumpJson(f.FramesPresented()); }},
    {"controls", Controls},
    {"state", [](const Tool& f) { return State(f.State()); }},
    {"lights", [](const Tool&) { return Lights(); }},
    {"playback", Playback},
    {"wafers", [](const Tool& f) { return Wafers(f.Tracking()); }},
    {"interlocks", [](const Tool& f) { return Interlocks(f.Tracking()); }},
    {"events", [](const Tool& f) { return Events(f.Tracking()); }},
    {"overlay", OverlayState},
};

}  // namespace

DumpJson DumpForm(const Tool& form) {
    DumpJson root;
    for (const Section& s : kSections) root[s.name] = s.build(form);
    return root;
}

// Builds one section alone, sparing the work of the others, but keeps it under its name:
// playback.speed leads to the same value here as in the full dump. An unknown name gives the full
// dump, so a path that starts with it fails in FindDumpPath with "the dump has no ...".
DumpJson DumpSection(const Tool& form, std::string_view name) {
    for (const Section& s : kSections) {
        // The inner braces make one name and value pair; without them object() would get two loose
        // elements and throw.
        if (name == s.name) return DumpJson::object({{s.name, s.build(form)}});
    }
    return DumpForm(form);
}

std::string WriteDump(const DumpJson& dump) {
    return dump.dump(2, ' ', false, DumpJson::error_handler_t::replace) + "\n";
}

// A float standing alone gets the shortest digits that read back as the same float, so 1.0 gives 1
// where the JSON writer gives 1.0. Everything else goes through that writer: strings keep their
// quotes, objects and arrays stay on one line, and NaN or infinity becomes null.
std::string DumpText(const DumpJson& value) {
    if (value.is_number_float() && std::isfinite(value.get<float>())) {
        // The shortest form of a float takes about 15 characters, such as -1.17549435e-38, so
        // to_chars cannot run out of room and its error code is not looked at.
        char buf[32];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, value.get<float>()).ptr);
    }
    return value.dump(-1, ' ', false, DumpJson::error_handler_t::replace);
}

// Goes one part deeper per pass and returns a pointer into root, not a copy, so root must outlive
// it. On failure it returns null and sets error; on success error is left as it was. An empty
// path, a doubled dot and a dot at the end all fail as an empty part.
const DumpJson* FindDumpPath(const DumpJson& root, std::string_view path, std::string& error) {
    const DumpJson* at = &root;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t dot = path.find('.', begin);
        const std::string_view part = path.substr(begin, dot == std::string_view::npos ? path.npos : dot - begin);
        // The path walked so far, for the messages. In lights.0.Color the passes see "lights" with
        // where empty, "0" with where "lights", and "Color" with where "lights.0". The test on
        // begin matters in the first pass, where begin - 1 would wrap and take in the whole path.
        const std::string_view where = path.substr(0, begin ? begin - 1 : 0);
        const std::string owner = where.empty() ? std::string("the dump") : "'" + std::string(where) + "'";
        if (part.empty()) {
            error = "empty part in the path '" + std::string(path) + "'";
            return nullptr;
        }
        if (at->is_object()) {
            const auto member = at->find(std::string(part));
            if (member == at->end()) {
                error = owner + " has no '" + std::string(part) + "'";
                return nullptr;
            }
            at = &*member;
        } else if (at->is_array()) {
            std::size_t index = 0;
            const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
            const bool digits = part.find_first_not_of("0123456789") == std::string_view::npos;
            // The whole part has to be a number: "2x" and "-1" fail, and so does one too large for
            // size_t, through ec. Leading zeros pass, so "02" is element 2.
            if (!digits || ec != std::errc() || end != part.data() + part.size()) {
                error = owner + " is an array; '" + std::string(part) + "' is no index";
                return nullptr;
            }
            // Has to come before the access below, as operator[] on a const array does not check
            // its range. With 2 elements, 0 and 1 pass and 2 is refused.
            if (index >= at->size()) {
                error = owner + " has " + std::to_string(at->size()) + " elements; there is no " + std::string(part);
                return nullptr;
            }
            at = &(*at)[index];
        } else {
            error = owner + " is a single value; it has no '" + std::string(part) + "'";
            return nullptr;
        }
        // The last part may name a whole object or array as well as a single value: "playback"
        // alone returns the section.
        if (dot == std::string_view::npos) return at;
        begin = dot + 1;
    }
}

#include "script/Dump.h"

#include "app/Format.h"
#include "app/Playback.h"
#include "gl/Lights.h"
#include "track/Monitor.h"

namespace {

template <class T, std::size_t N>
Json List(const std::array<T, N>& a) {
    Json::Array out;
    for (const T& v : a) out.emplace_back(v);
    return out;
}

template <class T, std::size_t N, std::size_t M>
Json List(const std::array<std::array<T, M>, N>& a) {
    Json::Array out;
    for (const auto& row : a) out.push_back(List(row));
    return out;
}

Json Strings(const std::vector<std::string>& items) {
    Json::Array out;
    for (const std::string& s : items) out.emplace_back(s);
    return out;
}

Json Control(const TControl& c) {
    Json o;
    switch (c.Kind()) {
        case ControlKind::TrackBar: {
            const auto& t = static_cast<const TTrackBar&>(c);
            o.Add("kind", "TrackBar");
            o.Add("Min", t.Min());
            o.Add("Max", t.Max());
            o.Add("Position", t.Position());
            break;
        }
        case ControlKind::CheckBox:
            o.Add("kind", "CheckBox");
            o.Add("Caption", c.Caption());
            o.Add("Checked", static_cast<const TCheckBox&>(c).Checked());
            break;
        case ControlKind::ComboBox: {
            const auto& b = static_cast<const TComboBox&>(c);
            o.Add("kind", "ComboBox");
            o.Add("ItemIndex", b.ItemIndex());
            o.Add("Items", Strings(b.Items()));
            break;
        }
        case ControlKind::Label:
            o.Add("kind", "Label");
            o.Add("Caption", c.Caption());
            break;
        case ControlKind::Edit:
            o.Add("kind", "Edit");
            o.Add("Text", static_cast<const TEdit&>(c).Text());
            break;
        case ControlKind::Button:
            o.Add("kind", "Button");
            o.Add("Caption", c.Caption());
            break;
        case ControlKind::Shape:
            o.Add("kind", "Shape");
            o.Add("BrushColor", static_cast<const TShape&>(c).BrushColor());
            break;
        case ControlKind::GroupBox:
            o.Add("kind", "GroupBox");
            o.Add("Caption", c.Caption());
            break;
        case ControlKind::Panel:
            o.Add("kind", "Panel");
            o.Add("Width", c.Width());
            o.Add("Height", c.Height());
            break;
        case ControlKind::Form:
            o.Add("kind", "Form");
            break;
    }
    o.Add("Enabled", c.Enabled());
    o.Add("Visible", c.Visible());
    return o;
}

Json Controls(const Tool& tool) {
    const TForm& f = tool.Form();
    Json out;
    Json form;
    form.Add("kind", "Form");
    form.Add("Caption", f.Caption());
    form.Add("ClientWidth", f.ClientWidth());
    form.Add("ClientHeight", f.ClientHeight());
    form.Add("Active", f.Active());
    form.Add("Enabled", f.Enabled());
    form.Add("Visible", f.Visible());
    out.Add(f.Name(), std::move(form));
    for (const auto& c : f.Components()) {
        if (!c->Name().empty()) out.Add(c->Name(), Control(*c));  // static captions have no name
    }
    for (const auto& t : tool.Timers()) {
        Json o;
        o.Add("kind", "Timer");
        o.Add("Interval", t->Interval());
        o.Add("Enabled", t->Enabled());
        out.Add(t->Name(), std::move(o));
    }
    return out;
}

Json Text(const TextParam& t) {
    Json o;
    o.Add("Visible", t.Visible);
    o.Add("Width", t.Width);
    o.Add("Size", t.Size);
    o.Add("Direction", t.Direction);
    o.Add("PosX", t.PosX);
    o.Add("PosY", t.PosY);
    o.Add("PosZ", t.PosZ);
    o.Add("Text", FromTextRecord(t.Text));  // the record is Latin-1; the dump is UTF-8
    o.Add("DirLock", t.DirLock);
    o.Add("Color", t.Color);
    o.Add("Alpha", t.Alpha);
    return o;
}

Json Teach(const TeachTableT& table) {
    Json::Array robots;
    for (const auto& rows : table) {
        Json::Array list;
        for (const TeachPos& p : rows) {
            Json row;
            row.Add("R1", p.R1);
            row.Add("R2", p.R2);
            row.Add("T", p.T);
            row.Add("Z", p.Z);
            row.Add("X", p.X);
            list.push_back(std::move(row));
        }
        robots.emplace_back(std::move(list));
    }
    return robots;
}

// The pixels stay out: what a texture slot holds is told by Loaded and its name.
Json Textures(const std::array<TextureImage, 10>& textures) {
    Json::Array out;
    for (const TextureImage& t : textures) {
        Json o;
        o.Add("Loaded", t.Loaded);
        o.Add("TexName", t.TexName);
        out.push_back(std::move(o));
    }
    return out;
}

// Field by field, in the order SceneState declares them.
Json State(const SceneState& s) {
    Json o;
    o.Add("ViewWidth", s.ViewWidth);
    o.Add("ViewHeight", s.ViewHeight);
    o.Add("XAngle", s.XAngle);
    o.Add("ZAngle", s.ZAngle);
    o.Add("Zoom", s.Zoom);
    o.Add("XShift", s.XShift);
    o.Add("YShift", s.YShift);
    o.Add("ZShift", s.ZShift);
    o.Add("Alpha", s.Alpha);
    o.Add("Resolution", s.Resolution);
    o.Add("Ortho", s.Ortho);
    o.Add("MouseDrag", List(s.MouseDrag));
    o.Add("MouseLastX", s.MouseLastX);
    o.Add("MouseLastY", s.MouseLastY);
    o.Add("LightingOn", s.LightingOn);
    o.Add("DrawFloor", s.DrawFloor);
    o.Add("DrawFill", s.DrawFill);
    o.Add("DrawFrame", s.DrawFrame);
    o.Add("SuppressEvents", s.SuppressEvents);
    o.Add("AnimRunning", s.AnimRunning);
    o.Add("AnimStep", s.AnimStep);
    o.Add("AnimTick", s.AnimTick);
    o.Add("AnimSlot", s.AnimSlot);
    o.Add("BackColor", s.BackColor);
    o.Add("FrameColor", s.FrameColor);

    o.Add("TextVibrateOffset", s.TextVibrateOffset);
    o.Add("TextVibrate", s.TextVibrate);
    o.Add("TextParam", Text(s.Text));

    o.Add("RbtR1", List(s.RbtR1));
    o.Add("RbtR2", List(s.RbtR2));
    o.Add("RbtZ", List(s.RbtZ));
    o.Add("RbtX", List(s.RbtX));
    o.Add("RbtT", List(s.RbtT));
    o.Add("RbtSlot", List(s.RbtSlot));
    o.Add("RbtDualArm", List(s.RbtDualArm));
    o.Add("RbtWafer", List(s.RbtWafer));
    o.Add("RbtBodyColor", List(s.RbtBodyColor));
    o.Add("RbtHandColor", List(s.RbtHandColor));
    o.Add("RbtMultiDraw", s.RbtMultiDraw);
    o.Add("RbtTestRunning", s.RbtTestRunning);
    o.Add("RbtTestPhase", s.RbtTestPhase);
    o.Add("RbtTestTick", s.RbtTestTick);
    o.Add("RbtTestRotate", s.RbtTestRotate);
    o.Add("TeachTable", Teach(s.TeachTable));

    o.Add("DrawEFEM", s.DrawEFEM);
    o.Add("LpFoup", List(s.LpFoup));
    o.Add("LpDock", List(s.LpDock));
    o.Add("FoupSlots", List(s.FoupSlots));
    o.Add("AlgWafer", s.AlgWafer);
    o.Add("AlgAngle", s.AlgAngle);
    o.Add("LlChamber", s.LlChamber);
    o.Add("LlWafer", List(s.LlWafer));
    o.Add("LlDoorValve", s.LlDoorValve);
    o.Add("TmChamber", s.TmChamber);
    o.Add("GateValve", List(s.GateValve));
    o.Add("PmDraw", List(s.PmDraw));
    o.Add("PmPin", List(s.PmPin));
    o.Add("PmWafer", List(s.PmWafer));
    o.Add("PmPlasma", List(s.PmPlasma));
    o.Add("FoupColor", s.FoupColor);
    o.Add("TmPlateColor", s.TmPlateColor);
    o.Add("ChamberColor", s.ChamberColor);
    o.Add("WaferColor", s.WaferColor);
    o.Add("Textures", Textures(s.Textures));
    return o;
}

Json Lights() {
    Json::Array out;
    for (const LightParam& l : LightTable) {
        Json o;
        o.Add("Enabled", l.Enabled);
        o.Add("PosX", l.PosX);
        o.Add("PosY", l.PosY);
        o.Add("PosZ", l.PosZ);
        o.Add("PosW", l.PosW);
        o.Add("Ambient", l.Ambient);
        o.Add("Diffuse", l.Diffuse);
        o.Add("Spot", l.Spot);
        o.Add("SpotDirX", l.SpotDirX);
        o.Add("SpotDirY", l.SpotDirY);
        o.Add("SpotDirZ", l.SpotDirZ);
        o.Add("SpotCutoff", l.SpotCutoff);
        o.Add("SpotExponent", l.SpotExponent);
        o.Add("Color", l.Color);
        out.push_back(std::move(o));
    }
    return out;
}

// The playback controls around the specified run: whether it is held, its speed, the
// step under way (counted from 1) with its status line, and the ticks since it started.
Json Playback(const Tool& f) {
    Json o;
    o.Add("paused", playback::Paused(f));
    o.Add("speed", static_cast<float>(f.Playback().SpeedQuarters / 4.0));
    o.Add("step", playback::StepNumber(f));
    o.Add("ticks", f.Playback().Ticks);
    o.Add("caption", playback::Caption(f));
    return o;
}

// Wafers by ID, each with the places it stayed in: "in" and "out" are animation ticks,
// "out" absent while it is still there; a removed wafer's location is "removed".
Json Wafers(const track::Monitor& m) {
    const track::Tracker& t = m.Wafers();
    Json o;
    o.Add("inTool", t.InTool());
    o.Add("processed", t.Processed());
    o.Add("completed", t.Completed());
    o.Add("throughput", static_cast<float>(m.Throughput()));
    Json byId{Json::Object{}};
    for (const track::Wafer& w : t.Wafers()) {
        Json one;
        one.Add("location", w.At == track::kNowhere ? std::string("removed") : track::PlaceName(w.At));
        one.Add("origin", track::PlaceName(w.Origin));
        one.Add("transport", track::TransportName(w.Transport));
        one.Add("processing", track::ProcessingName(w.Processing));
        Json::Array history;
        for (const track::Stay& stay : w.History) {
            Json h;
            h.Add("at", track::PlaceName(stay.At));
            h.Add("in", stay.Entered);
            if (stay.Left >= 0) h.Add("out", stay.Left);
            history.push_back(std::move(h));
        }
        one.Add("history", std::move(history));
        byId.Add(w.Id, std::move(one));
    }
    o.Add("byId", std::move(byId));
    return o;
}

Json Interlocks(const track::Monitor& m) {
    Json o;
    o.Add("count", static_cast<int>(m.Breaches().size()));
    Json::Array broken;
    for (const track::Breach& b : m.Breaches()) {
        Json one;
        one.Add("rule", b.rule);
        one.Add("where", b.where);
        one.Add("message", b.message);
        one.Add("outline", MarkName(b.mark));
        broken.push_back(std::move(one));
    }
    o.Add("broken", std::move(broken));
    return o;
}

Json Events(const track::Monitor& m) {
    const track::EventLog& log = m.Events();
    Json o;
    o.Add("count", log.Count());
    o.Add("tick", m.Tick());
    Json::Array last;
    const auto& kept = log.Kept();
    const std::size_t from = kept.size() > kDumpEvents ? kept.size() - kDumpEvents : 0;
    for (std::size_t i = from; i < kept.size(); ++i) {
        const track::Event& e = kept[i];
        Json one;
        one.Add("tick", e.Tick);
        one.Add("event", track::KindName(e.Kind));
        one.Add("wafer", e.Wafer);
        one.Add("from", track::PlaceName(e.From));
        one.Add("to", track::PlaceName(e.To));
        one.Add("where", e.Where);
        one.Add("rule", e.Rule);
        one.Add("message", e.Message);
        last.push_back(std::move(one));
    }
    o.Add("last", std::move(last));
    return o;
}

Json OverlayState(const Tool& f) {
    Json o;
    o.Add("on", f.OverlayOn());
    Json::Array outlines;
    for (Mark m : f.FrameOverlay().Outlines) outlines.emplace_back(MarkName(m));
    o.Add("outlines", std::move(outlines));
    return o;
}

}  // namespace

Json DumpForm(const Tool& form) {
    Json root;
    root.Add("frames", form.FramesDrawn());
    root.Add("presented", form.FramesPresented());
    root.Add("controls", Controls(form));
    root.Add("state", State(form.State()));
    root.Add("lights", Lights());
    root.Add("playback", Playback(form));
    root.Add("wafers", Wafers(form.Tracking()));
    root.Add("interlocks", Interlocks(form.Tracking()));
    root.Add("events", Events(form.Tracking()));
    root.Add("overlay", OverlayState(form));
    return root;
}

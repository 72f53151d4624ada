// Module drawings run inside a feedback capture, each drawn from a scene-state record
// of the test's own: no window, no controls. The record starts as the window's start
// state with both user lights off, so feedback colours are the plain colours drawn;
// a test changes the fields it is about.
#pragma once

#include <algorithm>

#include "scene/ModuleShape.h"
#include "scene/Modules.h"
#include "scene/SceneState.h"
#include "tests/gl/Feedback.h"

// The fields the module drawings read, as the window starts with the lights off.
inline SceneState StartState() {
    SceneState s;
    s.Resolution = 30;
    s.DrawFill = true;
    s.DrawFloor = true;
    s.Alpha = 1.0f;  // no light in use: opaque
    s.FrameColor = 0x2D2D2D;
    s.ChamberColor = 0xC0C0C0;
    s.WaferColor = 0x808080;
    s.FoupColor = 0x0080FF;
    s.TmPlateColor = 0x000000;
    s.RbtR1 = {-0.2f, -0.2f};
    s.RbtBodyColor = {0xE1E1E1, 0xE1E1E1};
    s.RbtHandColor = {0xE1FFFF, 0xE1FFFF};
    s.DrawEFEM = true;
    s.LpFoup = {true, false};
    for (auto& foup : s.FoupSlots) foup.fill(true);
    s.LlChamber = true;
    s.LlDoorValve = kValveClose;
    s.TmChamber = true;
    s.GateValve = {kValveClose, kValveClose, kValveClose, kValveClose};
    s.PmDraw = {true, true};
    s.PmPin = {kPinDown, kPinDown};
    return s;
}

struct SceneFixture : GlFixture {
    SceneState state = StartState();

    // A record as the module drawings start theirs.
    ShapeParam Preset() const { return ModuleShape(state); }
};

// The vertices of one colour (0x00BBGGRR) among the captured primitives of one kind.
inline std::vector<FbVertex> OfColour(const std::vector<FbPrimitive>& ps, FbPrimitive::Kind kind, TColor c) {
    const Vec3f want = ColorToVec3(c);
    std::vector<FbVertex> out;
    for (const auto& p : ps) {
        if (p.kind != kind) continue;
        for (const auto& v : p.v)
            if (std::fabs(v.r - want.r) < 1e-3f && std::fabs(v.g - want.g) < 1e-3f && std::fabs(v.b - want.b) < 1e-3f)
                out.push_back(v);
    }
    return out;
}

struct Extent {  // scene axes
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minH = 1e9f, maxH = -1e9f;
    bool Empty() const { return minX > maxX; }
};

inline Extent ExtentOf(const std::vector<FbVertex>& vs) {
    Extent e;
    for (const auto& v : vs) {
        e.minX = std::min(e.minX, v.x);
        e.maxX = std::max(e.maxX, v.x);
        e.minY = std::min(e.minY, v.z);
        e.maxY = std::max(e.maxY, v.z);
        e.minH = std::min(e.minH, v.y);
        e.maxH = std::max(e.maxH, v.y);
    }
    return e;
}

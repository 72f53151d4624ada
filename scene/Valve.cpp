// The slit valve every module of the tool shares, door valve and gate valves alike: a
// frame round an opening, a gate plate that slides down out of it, and a housing under
// the frame that takes the plate.
#include "scene/Valve.h"

#include <GL/gl.h>

#include <iterator>

#include "gl/Emit.h"

namespace {

constexpr TColor kValveFrameColour = 0x000000;  // black frame and housing
constexpr TColor kValvePlateColour = 0xC0C0C0;  // silver gate plate

// Keeps faces that would coincide apart: the valve's against the module walls it
// stands between, the side bars' against the top and bottom bars.
constexpr float kFaceGap = 0.0001f;
constexpr float kPlateDepthShare = 0.2f;   // the plate is a fifth of the frame's depth

// How far the plate hangs below its closed place, as a share of the opening's height,
// by state: "Open" clears the opening, "Close" fills it, "Moving" is half way.
constexpr float kPlateDrop[] = {
    1.0f,  // 0 "Open"
    0.0f,  // 1 "Close"
    0.5f,  // 2 "Moving"
};

// Any state outside the combo's items draws like "Close".
float PlateDrop(int state) {
    if (state < 0 || state >= static_cast<int>(std::size(kPlateDrop))) return 0.0f;
    return kPlateDrop[state];
}

}  // namespace

ShapeParam ValveRecord(ShapeParam s, LayoutPoint at, float rotZ, int state) {
    s.SizeX = kValveWidth;
    s.SizeY = kValveDepth;
    s.SizeZ = kValveHeight;
    s.PosZ = kValveCentreZ;
    s.FloatParam[0] = kValveBar;
    s.FillColor = kValveFrameColour;
    s.Colors[0] = kValvePlateColour;
    s.PosX = at.x;
    s.PosY = at.y;
    s.RotZ = rotZ;
    s.IntParam[0] = state;
    return s;
}

void DrawValve(ShapeParam v) {
    // Bars too wide to leave an opening are cut to a third of the frame's width, then of its height.
    float w = v.FloatParam[0];
    if (2 * w > v.SizeX) w = v.SizeX / 3;
    if (2 * w > v.SizeZ) w = v.SizeZ / 3;
    const float iw = v.SizeX - 2 * w;  // opening
    const float ih = v.SizeZ - 2 * w;
    const float d = v.SizeY - kFaceGap;
    const float z = v.PosZ;

    glPushMatrix();
    SceneTranslate(v.PosX, v.PosY, 0);
    TurnZ(v);
    // Every part below is placed locally: x across the passage, y along it.
    ShapeParam p = v;
    p.PosY = 0;
    p.RotZ = 0;
    p.SizeY = d;

    // The bars get no outlines of their own: the planes that follow outline the frame
    // as one piece, outer faces and opening.
    struct Bar {
        float x, posZ, sizeX, sizeZ;
    };
    const Bar bars[] = {
        {0, z + ih / 2 + w / 2, v.SizeX, w},           // top
        {0, z - ih / 2 - w / 2, v.SizeX, w},           // bottom
        {-iw / 2 - w / 2, z, w, ih - kFaceGap},  // left
        {iw / 2 + w / 2, z, w, ih - kFaceGap},   // right
    };
    p.Frame = false;
    for (const Bar& b : bars) {
        p.PosX = b.x;
        p.PosZ = b.posZ;
        p.SizeX = b.sizeX;
        p.SizeZ = b.sizeZ;
        DrawBox(p);
    }

    struct Outline {
        int direction;
        float x, posZ, sizeX, sizeZ;
    };
    const Outline outlines[] = {
        {0, 0, z + v.SizeZ / 2, v.SizeX, 0},  // outer top
        {1, 0, z - v.SizeZ / 2, v.SizeX, 0},  // outer bottom
        {4, -v.SizeX / 2, z, 0, v.SizeZ},     // outer -x
        {5, v.SizeX / 2, z, 0, v.SizeZ},      // outer +x
        {0, 0, z + ih / 2, iw, 0},            // opening top
        {1, 0, z - ih / 2, iw, 0},            // opening bottom
        {4, -iw / 2, z, 0, ih},               // opening -x
        {5, iw / 2, z, 0, ih},                // opening +x
    };
    p.Fill = false;
    p.Frame = v.Frame;
    for (const Outline& o : outlines) {
        p.Direction = o.direction;
        p.PosX = o.x;
        p.PosZ = o.posZ;
        p.SizeX = o.sizeX;
        p.SizeZ = o.sizeZ;
        DrawPlane(p);
    }
    p.Direction = v.Direction;
    p.Fill = v.Fill;
    p.PosX = 0;

    // Closed, the plate's top is the opening's top and its lower part hangs into the housing.
    p.FillColor = v.Colors[0];
    p.SizeX = iw;
    p.SizeY = kPlateDepthShare * d;
    p.SizeZ = v.SizeZ;
    p.PosZ = z + ih / 2 - v.SizeZ / 2 - PlateDrop(v.IntParam[0]) * ih;
    DrawBox(p);

    // The housing's top meets the frame's bottom, so the plate disappears into it.
    p.FillColor = v.FillColor;
    p.SizeX = iw + w;
    p.SizeY = d - w / 2;
    p.SizeZ = 2 * v.SizeZ;
    p.PosZ = z - v.SizeZ / 2 - v.SizeZ;
    DrawBox(p);

    glPopMatrix();
}

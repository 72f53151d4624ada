// A FOUP: a 25-slot wafer pod with a half-transparent shell, grips on its sides and a
// door that is open while it is docked.
#include "scene/Foup.h"

#include "gl/Curved.h"
#include "scene/Layout.h"
#include "scene/SceneState.h"

namespace {

constexpr float kWall = 0.005f;  // wall thickness
constexpr float kShellAlpha = 0.5f;

// One wall of the FOUP shell: centre offset and size as multiples of the FOUP's own
// sizes plus multiples of the wall thickness (sx = SizeX, t = wall).
struct Wall {
    float dxSize, dxWall;    // centre x = PosX + dxSize * SizeX + dxWall * t
    float dySize, dyWall;    // centre y likewise
    float dzSize, dzWall;    // centre height = PosZ + dzSize * SizeZ + dzWall * t
    bool sxFull, syFull, szFull;  // a full size, or the wall thickness
    bool door;               // drawn only while undocked
};

constexpr Wall kShell[6] = {
    /* top    */ {0, 0, 0, 0, +0.5f, -0.5f, true, true, false, false},
    /* bottom */ {0, 0, 0, 0, -0.5f, +0.5f, true, true, false, false},
    /* left   */ {-0.5f, +0.5f, 0, 0, 0, 0, false, true, true, false},
    /* right  */ {+0.5f, -0.5f, 0, 0, 0, 0, false, true, true, false},
    /* back   */ {0, 0, +0.5f, -0.5f, 0, 0, true, false, true, false},
    /* door   */ {0, 0, -0.5f, +0.5f, 0, 0, true, false, true, true},  // faces the EFEM
};

// The U-shaped grip on the -x side; the +x side is its mirror image.
constexpr PipePoint kGrip[4] = {{-0.005f, -0.03f, 0}, {-0.025f, -0.03f, 0}, {-0.025f, 0.03f, 0}, {-0.005f, 0.03f, 0}};

}  // namespace

void DrawFoup(ShapeParam s, const TextureImage& waferTexture) {
    const float posX = s.PosX, posY = s.PosY, posZ = s.PosZ;
    const float sizeX = s.SizeX, sizeY = s.SizeY, sizeZ = s.SizeZ;
    const float bottom = posZ - sizeZ / 2, top = posZ + sizeZ / 2;

    // Wafers first, so they show through the half-transparent shell.
    const float pitch = (sizeZ - 4 * kWall) / 24;  // 25 slots, 0.01 clear of bottom and top
    ShapeParam w = s;
    w.Radius = kWaferRadius;
    w.SizeZ = kWaferThickness;
    w.FillColor = s.Colors[1];
    w.Texture = &waferTexture;
    for (int slot = 0; slot < kFoupSlotCount; ++slot) {
        if (!(s.IntParam[1] & (1 << slot))) continue;
        w.PosZ = bottom + 2 * kWall + slot * pitch;
        DrawDisc(w);
    }

    // Grips, block and flange: opaque grey.
    ShapeParam g = s;
    g.Alpha = 1.0f;
    g.FillColor = s.Colors[0];
    g.SizeX = sizeX / 4;
    g.SizeY = sizeY / 4;
    g.SizeZ = 0.01f;
    g.PosZ = top + 0.005f;
    DrawBox(g);  // top block
    g.SizeX = sizeX / 2;
    g.SizeY = sizeY / 2;
    g.SizeZ = 0.005f;
    g.PosZ = top + 0.0125f;
    DrawBox(g);  // top flange
    g.Radius = 0.04f;
    g.SizeZ = 0.005f;
    g.PosZ = posZ;
    for (int side : {-1, +1}) {  // side discs grow outward from each side wall
        g.PosX = posX + side * sizeX / 2;
        g.RotY = side * -90.0f;
        DrawCylinder(g);
    }
    g.RotY = 0;
    g.Radius = 0.005f;
    g.RotX = 30;  // the grips lean 30 degrees about x
    for (int side : {-1, +1}) {
        PipePoint grip[4];
        for (int k = 0; k < 4; ++k) grip[k] = {-side * kGrip[k].x, kGrip[k].y, kGrip[k].z};
        g.PosX = posX + side * sizeX / 2;
        DrawPipe(grip, 4, g);
    }

    // The shell: half transparent; outlined only when drawn as outlines alone.
    ShapeParam sh = s;
    sh.Alpha = kShellAlpha;
    sh.Frame = !s.Fill && s.Frame;
    for (const Wall& wall : kShell) {
        if (wall.door && s.IntParam[0] == 1) continue;  // docked: open toward the robot
        sh.PosX = posX + wall.dxSize * sizeX + wall.dxWall * kWall;
        sh.PosY = posY + wall.dySize * sizeY + wall.dyWall * kWall;
        sh.PosZ = posZ + wall.dzSize * sizeZ + wall.dzWall * kWall;
        sh.SizeX = wall.sxFull ? sizeX : kWall;
        sh.SizeY = wall.syFull ? sizeY : kWall;
        sh.SizeZ = wall.szFull ? sizeZ : kWall;
        DrawBox(sh);
    }
}

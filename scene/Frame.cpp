// The frame pipeline: camera, view, lights, floor, text and the modules in their order.
#include "scene/Frame.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "gl/Carried.h"
#include "gl/Lights.h"
#include "gl/Text.h"
#include "scene/ModuleShape.h"
#include "scene/Modules.h"

namespace {

// The floor: 31 x 31 tiles of 0.5, centred on the origin, near white and light blue.
constexpr int kFloorTiles = 31;
constexpr float kFloorTile = 0.5f;
constexpr TColor kFloorEven = 0xF8F8F8;  // the tile at the origin
constexpr TColor kFloorOdd = 0xFFC0C0;   // red and green 192, blue 255

// Each tile is a draw of its own under a matrix of its own, and most of the floor lies
// outside the view: a tile wholly outside is not sent, since OpenGL would clip it away.
// When the last tile is one of them, the colour and normal it would have left are.
void DrawFloor(const SceneState& s) {
    ShapeParam tile = ModuleShape(s);
    tile.SizeX = tile.SizeY = kFloorTile;
    tile.Frame = false;  // the floor never has outlines
    const ClipMatrix view = CurrentClipMatrix();
    bool skipped = false;
    for (int i = 0; i < kFloorTiles; ++i) {
        for (int j = 0; j < kFloorTiles; ++j) {
            tile.FillColor = (i + j) % 2 ? kFloorOdd : kFloorEven;
            tile.PosX = (i - kFloorTiles / 2) * kFloorTile;
            tile.PosY = (j - kFloorTiles / 2) * kFloorTile;
            skipped = PlaneOutside(view, tile);
            if (!skipped) DrawPlane(tile);
        }
    }
    if (skipped) SkipPlane(tile);
}

bool TextShown(const SceneState& s, bool locked) {
    return s.Text.DirLock == locked && s.Text.Visible && !s.Text.Text.empty();
}

}  // namespace

namespace {

void LookFromCamera(const SceneState& s) {
    glLoadIdentity();
    gluLookAt(0, 0, 3, 0, 0, 0, 0, 1, 0);
    if (s.Ortho) {
        glScalef(s.Zoom, s.Zoom, s.Zoom);
    } else {
        glTranslatef(0, 0, s.Zoom);
    }
}

void TurnToScene(const SceneState& s) {
    glRotated(s.XAngle, 1, 0, 0);
    glRotated(s.ZAngle, 0, 1, 0);
    glTranslatef(s.XShift, s.ZShift, s.YShift);  // scene x, height, scene y
}

}  // namespace

void DrawFrame(const SceneState& s) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    LookFromCamera(s);
    // Text locked to the screen follows the zoom but not the view's turns and shifts.
    if (TextShown(s, true)) DrawText3D(s.Text);
    TurnToScene(s);
    ApplyLights();  // under the finished view, so the lights stay put in the scene
    SetLineWidth(1.0f);
    if (s.DrawFloor) DrawFloor(s);
    // Text in the scene turns and moves with it; its line width stays for what follows.
    if (TextShown(s, false)) DrawText3D(s.Text);
    DrawRobots(s);
    DrawLoadPorts(s);
    DrawTransferModule(s);
    DrawProcessModules(s);
    DrawLoadLock(s);
    DrawEfem(s);
}

void SetFrameView(const SceneState& s) {
    LookFromCamera(s);
    TurnToScene(s);
    ApplyLights();
}

bool RenderFrame(const SceneState& s, Surface* view, const Overlay* overlay) {
    if (!view || !view->MakeCurrent()) return false;
    DrawFrame(s);
    if (overlay) DrawOverlay(s, *overlay);
    glFlush();
    view->Present();
    view->Release();
    return true;
}

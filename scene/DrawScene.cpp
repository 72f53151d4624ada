// The frame pipeline: camera, view, lights, floor, text and the modules in their order.
#include <GL/gl.h>
#include <GL/glu.h>

#include "app/Form1.h"
#include "gl/Lights.h"
#include "gl/Text.h"

namespace {

// The floor: 31 x 31 tiles of 0.5, centred on the origin, near white and light blue.
constexpr int kFloorTiles = 31;
constexpr float kFloorTile = 0.5f;
constexpr TColor kFloorEven = 0xF8F8F8;  // the tile at the origin
constexpr TColor kFloorOdd = 0xFFC0C0;   // red and green 192, blue 255

// Set while a frame draws. The frame has read the controls and nothing can change them
// before it ends (drawing runs no handler), so the module drawings take the state as
// read instead of reading it again, and sending the light table again, once each.
bool inFrame = false;

struct FrameScope {
    FrameScope() { inFrame = LightBatching(); }
    ~FrameScope() { inFrame = false; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
};

}  // namespace

void TForm1::InitModuleShape(ShapeParam& s) {
    if (!inFrame) ReadControls();
    s.PosX = s.PosY = s.PosZ = 0.0f;
    s.SizeX = s.SizeY = s.SizeZ = 0.0f;
    s.Direction = 0;
    s.RotZ = s.RotX = s.RotY = 0.0f;
    s.Divisions = Resolution;
    s.Alpha = Alpha;
    s.Fill = DrawFill;
    s.Frame = DrawFrame;
    s.FillColor = ChamberColor;
    s.FrameColor = FrameColor;
}

void TForm1::DrawScene() {
    ShapeParam frame{};
    InitModuleShape(frame);  // the one read of the controls for the whole frame
    if (!LightBatching()) ReadControls();  // unbatched, the frame reads twice, as it did
    const FrameScope scope;
    Surface* view = ViewSurface();
    if (!view || !view->MakeCurrent()) {
        ++framesDrawn_;  // nowhere to draw: the frame still counts as asked for and done
        return;
    }
    frame.Alpha = Alpha;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0, 0, 3, 0, 0, 0, 0, 1, 0);
    if (Ortho) {
        glScalef(Zoom, Zoom, Zoom);
    } else {
        glTranslatef(0, 0, Zoom);
    }
    // Text locked to the screen follows the zoom but not the view's turns and shifts.
    if (Text.DirLock && Text.Visible && !Text.Text.empty()) DrawText3D(Text);
    glRotated(XAngle, 1, 0, 0);
    glRotated(ZAngle, 0, 1, 0);
    glTranslatef(XShift, ZShift, YShift);  // scene x, height, scene y
    ApplyLights();  // under the finished view, so the lights stay put in the scene
    glLineWidth(1.0f);
    frame.Divisions = Resolution;
    if (DrawFloor) {
        frame.PosZ = 0;
        frame.SizeX = frame.SizeY = kFloorTile;
        frame.SizeZ = 0;
        frame.Direction = 0;
        frame.RotZ = 0;
        frame.Fill = DrawFill;
        frame.Frame = false;  // the floor never has outlines
        frame.FrameColor = FrameColor;
        frame.Alpha = Alpha;
        for (int i = 0; i < kFloorTiles; ++i) {
            for (int j = 0; j < kFloorTiles; ++j) {
                frame.FillColor = (i + j) % 2 ? kFloorOdd : kFloorEven;
                frame.PosX = (i - kFloorTiles / 2) * kFloorTile;
                frame.PosY = (j - kFloorTiles / 2) * kFloorTile;
                DrawPlane(frame);
            }
        }
    }
    // Text in the scene turns and moves with it; its line width stays for what follows.
    if (!Text.DirLock && Text.Visible && !Text.Text.empty()) DrawText3D(Text);
    DrawRobots();
    DrawLoadPorts();
    DrawTransferModule();
    DrawProcessModules();
    DrawLoadLock();
    DrawEfem();
    glFlush();
    view->Present();
    view->Release();
    ++framesDrawn_;
}

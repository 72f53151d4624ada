// The interlock outlines: one box per mark, placed from the tool layout.
#include "scene/Overlay.h"

#include <GL/gl.h>

#include "scene/Layout.h"

namespace {

constexpr float kMargin = 0.01f;      // outlines stand this far off the part's faces
constexpr float kOutlineWidth = 3.0f;  // pixels
constexpr float kUndockedOffset = 0.02f;  // an undocked FOUP stands this much further out (+y)

struct Box {  // scene units, z is height
    float x0, x1, y0, y1, z0, z1;
};

Box Around(LayoutPoint c, float halfX, float halfY, float z0, float z1) {
    return {c.x - halfX, c.x + halfX, c.y - halfY, c.y + halfY, z0, z1};
}

Box ValveBox(LayoutPoint c, bool turned) {
    const float across = kValveWidth / 2, along = kValveDepth / 2;
    return Around(c, turned ? along : across, turned ? across : along, kValveCentreZ - kValveHeight / 2,
                  kValveCentreZ + kValveHeight / 2);
}

// The FOUP's room on its port: the stage and the FOUP on it, moved out when undocked.
Box PortBox(const SceneState& s, int port) {
    const float off = s.LpDock[port] ? 0.0f : kUndockedOffset;
    return {kLoadPort[port].x - 0.1f, kLoadPort[port].x + 0.1f, 0.2f + off, 0.4f + off, 0.39f, 0.5801f};
}

Box BoxOf(const SceneState& s, Mark m) {
    switch (m) {
        case Mark::DoorValve: return ValveBox(kDoorValve, false);
        case Mark::GateValve1: return ValveBox(kGateValve1, false);
        case Mark::GateValve3: return ValveBox(kGateValve3, false);
        case Mark::GateValve4: return ValveBox(kGateValve4, true);
        case Mark::LoadPort1: return PortBox(s, 0);
        case Mark::LoadPort2: return PortBox(s, 1);
        case Mark::Aligner: return Around(kAligner, 0.1f, 0.1f, 0.4f, 0.5f);
        case Mark::LoadLock: return Around(kLoadLock, 0.1f, 0.1f, 0.425f, 0.525f);
        case Mark::ProcessModule1: return Around(kProcessModule[0], 0.15f, 0.15f, 0.375f, 0.575f);
        case Mark::ProcessModule2: return Around(kProcessModule[1], 0.15f, 0.15f, 0.375f, 0.575f);
        case Mark::Efem: return Around(kEfemCentre, 0.4f, 0.2f, 0.0f, 1.0f);
        case Mark::TransferModule: return Around(kTransferModule, 0.25f, 0.25f, 0.4f, 0.55f);
    }
    return {};
}

void Vertex(float x, float y, float z) { glVertex3f(x, z, y); }  // scene (x, y, height) is OpenGL (x, height, y)

void DrawEdges(Box b) {
    b = {b.x0 - kMargin, b.x1 + kMargin, b.y0 - kMargin, b.y1 + kMargin, b.z0 - kMargin, b.z1 + kMargin};
    for (float z : {b.z0, b.z1}) {
        glBegin(GL_LINE_LOOP);
            Vertex(b.x0, b.y0, z);
            Vertex(b.x1, b.y0, z);
            Vertex(b.x1, b.y1, z);
            Vertex(b.x0, b.y1, z);
        glEnd();
    }
    glBegin(GL_LINES);
        for (float x : {b.x0, b.x1})
            for (float y : {b.y0, b.y1}) {
                Vertex(x, y, b.z0);
                Vertex(x, y, b.z1);
            }
    glEnd();
}

// A black veil over the whole view, in window coordinates whatever the camera.
void DrawDim(float amount) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT |
                 GL_TRANSFORM_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glDisable(GL_ALPHA_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // clang-format off
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
            glLoadIdentity();
            glColor4f(0.0f, 0.0f, 0.0f, amount > 1 ? 1.0f : amount);
            glBegin(GL_QUADS);
                glVertex2f(-1.0f, -1.0f);
                glVertex2f(1.0f, -1.0f);
                glVertex2f(1.0f, 1.0f);
                glVertex2f(-1.0f, 1.0f);
            glEnd();
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // clang-format on
    glPopAttrib();  // the matrix mode with it
}

}  // namespace

void DrawOverlay(const SceneState& s, const Overlay& o) {
    if (o.Outlines.empty() && !(o.Dim > 0)) return;  // not one call: the frame stays exactly as drawn
    if (!o.Outlines.empty()) {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_DEPTH_TEST);  // a warning shows through walls
        glLineWidth(kOutlineWidth);
        glColor3f(1.0f, 0.0f, 0.0f);
        for (Mark m : o.Outlines) DrawEdges(BoxOf(s, m));
        glPopAttrib();
    }
    if (o.Dim > 0) DrawDim(o.Dim);
}

#include "gl/Lights.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "gl/Shape.h"
#include "gl/State.h"

namespace {

LightParam* Slot(int slot) { return slot >= 0 && slot < kLightSlots ? &GL().Lights[slot] : nullptr; }

void Send() {
    GLState& gl = GL();
    if (gl.Holds > 0) {
        gl.HeldSend = true;
    } else {
        ApplyLights();
    }
}
}  // namespace

LightSendHold::LightSendHold() { ++GL().Holds; }

LightSendHold::~LightSendHold() {
    GLState& gl = GL();
    if (--gl.Holds == 0 && gl.HeldSend) {
        gl.HeldSend = false;
        ApplyLights();
    }
}

bool AnyLightEnabled() {
    for (const LightParam& l : GL().Lights) {
        if (l.Enabled) return true;
    }
    return false;
}

void SetLightEnabled(int slot, bool on) {
    LightParam* l = Slot(slot);
    if (!l) return;
    l->Enabled = on;
    Send();
}

void SetLightPos(int slot, float x, float y, float z, float w) {
    LightParam* l = Slot(slot);
    if (!l) return;
    l->PosX = x;
    l->PosY = y;
    l->PosZ = z;
    l->PosW = w;
    Send();
}

void SetLightColor(int slot, TColor color, float ambient, float diffuse) {
    LightParam* l = Slot(slot);
    if (!l) return;
    l->Color = color;
    l->Ambient = ambient;
    l->Diffuse = diffuse;
    Send();
}

void SetLightSpot(int slot, bool on, float dx, float dy, float dz, float cutoff, float exponent) {
    LightParam* l = Slot(slot);
    if (!l) return;
    l->Spot = on;
    l->SpotDirX = dx;
    l->SpotDirY = dy;
    l->SpotDirZ = dz;
    l->SpotCutoff = cutoff;
    l->SpotExponent = exponent;
}

std::uint64_t LightTableSends() { return GL().Sends; }

namespace {

void SendTable(const LightTableT& table) {
    if (std::none_of(table.begin(), table.end(), [](const LightParam& l) { return l.Enabled; })) {
        glDisable(GL_LIGHTING);
        for (int i = 0; i < kLightSlots; ++i) glDisable(GL_LIGHT0 + i);
        return;
    }
    glEnable(GL_LIGHTING);
    for (int i = 0; i < kLightSlots; ++i) {
        const LightParam& l = table[i];
        const GLenum light = GL_LIGHT0 + i;
        // Disabled slots still get their parameters, so switching one on needs no resend.
        if (l.Enabled) {
            glEnable(light);
        } else {
            glDisable(light);
        }
        const Vec3f c = ColorToVec3(l.Color);
        const GLfloat specular[] = {c.r, c.g, c.b, 1.0f};
        const GLfloat diffuse[] = {c.r * l.Diffuse, c.g * l.Diffuse, c.b * l.Diffuse, 1.0f};
        // The ambient term is scaled by both levels: a light without diffuse adds no ambient either.
        const GLfloat ambient[] = {c.r * l.Diffuse * l.Ambient, c.g * l.Diffuse * l.Ambient,
                                   c.b * l.Diffuse * l.Ambient, 1.0f};
        const GLfloat position[] = {l.PosX, l.PosZ, l.PosY, l.PosW};  // scene to OpenGL axes
        glLightfv(light, GL_SPECULAR, specular);
        glLightfv(light, GL_DIFFUSE, diffuse);
        glLightfv(light, GL_AMBIENT, ambient);
        glLightfv(light, GL_POSITION, position);
        if (l.Spot) {
            const GLfloat direction[] = {l.SpotDirX, l.SpotDirY, l.SpotDirZ};  // already OpenGL axes
            glLightfv(light, GL_SPOT_DIRECTION, direction);
            glLightf(light, GL_SPOT_CUTOFF, l.SpotCutoff);
            glLightf(light, GL_SPOT_EXPONENT, l.SpotExponent);
        }
    }
}

}  // namespace

void ApplyLights() {
    GLState& gl = GL();
    ++gl.Sends;  // a plain count: one add per send costs nothing beside the send
    // The model-view read first: with no context current the query writes nothing, and
    // the send goes nowhere, so the context's lights stay as they were.
    std::array<float, 16> modelView;
    modelView[0] = std::numeric_limits<float>::quiet_NaN();
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
    SendTable(gl.Lights);
    if (std::isnan(modelView[0])) return;
    gl.Sent.Table = gl.Lights;
    gl.Sent.ModelView = modelView;
    gl.Sent.Sent = true;
}

const SentLights& LightsSent() { return GL().Sent; }

void ForgetSentLights() { GL().Sent = {}; }

void SendLightsAgain(const SentLights& s) {
    if (!s.Sent) return;  // the context's first lights cannot be unsent; no frame is drawn before them
    glPushMatrix();
    glLoadMatrixf(s.ModelView.data());
    SendTable(s.Table);
    glPopMatrix();
    GL().Sent = s;
}

void SetColor(TColor c) {
    const Vec3f v = ColorToVec3(c);
    GL().Carried.Color = {v.r, v.g, v.b, 1.0f};
    glColor3f(v.r, v.g, v.b);
}

void SetMaterial(TColor c, float alpha) {
    const Vec3f v = ColorToVec3(c);
    const GLfloat diffuse[] = {v.r, v.g, v.b, alpha};
    GL().Carried.Diffuse = {v.r, v.g, v.b, alpha};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
}

// Transparency exists only while lighting is on: the fill's Alpha reaches OpenGL through
// the material alone. Outlines are never transparent.
void SetShapeColor(bool outline, const ShapeParam& s) {
    if (AnyLightEnabled()) {
        if (outline) {
            SetMaterial(s.FrameColor, 1.0f);
        } else {
            SetMaterial(s.FillColor, s.Alpha);
        }
    } else {
        SetColor(outline ? s.FrameColor : s.FillColor);
    }
}

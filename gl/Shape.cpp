#include "gl/Shape.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "gl/Emit.h"
#include "gl/Lights.h"

//-----------------------------------------------------------------------------
// [SECTION] Defaults
//-----------------------------------------------------------------------------

void InitShapes(ShapeParam* first, int count) {
    for (int i = 0; i < count; ++i) {
        ShapeParam& s = first[i];
        s.Reserved0 = false;
        s.Reserved1 = s.Divisions = s.Direction = 0;
        s.PosX = s.PosY = s.PosZ = 0;
        s.SizeX = s.SizeY = s.SizeZ = 0;
        s.Radius = s.RotZ = s.RotX = s.RotY = 0;
        s.Alpha = 1.0f;
        s.Fill = true;
        s.FillColor = 0xFFFFFF;
        s.Frame = true;
        s.FrameColor = 0;
        s.Colors.fill(0xFFFFFF);
        // IntParam, FloatParam and Texture keep what they held.
    }
}

//-----------------------------------------------------------------------------
// [SECTION] DrawPlane
//-----------------------------------------------------------------------------

namespace {

struct Corner {
    float x, y, h;  // scene; x and y as multiples of the half sizes, h of the half height
};

// One row per Direction: the scene normal and the four corners in sending order.
struct PlaneRow {
    float nx, ny, nh;
    Corner c[4];
};

constexpr PlaneRow kPlaneRows[6] = {
    /* 0 up    */ {0, 0, 1, {{-1, +1, 0}, {+1, +1, 0}, {+1, -1, 0}, {-1, -1, 0}}},
    /* 1 down  */ {0, 0, -1, {{-1, -1, 0}, {+1, -1, 0}, {+1, +1, 0}, {-1, +1, 0}}},
    /* 2 +y    */ {0, 1, 0, {{-1, 0, -1}, {+1, 0, -1}, {+1, 0, +1}, {-1, 0, +1}}},
    /* 3 -y    */ {0, -1, 0, {{-1, 0, +1}, {+1, 0, +1}, {+1, 0, -1}, {-1, 0, -1}}},
    /* 4 -x    */ {-1, 0, 0, {{0, -1, -1}, {0, +1, -1}, {0, +1, +1}, {0, -1, +1}}},
    /* 5 +x    */ {1, 0, 0, {{0, -1, +1}, {0, +1, +1}, {0, +1, -1}, {0, -1, -1}}},
};

}  // namespace

void DrawPlane(ShapeParam s) {
    if (s.Direction < 0 || s.Direction > 5) return;
    glPushMatrix();
        SceneTranslate(s.PosX, s.PosY, 0);
        s.PosX = s.PosY = 0;
        TurnZ(s);
        const float hx = s.SizeX * 0.5f, hy = s.SizeY * 0.5f, hz = s.SizeZ * 0.5f;
        const PlaneRow& row = kPlaneRows[s.Direction];
        auto corners = [&] {
            for (const Corner& c : row.c) SceneVertex(c.x * hx, c.y * hy, s.PosZ + c.h * hz);
        };
        if (s.Fill) {
            glBegin(GL_QUADS);
                SetShapeColor(false, s);
                SceneNormal(row.nx, row.ny, row.nh);
                corners();
            glEnd();
        }
        if (s.Frame) {
            glBegin(GL_LINE_LOOP);
                SetShapeColor(true, s);
                corners();
            glEnd();
        }
    glPopMatrix();
}

//-----------------------------------------------------------------------------
// [SECTION] Planes outside the view
//-----------------------------------------------------------------------------

ClipMatrix CurrentClipMatrix() {
    ClipMatrix c{};
    std::array<double, 16> mv, pr;
    mv[0] = pr[0] = std::numeric_limits<double>::quiet_NaN();  // left unwritten without a context
    glGetDoublev(GL_MODELVIEW_MATRIX, mv.data());
    glGetDoublev(GL_PROJECTION_MATRIX, pr.data());
    if (std::isnan(mv[0]) || std::isnan(pr[0])) return c;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += pr[k * 4 + row] * mv[col * 4 + k];
            c.m[col * 4 + row] = sum;
        }
    c.known = true;
    return c;
}

bool PlaneOutside(const ClipMatrix& c, const ShapeParam& s) {
    if (!c.known || s.Direction < 0 || s.Direction > 5) return false;
    const double hx = s.SizeX * 0.5, hy = s.SizeY * 0.5, hz = s.SizeZ * 0.5;
    const double rad = s.RotZ * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    // The six sides of the clip volume, -w <= x, y, z <= w: a count per side of the
    // corners beyond it.
    int beyond[6] = {};
    for (const Corner& k : kPlaneRows[s.Direction].c) {
        // The corner as DrawPlane places it: turned about the vertical, then moved; OpenGL (x, height, y).
        const double lx = k.x * hx, ly = k.y * hy;
        const double x = s.PosX + lx * cs + ly * sn, h = s.PosZ + k.h * hz, y = s.PosY - lx * sn + ly * cs;
        double clip[4];
        for (int row = 0; row < 4; ++row) clip[row] = c.m[row] * x + c.m[4 + row] * h + c.m[8 + row] * y + c.m[12 + row];
        const double w = clip[3];
        for (int axis = 0; axis < 3; ++axis) {
            const double v = clip[axis], margin = 1e-4 * (std::fabs(v) + std::fabs(w)) + 1e-9;
            beyond[2 * axis] += v - w > margin;
            beyond[2 * axis + 1] += -v - w > margin;
        }
    }
    for (int side : beyond) {
        if (side == 4) return true;
    }
    return false;
}

void SkipPlane(const ShapeParam& s) {
    if (s.Direction < 0 || s.Direction > 5) return;
    const PlaneRow& row = kPlaneRows[s.Direction];
    if (s.Fill) {
        SetShapeColor(false, s);
        SceneNormal(row.nx, row.ny, row.nh);
    }
    if (s.Frame) SetShapeColor(true, s);
}

//-----------------------------------------------------------------------------
// [SECTION] DrawBox
//-----------------------------------------------------------------------------

namespace {

// Faces of the box: scene normal and corners (x, y as multiples of the half sizes;
// h: +1 top, -1 bottom).
constexpr PlaneRow kBoxFaces[6] = {
    /* top    */ {0, 0, 1, {{-1, -1, +1}, {-1, +1, +1}, {+1, +1, +1}, {+1, -1, +1}}},
    /* bottom */ {0, 0, -1, {{-1, +1, -1}, {-1, -1, -1}, {+1, -1, -1}, {+1, +1, -1}}},
    /* +y     */ {0, 1, 0, {{-1, +1, +1}, {-1, +1, -1}, {+1, +1, -1}, {+1, +1, +1}}},
    /* -y     */ {0, -1, 0, {{+1, -1, +1}, {+1, -1, -1}, {-1, -1, -1}, {-1, -1, +1}}},
    /* -x     */ {-1, 0, 0, {{-1, -1, +1}, {-1, -1, -1}, {-1, +1, -1}, {-1, +1, +1}}},
    /* +x     */ {1, 0, 0, {{+1, +1, +1}, {+1, +1, -1}, {+1, -1, -1}, {+1, -1, +1}}},
};

// Outline loops: top, bottom, -x side, +x side; each is pushed 0.001 outward along
// its own normal (nx, ny, nh). Together they cover all twelve edges.
constexpr PlaneRow kBoxLoops[4] = {
    /* top    */ {0, 0, 1, {{-1, +1, +1}, {-1, -1, +1}, {+1, -1, +1}, {+1, +1, +1}}},
    /* bottom */ {0, 0, -1, {{-1, -1, -1}, {-1, +1, -1}, {+1, +1, -1}, {+1, -1, -1}}},
    /* -x     */ {-1, 0, 0, {{-1, +1, +1}, {-1, +1, -1}, {-1, -1, -1}, {-1, -1, +1}}},
    /* +x     */ {1, 0, 0, {{+1, -1, +1}, {+1, -1, -1}, {+1, +1, -1}, {+1, +1, +1}}},
};

constexpr float kOutlineOffset = 0.001f;

}  // namespace

void DrawBox(ShapeParam s) {
    glPushMatrix();
        SceneTranslate(s.PosX, s.PosY, 0);
        s.PosX = s.PosY = 0;
        TurnZ(s);
        const float hx = s.SizeX * 0.5f, hy = s.SizeY * 0.5f, hz = s.SizeZ * 0.5f;
        const float zt = s.PosZ + hz, zb = s.PosZ - hz;
        auto height = [&](float h) { return h > 0 ? zt : zb; };
        if (s.Fill) {
            for (const PlaneRow& f : kBoxFaces) {
                glBegin(GL_QUADS);
                    SetShapeColor(false, s);
                    SceneNormal(f.nx, f.ny, f.nh);
                    for (const Corner& c : f.c) SceneVertex(c.x * hx, c.y * hy, height(c.h));
                glEnd();
            }
        }
        if (s.Frame) {
            for (const PlaneRow& l : kBoxLoops) {
                const float ox = l.nx * kOutlineOffset, oh = l.nh * kOutlineOffset;
                glBegin(GL_LINE_LOOP);
                    SetShapeColor(true, s);
                    for (const Corner& c : l.c) SceneVertex(c.x * hx + ox, c.y * hy, height(c.h) + oh);
                glEnd();
            }
        }
    glPopMatrix();
}

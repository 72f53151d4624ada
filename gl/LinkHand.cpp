#include "gl/LinkHand.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <numbers>
#include <vector>

#include "gl/Curved.h"
#include "gl/Emit.h"
#include "gl/Lights.h"

namespace {

constexpr float kOutlineOffset = 0.001f;

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Small helpers
//-----------------------------------------------------------------------------

void EmitVerticalEdge(float x, float y, float base, float second, float first) {
    SceneVertex(x, y, base + first);
    SceneVertex(x, y, base + second);
}

void RotateXY(float& xOut, float& yOut, float a, float x, float y) {
    const double r = a * std::numbers::pi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    xOut = static_cast<float>(x * c - y * s);
    yOut = static_cast<float>(x * s + y * c);
}

//-----------------------------------------------------------------------------
// [SECTION] DrawLink
//-----------------------------------------------------------------------------

namespace {

// A link is worked out in its own coordinates: c along the long axis, s across it in the
// stadium's plane, e through the slab. Each Direction says which of them becomes scene
// x, scene y and the height (the height is added to PosZ).
enum LinkAxis { C, S, E };

struct LinkPlacement {
    LinkAxis x, y, h;
};

constexpr LinkPlacement kLinkPlacements[6] = {
    /* 0 horizontal, long along x */ {C, S, E},
    /* 1 horizontal, long along y */ {S, C, E},
    /* 2 x-height, long along x   */ {C, E, S},
    /* 3 x-height, long upright   */ {S, E, C},
    /* 4 y-height, long along y   */ {E, C, S},
    /* 5 y-height, long upright   */ {E, S, C},
};

}  // namespace

void DrawLink(ShapeParam s) {
    const int d = s.Divisions;
    if (d <= 0 || s.Direction < 0 || s.Direction > 5) return;
    const LinkPlacement& place = kLinkPlacements[s.Direction];
    const float halfL = s.SizeX * 0.5f, halfT = s.SizeZ * 0.5f;

    auto angle = [d](int i) { return static_cast<float>(i) * 360.0f / static_cast<float>(d); };
    // Rim point at angle a: the samples at exactly 90 and 270 belong to the -c half circle,
    // so the straight sides run between the samples on either side of them.
    auto rim = [halfL](float a, float r, float& c, float& sn) {
        PolarToXY(c, sn, r, a);
        c += (a < 90.0f || a > 270.0f) ? halfL : -halfL;
    };
    auto vertex = [&](float c, float sn, float e) {
        const float v[3] = {c, sn, e};
        SceneVertex(v[place.x], v[place.y], s.PosZ + v[place.h]);
    };

    glPushMatrix();
        SceneTranslate(s.PosX, s.PosY, 0);
        s.PosX = s.PosY = 0;
        TurnZ(s);
        float c = 0, sn = 0;
        if (s.Fill) {
            glBegin(GL_QUAD_STRIP);
                SetShapeColor(false, s);
                for (int i = 0; i <= d; ++i) {
                    const float a = angle(i);
                    float nx = 0, ny = 0;
                    PolarToXY(nx, ny, 1.0f, a);
                    SceneNormal(nx, ny, 0);  // horizontal whatever the Direction
                    rim(a, s.Radius, c, sn);
                    vertex(c, sn, -halfT);
                    vertex(c, sn, +halfT);
                }
            glEnd();
            for (const float sign : {-1.0f, 1.0f}) {
                const float e = sign * halfT;
                // The cap faces along whichever scene axis the extrusion went to.
                SceneNormal(place.x == E ? sign : 0, place.y == E ? sign : 0, place.h == E ? sign : 0);
                glBegin(GL_POLYGON);
                    SetShapeColor(false, s);
                    vertex(0, 0, e);
                    for (int i = 0; i <= d; ++i) {
                        rim(sign < 0 ? angle(i) : 360.0f - angle(i), s.Radius, c, sn);
                        vertex(c, sn, e);
                    }
                glEnd();
            }
        }
        if (s.Frame) {
            const float r = s.Radius + kOutlineOffset;
            for (int i = 0; i <= d; ++i) {
                rim(angle(i), r, c, sn);
                glBegin(GL_LINES);
                    SetShapeColor(true, s);
                    vertex(c, sn, -halfT);
                    vertex(c, sn, +halfT);
                glEnd();
            }
            for (const float e : {-halfT, halfT}) {
                glBegin(GL_LINE_LOOP);
                    SetShapeColor(true, s);
                    for (int i = 0; i <= d; ++i) {
                        rim(angle(i), r, c, sn);
                        vertex(c, sn, e);
                    }
                glEnd();
            }
        }
    glPopMatrix();
}

//-----------------------------------------------------------------------------
// [SECTION] DrawHand
//-----------------------------------------------------------------------------

namespace {

constexpr float kTipLength = 0.07f;  // straight run of the tine tips beyond the notch centre

struct RingPoint {
    float x, y;      // local: the wrist at the origin, the tines toward +y
    bool newNormal;  // false: the wall keeps the normal of the point before
    float nx, ny;    // horizontal wall normal, scene axes
};

struct HandSize {
    int d, m;        // divisions, and the last sample index of each half circle (d / 2 toward zero)
    float r, hw, y;  // back and notch radius, half width, length to the tips
    float yn;        // notch centre, y - k

    explicit HandSize(const ShapeParam& s)
        : d(s.Divisions), m(s.Divisions / 2), r(s.Radius), hw(s.SizeX * 0.5f), y(s.SizeY),
          yn(s.SizeY - kTipLength) {}

    float half() const { return static_cast<float>(d) * 0.5f; }
};

// Rounded back from (r, 0) through (0, -r) to (-r, 0), normals outward. With an odd d
// the half circle stops short of 180 degrees.
void AppendBack(std::vector<RingPoint>& out, const HandSize& h, float r) {
    for (int i = 0; i <= h.m; ++i) {
        const float a = -180.0f * static_cast<float>(i) / h.half();
        RingPoint p{0, 0, true, 0, 0};
        PolarToXY(p.x, p.y, r, a);
        PolarToXY(p.nx, p.ny, 1.0f, a);
        out.push_back(p);
    }
}

// Notch from (-r, yn) through (0, yn - r) to (r, yn), normals facing into the notch.
void AppendNotch(std::vector<RingPoint>& out, const HandSize& h) {
    for (int i = 0; i <= h.m; ++i) {
        const float a = 180.0f * static_cast<float>(i) / h.half() - 180.0f;
        RingPoint p{0, 0, true, 0, 0};
        PolarToXY(p.x, p.y, h.r, a);
        PolarToXY(p.nx, p.ny, 1.0f, a);
        p.y += h.yn;
        p.nx = -p.nx;
        p.ny = -p.ny;
        out.push_back(p);
    }
}

// The outline of the plate, walked by the wall, the vertical lines and the rim strips.
// The rounded back lies at backRadius (the radius, or the radius plus the outline offset).
std::vector<RingPoint> HandRing(const HandSize& h, float backRadius) {
    std::vector<RingPoint> ring;
    ring.reserve(2 * (h.m + 1) + 8);
    AppendBack(ring, h, backRadius);
    ring.insert(ring.end(), {
        {-h.hw, h.yn - h.r, false, 0, 0},  // left shoulder: the back's last normal carries on
        {-h.hw, h.y, true, -1, 0},         // left tine tip, outer corner
        {-h.r, h.y, true, 0, 1},           // left tine tip, inner corner
        {-h.r, h.yn, true, 1, 0},          // start of the notch
    });
    AppendNotch(ring, h);
    ring.insert(ring.end(), {
        {h.r, h.y, true, -1, 0},           // right tine tip, inner corner
        {h.hw, h.y, true, 0, 1},           // right tine tip, outer corner
        {h.hw, h.yn - h.r, true, 1, 0},    // right shoulder
        {h.r, 0, false, 0, 0},             // back to the start of the rounded back
    });
    return ring;
}

// The part of a face below the tine tips: back, shoulders, notch. Closed implicitly.
std::vector<RingPoint> FaceOutline(const HandSize& h) {
    std::vector<RingPoint> face;
    face.reserve(2 * (h.m + 1) + 5);
    AppendBack(face, h, h.r);
    face.insert(face.end(), {{-h.hw, h.yn - h.r, false, 0, 0}, {-h.hw, h.yn, false, 0, 0},
                             {-h.r, h.yn, false, 0, 0}});
    AppendNotch(face, h);
    face.insert(face.end(), {{h.hw, h.yn, false, 0, 0}, {h.hw, h.yn - h.r, false, 0, 0}});
    return face;
}

// The face outline is not convex, and a plain fan from (0, -r) reaches into the notch
// once the notch is finely divided. GLU's tessellator fills exactly the outline, whatever
// the division count; it is fed scene points and hands them back through SceneVertex.
using TessVertex = std::array<GLdouble, 3>;  // scene (x, y, h)

void TessBegin(GLenum type) { glBegin(type); }
void TessEmit(void* v) {
    const auto* p = static_cast<const GLdouble*>(v);
    SceneVertex(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
}
void TessEnd() { glEnd(); }
void TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* store) {
    auto& made = *static_cast<std::deque<TessVertex>*>(store);
    made.push_back({coords[0], coords[1], coords[2]});
    *out = made.back().data();
}

struct TessDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

class FaceFiller {
public:
    FaceFiller() : tess_(gluNewTess()) {
        if (!tess_) return;
        GLUtesselator* t = tess_.get();
        gluTessCallback(t, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&TessBegin));
        gluTessCallback(t, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&TessEmit));
        gluTessCallback(t, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&TessEnd));
        gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&TessCombine));
        // Scene -z is the side from which the outline runs counter-clockwise, so the
        // triangles keep the outline's turning sense.
        gluTessNormal(t, 0, 0, -1);
    }

    void Fill(const std::vector<RingPoint>& outline, float h) {
        if (!tess_) return;
        std::vector<TessVertex> pts;
        pts.reserve(outline.size());
        for (const RingPoint& p : outline) pts.push_back({p.x, p.y, h});
        std::deque<TessVertex> made;  // points the tessellator adds where edges meet
        GLUtesselator* t = tess_.get();
        gluTessBeginPolygon(t, &made);
            gluTessBeginContour(t);
                for (TessVertex& p : pts) gluTessVertex(t, p.data(), p.data());
            gluTessEndContour(t);
        gluTessEndPolygon(t);
    }

private:
    std::unique_ptr<GLUtesselator, TessDeleter> tess_;
};

}  // namespace

void DrawHand(ShapeParam s) {
    if (s.Divisions <= 0) return;
    glPushMatrix();
        SceneTranslate(s.PosX, s.PosY, 0);
        s.PosX = s.PosY = 0;
        TurnZ(s);
        const HandSize h(s);
        const float bottom = s.PosZ, thick = s.SizeZ;
        if (s.Fill) {
            SetShapeColor(false, s);  // the faces below keep this colour
            glBegin(GL_QUAD_STRIP);
                for (const RingPoint& p : HandRing(h, h.r)) {
                    if (p.newNormal) SceneNormal(p.nx, p.ny, 0);
                    EmitVerticalEdge(p.x, p.y, bottom, 0, thick);
                }
            glEnd();
            const float tips[8][2] = {
                {-h.hw, h.y}, {-h.r, h.y}, {-h.r, h.yn}, {-h.hw, h.yn},  // left tine tip
                {h.hw, h.y},  {h.r, h.y},  {h.r, h.yn},  {h.hw, h.yn},   // right tine tip
            };
            const std::vector<RingPoint> face = FaceOutline(h);
            FaceFiller filler;
            for (const float up : {-1.0f, 1.0f}) {  // bottom face, then top
                const float z = up < 0 ? bottom : bottom + thick;
                glBegin(GL_QUADS);
                    SceneNormal(0, 0, up);
                    for (const auto& p : tips) SceneVertex(p[0], p[1], z);
                glEnd();
                SceneNormal(0, 0, up);
                filler.Fill(face, z);
            }
        }
        if (s.Frame) {
            const std::vector<RingPoint> ring = HandRing(h, h.r + kOutlineOffset);
            SetShapeColor(true, s);
            glBegin(GL_LINES);
                for (const RingPoint& p : ring) EmitVerticalEdge(p.x, p.y, bottom, 0, thick);
            glEnd();
            for (const float z : {bottom, bottom + thick}) {  // open strips: the ring ends where it began
                glBegin(GL_LINE_STRIP);
                    for (const RingPoint& p : ring) SceneVertex(p.x, p.y, z);
                glEnd();
            }
        }
    glPopMatrix();
}

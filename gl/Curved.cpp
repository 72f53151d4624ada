#include "gl/Curved.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <unordered_map>

#include "gl/Emit.h"
#include "gl/Lights.h"
#include "gl/State.h"
#include "gl/Texture.h"

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxKnownAngles = 1 << 16;
constexpr int kKeptDivisions = 4;       // circles kept at once: the scene uses one Resolution at a time
constexpr int kMaxSphereTable = 256;    // finer spheres compute their normals as they go

RimTrig TrigOf(float a) {
    const long double rad = static_cast<long double>(a) * std::numbers::pi_v<long double> / 180.0L;
    return {std::cos(rad), std::sin(rad)};
}

}  // namespace

void PolarToXY(float& x, float& y, float r, float a) {
    // Every frame asks for the same few thousand rim angles, and the extended-precision
    // cosine and sine were most of a frame's own work: each angle's pair is computed once
    // and kept, so the results are the very same numbers. The table is bounded: angles
    // come from the divisions of a circle, and it starts afresh if it ever fills.
    static std::unordered_map<std::uint32_t, RimTrig> known;
    const auto key = std::bit_cast<std::uint32_t>(a);
    auto it = known.find(key);
    if (it == known.end()) {
        if (known.size() >= kMaxKnownAngles) known.clear();
        it = known.emplace(key, TrigOf(a)).first;
    }
    x = static_cast<float>(r * it->second.c);
    y = static_cast<float>(r * it->second.s);
}

std::array<float, 3> AnglesNormal(float ax, float ay, float az) {
    constexpr double kDeg = std::numbers::pi / 180.0;
    const double nx = std::cos(ax * kDeg), ny = std::cos(ay * kDeg), nz = std::sin(az * kDeg);
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A zero vector has no direction to keep; send it as it is rather than NaNs.
    const double k = len > 0 ? 1.0 / len : 1.0;
    // OpenGL keeps a normal in single precision, whatever precision it is sent in.
    return {static_cast<float>(nx * k), static_cast<float>(ny * k), static_cast<float>(nz * k)};
}

namespace {

void SendNormal(const std::array<float, 3>& n) {
    GL().Carried.Normal = n;
    glNormal3f(n[0], n[1], n[2]);
}

}  // namespace

void NormalFromAngles(float ax, float ay, float az) { SendNormal(AnglesNormal(ax, ay, az)); }

// Each table is built once and kept until kKeptDivisions other counts have been asked
// for since; its numbers are those PolarToXY and AnglesNormal give, computed the same way.
const CircleDivisions& DivideCircle(int d) {
    static std::array<std::unique_ptr<CircleDivisions>, kKeptDivisions> kept;
    static int next = 0;
    for (const auto& c : kept) {
        if (c && c->Divisions == d) return *c;
    }
    auto c = std::make_unique<CircleDivisions>();
    c->Divisions = d;
    const int bands = d / 2;
    for (int i = 0; i <= d + 1; ++i) {
        const float a = static_cast<float>(i * 360.0 / d);
        c->Angle.push_back(a);
        c->Rim.push_back(TrigOf(a));
    }
    for (int k = 0; k <= bands && bands > 0; ++k) {  // a circle of one part makes no sphere
        const float t = static_cast<float>(k * 180.0 / bands);
        c->Latitude.push_back(t);
        c->Ring.push_back(TrigOf(t));
    }
    if (bands > 0 && d <= kMaxSphereTable) {
        c->SphereNormal.reserve(static_cast<std::size_t>(bands + 1) * d);
        for (int k = 0; k <= bands; ++k) {
            for (int j = 0; j < d; ++j) c->SphereNormal.push_back(AnglesNormal(c->Angle[j], c->Latitude[k], c->Angle[j]));
        }
    }
    std::unique_ptr<CircleDivisions>& slot = kept[next];
    next = (next + 1) % kKeptDivisions;
    slot = std::move(c);
    return *slot;
}

namespace {

constexpr float kOutlineOffset = 0.001f;

struct Polar {
    float x, y;
};

// Rim sample i of the circle at radius r: (r cos a_i, r sin a_i), as PolarToXY gives it.
Polar Rim(const CircleDivisions& c, float r, int i) {
    return {static_cast<float>(r * c.Rim[i].c), static_cast<float>(r * c.Rim[i].s)};
}

Polar Rim(float r, float a) {
    Polar p;
    PolarToXY(p.x, p.y, r, a);
    return p;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] DrawCylinder
//-----------------------------------------------------------------------------

void DrawCylinder(ShapeParam s) {
    const int d = s.Divisions;
    if (d <= 0) return;  // no circle to divide
    const CircleDivisions& c = DivideCircle(d);
    glPushMatrix();
        SceneTranslate(s.PosX, s.PosY, s.PosZ);
        s.PosX = s.PosY = s.PosZ = 0;
        TurnAll(s);
        const float top = s.SizeZ;
        if (s.Fill) {
            glBegin(GL_QUAD_STRIP);
                SetShapeColor(false, s);
                for (int i = 0; i <= d; ++i) {
                    const Polar n = Rim(c, 1, i), p = Rim(c, s.Radius, i);
                    SceneNormal(n.x, n.y, 0);
                    SceneVertex(p.x, p.y, 0);
                    SceneVertex(p.x, p.y, top);
                }
                SceneVertex(s.Radius, 0, 0);
                SceneVertex(s.Radius, 0, top);
            glEnd();
            for (const float h : {0.0f, top}) {
                glBegin(GL_POLYGON);
                    SetShapeColor(false, s);
                    SceneNormal(0, 0, h == 0 ? -1 : 1);
                    SceneVertex(0, 0, h);
                    for (int i = 0; i <= d; ++i) {
                        const Polar p = Rim(c, s.Radius, i);
                        SceneVertex(p.x, p.y, h);
                    }
                    SceneVertex(s.Radius, 0, h);
                glEnd();
            }
        }
        if (s.Frame) {
            // The outline sits 0.001 outside the mantle so the depth test does not hide it.
            const float r = s.Radius + kOutlineOffset;
            for (int i = 0; i <= d; ++i) {
                const Polar p0 = Rim(c, r, i), p1 = Rim(c, r, i + 1);
                glBegin(GL_LINES);
                    SetShapeColor(true, s);
                    SceneVertex(p0.x, p0.y, top);
                    SceneVertex(p0.x, p0.y, 0);
                    SceneVertex(p1.x, p1.y, top);
                    SceneVertex(p1.x, p1.y, 0);
                glEnd();
            }
            for (const float h : {0.0f, top}) {
                glBegin(GL_LINE_LOOP);
                    SetShapeColor(true, s);
                    for (int i = 0; i <= d; ++i) {
                        const Polar p = Rim(c, r, i);
                        SceneVertex(p.x, p.y, h);
                    }
                glEnd();
            }
        }
    glPopMatrix();
}

//-----------------------------------------------------------------------------
// [SECTION] DrawSphere
//-----------------------------------------------------------------------------

void DrawSphere(ShapeParam s) {
    const int d = s.Divisions;
    if (d <= 0) return;
    const int bands = d / 2;
    const CircleDivisions& c = DivideCircle(d);
    glPushMatrix();
        SceneTranslate(s.PosX, s.PosY, 0);
        s.PosX = s.PosY = 0;
        TurnZ(s);
        // Latitude t from the top pole: ring height R cos t, ring radius R sin t.
        struct Ring {
            int k;
            float h, r;
        };
        auto ring = [&](int k) {
            Ring g;
            g.k = k;
            g.h = static_cast<float>(s.Radius * c.Ring[k].c);
            g.r = static_cast<float>(s.Radius * c.Ring[k].s);
            g.h += s.PosZ;
            return g;
        };
        // The normal at longitude j of ring k: (j, t_k, j) through NormalFromAngles.
        auto normal = [&](const Ring& g, int j) {
            if (c.SphereNormal.empty()) {
                NormalFromAngles(c.Angle[j], c.Latitude[g.k], c.Angle[j]);
            } else {
                SendNormal(c.SphereNormal[static_cast<std::size_t>(g.k) * d + j]);
            }
        };
        if (s.Fill) {
            SetShapeColor(false, s);
            for (int b = 0; b < bands; ++b) {
                const Ring r0 = ring(b), r1 = ring(b + 1);
                glBegin(GL_QUAD_STRIP);
                    for (int j = 0; j < d; ++j) {
                        const Polar p0 = Rim(c, r0.r, j), p1 = Rim(c, r1.r, j);
                        normal(r0, j);
                        SceneVertex(p0.x, p0.y, r0.h);
                        normal(r1, j);
                        SceneVertex(p1.x, p1.y, r1.h);
                    }
                    normal(r0, 0);  // longitude 0 closes the band
                    SceneVertex(r0.r, 0, r0.h);
                    normal(r1, 0);
                    SceneVertex(r1.r, 0, r1.h);
                glEnd();
            }
        }
        if (s.Frame) {
            // Only the ring radius grows by the outline offset; the heights stay on the rings.
            SetShapeColor(true, s);
            for (int b = 0; b < bands; ++b) {
                const Ring r0 = ring(b), r1 = ring(b + 1);
                for (int j = 0; j < d; ++j) {
                    const Polar a0 = Rim(c, r0.r + kOutlineOffset, j), b0 = Rim(c, r0.r + kOutlineOffset, j + 1);
                    const Polar a1 = Rim(c, r1.r + kOutlineOffset, j), b1 = Rim(c, r1.r + kOutlineOffset, j + 1);
                    glBegin(GL_LINE_LOOP);
                        SceneVertex(a0.x, a0.y, r0.h);
                        SceneVertex(b0.x, b0.y, r0.h);
                        SceneVertex(b1.x, b1.y, r1.h);
                        SceneVertex(a1.x, a1.y, r1.h);
                    glEnd();
                }
            }
        }
    glPopMatrix();
}

//-----------------------------------------------------------------------------
// [SECTION] DrawPipe
//-----------------------------------------------------------------------------

namespace {

enum class Axis { X, Z, Y };  // the record's Direction codes 0, 1, 2

// Direction as an axis code; codes other than 1 and 2 fall back to x.
Axis AxisFromDirection(int direction) {
    return direction == 1 ? Axis::Z : direction == 2 ? Axis::Y : Axis::X;
}

// The first scene axis along which a and b differ, in the order x, y, z; none: fallback.
Axis SegmentAxis(const PipePoint& a, const PipePoint& b, Axis fallback) {
    if (a.x != b.x) return Axis::X;
    if (a.y != b.y) return Axis::Y;
    if (a.z != b.z) return Axis::Z;
    return fallback;
}

float Along(const PipePoint& p, Axis axis) {
    return axis == Axis::X ? p.x : axis == Axis::Y ? p.y : p.z;
}

}  // namespace

void DrawPipe(const PipePoint* points, int count, ShapeParam s) {
    const int d = s.Divisions;
    if (d <= 0 || count < 2 || !points) return;
    const CircleDivisions& c = DivideCircle(d);
    Axis axis = AxisFromDirection(s.Direction);
    Axis previous = Axis::X;
    glPushMatrix();
        SceneTranslate(s.PosX, s.PosY, s.PosZ);
        s.PosX = s.PosY = s.PosZ = 0;
        TurnAll(s);
        if (s.Fill) {
            for (int i = 1; i < count; ++i) {
                const PipePoint& a = points[i - 1];
                const PipePoint& b = points[i];
                axis = SegmentAxis(a, b, axis);
                if (i >= 2 && axis != previous) {
                    ShapeParam ball = s;
                    ball.PosX = a.x;
                    ball.PosY = a.y;
                    ball.PosZ = a.z;
                    DrawSphere(ball);
                }
                previous = axis;
                glBegin(GL_QUAD_STRIP);
                    SetShapeColor(false, s);
                    for (int j = 0; j <= d; ++j) {
                        const Polar n = Rim(c, 1, j), p = Rim(c, s.Radius, j);
                        const float cs = p.x, sn = p.y;
                        switch (axis) {
                            case Axis::X:
                                SceneNormal(0, n.x, n.y);
                                SceneVertex(a.x, a.y + cs, a.z + sn);
                                SceneVertex(b.x, b.y + cs, b.z + sn);
                                break;
                            case Axis::Z:
                                SceneNormal(n.x, n.y, 0);
                                SceneVertex(a.x + cs, a.y + sn, a.z);
                                SceneVertex(b.x + cs, b.y + sn, b.z);
                                break;
                            case Axis::Y:
                                SceneNormal(n.x, 0, n.y);
                                SceneVertex(a.x + cs, a.y, a.z + sn);
                                SceneVertex(b.x + cs, b.y, b.z + sn);
                                break;
                        }
                    }
                glEnd();
            }

            // Both caps fall back to the axis of the last segment when their two points coincide.
            const PipePoint& first = points[0];
            const Axis startAxis = SegmentAxis(first, points[1], axis);
            const Axis endAxis = SegmentAxis(points[count - 2], points[count - 1], axis);
            // The start cap faces the way the pipe runs along its axis, and the end cap
            // takes the same sign. When the first two points coincide the way is taken from
            // the first later point that differs on that axis; +1 if none does.
            float sign = 1;
            for (int k = 1; k < count; ++k) {
                const float delta = Along(points[k], startAxis) - Along(first, startAxis);
                if (delta != 0) {
                    sign = delta > 0 ? 1.0f : -1.0f;
                    break;
                }
            }
            struct Cap {
                const PipePoint& p;
                Axis axis;
            };
            for (const Cap& cap : {Cap{first, startAxis}, Cap{points[count - 1], endAxis}}) {
                const PipePoint& p = cap.p;
                glBegin(GL_POLYGON);
                    SetShapeColor(false, s);
                    SceneVertex(p.x, p.y, p.z);
                    for (int j = 0; j <= d; ++j) {
                        const Polar q = Rim(c, s.Radius, j);
                        switch (cap.axis) {
                            case Axis::X:
                                SceneNormal(sign, 0, 0);
                                SceneVertex(p.x, p.y + q.x, p.z + q.y);
                                break;
                            case Axis::Z:
                                SceneNormal(0, 0, sign);
                                SceneVertex(p.x + q.x, p.y - q.y, p.z);
                                break;
                            case Axis::Y:
                                SceneNormal(0, sign, 0);
                                SceneVertex(p.x + q.x, p.y, p.z + q.y);
                                break;
                        }
                    }
                glEnd();
            }
        }
        // No outline of its own: with Frame set only the joint balls show theirs.
    glPopMatrix();
}

//-----------------------------------------------------------------------------
// [SECTION] DrawDisc
//-----------------------------------------------------------------------------

void DrawDisc(ShapeParam s) {
    const int d = s.Divisions;
    if (d <= 0) return;
    if (s.Fill) {
        if (s.Texture && s.Texture->Loaded) {
            const CircleDivisions& c = DivideCircle(d);
            // 75 texture units per scene unit: the 64 x 64 pattern repeats across a wafer.
            constexpr float kTexScale = 75.0f;
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, s.Texture->TexName);
            glBegin(GL_POLYGON);
                SceneNormal(0, 0, 1);
                SetColor(s.FillColor);
                glTexCoord2f(0, 0);
                SceneVertex(s.PosX, s.PosY, s.PosZ);
                for (int i = 0; i <= d; ++i) {
                    const Polar p = Rim(c, s.Radius, i);
                    glTexCoord2f(kTexScale * p.x, kTexScale * p.y);
                    SceneVertex(s.PosX + p.x, s.PosY + p.y, s.PosZ);
                }
            glEnd();
            glDisable(GL_TEXTURE_2D);
        } else {
            DrawCylinder(s);
        }
    }
    if (s.Frame) {
        // Whole degrees: the angle is divided in integers before it is used.
        SetShapeColor(true, s);
        glBegin(GL_LINE_LOOP);
            for (int i = 0; i < d; ++i) {
                const Polar p = Rim(s.Radius, static_cast<float>(i * 360 / d));
                SceneVertex(s.PosX + p.x, s.PosY + p.y, s.PosZ);
            }
        glEnd();
    }
}

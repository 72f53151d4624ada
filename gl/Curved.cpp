#include "gl/Curved.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>

#include "gl/Emit.h"
#include "gl/Lights.h"
#include "gl/Texture.h"

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

namespace {
constexpr std::size_t kMaxKnownAngles = 1 << 16;
}  // namespace

void PolarToXY(float& x, float& y, float r, float a) {
    // Every frame asks for the same few thousand rim angles, and the extended-precision
    // cosine and sine were most of a frame's own work: each angle's pair is computed once
    // and kept, so the results are the very same numbers. The table is bounded: angles
    // come from the divisions of a circle, and it starts afresh if it ever fills.
    struct Trig {
        long double c, s;
    };
    static std::unordered_map<std::uint32_t, Trig> known;
    const auto key = std::bit_cast<std::uint32_t>(a);
    auto it = known.find(key);
    if (it == known.end()) {
        if (known.size() >= kMaxKnownAngles) known.clear();
        const long double rad = static_cast<long double>(a) * std::numbers::pi_v<long double> / 180.0L;
        it = known.emplace(key, Trig{std::cos(rad), std::sin(rad)}).first;
    }
    x = static_cast<float>(r * it->second.c);
    y = static_cast<float>(r * it->second.s);
}

void NormalFromAngles(float ax, float ay, float az) {
    constexpr double kDeg = std::numbers::pi / 180.0;
    const double nx = std::cos(ax * kDeg), ny = std::cos(ay * kDeg), nz = std::sin(az * kDeg);
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A zero vector has no direction to keep; send it as it is rather than NaNs.
    const double k = len > 0 ? 1.0 / len : 1.0;
    glNormal3d(nx * k, ny * k, nz * k);
}

namespace {

constexpr float kOutlineOffset = 0.001f;

// Angle of rim sample i of a circle cut into d parts, in degrees.
float RimAngle(int i, int d) { return static_cast<float>(i * 360.0 / d); }

struct Polar {
    float x, y;
};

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
    glPushMatrix();
        SceneTranslate(s.PosX, s.PosY, s.PosZ);
        s.PosX = s.PosY = s.PosZ = 0;
        TurnAll(s);
        const float top = s.SizeZ;
        if (s.Fill) {
            glBegin(GL_QUAD_STRIP);
                SetShapeColor(false, s);
                for (int i = 0; i <= d; ++i) {
                    const float a = RimAngle(i, d);
                    const Polar n = Rim(1, a), p = Rim(s.Radius, a);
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
                        const Polar p = Rim(s.Radius, RimAngle(i, d));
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
                const Polar p0 = Rim(r, RimAngle(i, d)), p1 = Rim(r, RimAngle(i + 1, d));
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
                        const Polar p = Rim(r, RimAngle(i, d));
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
    glPushMatrix();
        SceneTranslate(s.PosX, s.PosY, 0);
        s.PosX = s.PosY = 0;
        TurnZ(s);
        // Latitude t from the top pole: ring height R cos t, ring radius R sin t.
        struct Ring {
            float t, h, r;
        };
        auto ring = [&](int k) {
            Ring g;
            g.t = static_cast<float>(k * 180.0 / bands);
            PolarToXY(g.h, g.r, s.Radius, g.t);
            g.h += s.PosZ;
            return g;
        };
        if (s.Fill) {
            SetShapeColor(false, s);
            for (int b = 0; b < bands; ++b) {
                const Ring r0 = ring(b), r1 = ring(b + 1);
                glBegin(GL_QUAD_STRIP);
                    for (int j = 0; j < d; ++j) {
                        const float g = RimAngle(j, d);
                        const Polar p0 = Rim(r0.r, g), p1 = Rim(r1.r, g);
                        NormalFromAngles(g, r0.t, g);
                        SceneVertex(p0.x, p0.y, r0.h);
                        NormalFromAngles(g, r1.t, g);
                        SceneVertex(p1.x, p1.y, r1.h);
                    }
                    NormalFromAngles(0, r0.t, 0);
                    SceneVertex(r0.r, 0, r0.h);
                    NormalFromAngles(0, r1.t, 0);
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
                    const float ga = RimAngle(j, d), gb = RimAngle(j + 1, d);
                    const Polar a0 = Rim(r0.r + kOutlineOffset, ga), b0 = Rim(r0.r + kOutlineOffset, gb);
                    const Polar a1 = Rim(r1.r + kOutlineOffset, ga), b1 = Rim(r1.r + kOutlineOffset, gb);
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
                        const float ang = RimAngle(j, d);
                        const Polar n = Rim(1, ang), p = Rim(s.Radius, ang);
                        const float c = p.x, sn = p.y;
                        switch (axis) {
                            case Axis::X:
                                SceneNormal(0, n.x, n.y);
                                SceneVertex(a.x, a.y + c, a.z + sn);
                                SceneVertex(b.x, b.y + c, b.z + sn);
                                break;
                            case Axis::Z:
                                SceneNormal(n.x, n.y, 0);
                                SceneVertex(a.x + c, a.y + sn, a.z);
                                SceneVertex(b.x + c, b.y + sn, b.z);
                                break;
                            case Axis::Y:
                                SceneNormal(n.x, 0, n.y);
                                SceneVertex(a.x + c, a.y, a.z + sn);
                                SceneVertex(b.x + c, b.y, b.z + sn);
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
                        const Polar q = Rim(s.Radius, RimAngle(j, d));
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
                    const Polar p = Rim(s.Radius, RimAngle(i, d));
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

#include "scene/ViewFit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace view {

namespace {

struct Vec {
    double x, y, z;
};

// OpenGL axes: the scene's height is y and its y is z (scene/SceneState.h). The frame
// turns by xAngle about x after turning by zAngle about the vertical.
Vec Turn(Vec p, double xAngle, double zAngle) {
    const double a = xAngle * std::numbers::pi / 180.0, b = zAngle * std::numbers::pi / 180.0;
    const Vec r{p.x * std::cos(b) + p.z * std::sin(b), p.y, -p.x * std::sin(b) + p.z * std::cos(b)};
    return {r.x, r.y * std::cos(a) - r.z * std::sin(a), r.y * std::sin(a) + r.z * std::cos(a)};
}

}  // namespace

Fit FitBox(const Box& box, double xAngle, double zAngle, double aspect, bool ortho, double fill) {
    const double cx = (box.MinX + box.MaxX) / 2.0, cy = (box.MinY + box.MaxY) / 2.0, cz = (box.MinZ + box.MaxZ) / 2.0;
    Fit fit{0.0, -cx, -cy, -cz};
    aspect = aspect > 0 ? aspect : 1.0;
    fill = std::clamp(fill, 0.01, 1.0);
    const double halfTan = std::tan(kFieldOfView / 2.0 * std::numbers::pi / 180.0) * fill;

    double distance = 0.0;             // perspective: how far the eye must stand from the centre
    double scale = 1e30;               // ortho: the largest scale that keeps every corner in
    for (int corner = 0; corner < 8; ++corner) {
        const Vec p{(corner & 1 ? box.MaxX : box.MinX) - cx, (corner & 4 ? box.MaxZ : box.MinZ) - cz,
                    (corner & 2 ? box.MaxY : box.MinY) - cy};
        const Vec q = Turn(p, xAngle, zAngle);
        // In front of the eye by (distance - q.z); the corner is inside when that depth
        // times the half-extent of the view covers its offset from the axis.
        distance = std::max({distance, q.z + std::fabs(q.y) / halfTan, q.z + std::fabs(q.x) / (halfTan * aspect),
                             q.z + kNearPlane / fill});
        if (std::fabs(q.x) > 0) scale = std::min(scale, fill * aspect / std::fabs(q.x));
        if (std::fabs(q.y) > 0) scale = std::min(scale, fill * kOrthoHalfHeight / std::fabs(q.y));
    }
    fit.Zoom = ortho ? scale : kEyeDistance - distance;
    return fit;
}

}  // namespace view

// The camera as the frame sets it up (scene/Frame.cpp, gl/Context.cpp GLResize), and the
// zoom and shifts that fit a box of the scene into the view. The constants restate the
// frame's camera so the fit can be computed without a context; tests/scene/ViewFitTest.cpp
// checks the fit against the frame's own matrices.
#pragma once

namespace view {

constexpr double kEyeDistance = 3.0;    // gluLookAt(0, 0, 3, ...): the eye on the +z axis
constexpr double kFieldOfView = 15.0;   // degrees, vertical, in perspective
constexpr double kNearPlane = 1.0;      // in perspective; nearer points are cut
constexpr double kOrthoHalfHeight = 1.0;  // ortho: -aspect..aspect by -1..1 before the zoom scale

// A box of the scene: x and y across the floor, z the height, in scene units.
struct Box {
    float MinX, MaxX, MinY, MaxY, MinZ, MaxZ;
};

// Zoom and shifts in scene units (what ReadControls makes of the sliders).
struct Fit {
    double Zoom;                   // perspective: the eye's move toward the scene; ortho: the scale
    double XShift, YShift, ZShift;  // the box's centre moved to the origin the view turns about
};

// The view that shows the whole box under the given angles (degrees, as the frame turns
// them), centred, with `fill` (0..1] of the view's width or height to spare the margin,
// in a view of the given width / height.
Fit FitBox(const Box& box, double xAngle, double zAngle, double aspect, bool ortho, double fill);

}  // namespace view

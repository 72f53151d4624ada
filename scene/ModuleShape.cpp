/*
 * Copies shared style into a fresh record, which callers then adjust.
 */
#include "scene/ModuleShape.h"

ShapeParam ModuleShape(const SceneState& s) {
    // The braces matter: callers leave some fields unset.
    ShapeParam r{};
    r.Divisions = s.Resolution;
    r.Alpha = s.Alpha;
    r.Fill = s.DrawFill;
    r.Frame = s.DrawFrame;
    r.FillColor = s.ChamberColor;
    r.FrameColor = s.FrameColor;
    return r;
}

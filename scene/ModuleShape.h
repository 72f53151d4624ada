// The record every module drawing starts from.
#pragma once

#include "gl/Shape.h"
#include "scene/SceneState.h"

// Style, resolution, the view's alpha and the chamber and outline colours of the state;
// every place, size, turn and part parameter zero.
ShapeParam ModuleShape(const SceneState& s);

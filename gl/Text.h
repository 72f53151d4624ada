// One line of 3D stroke-font text placed in the scene.
#pragma once

#include "gl/TextParam.h"

void DrawText3D(TextParam t);  // the whole text; sets the line width from t.Width and leaves it so

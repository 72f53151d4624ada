// The wafer-handling robot model: base, column, two-link arm(s), hand, wafer.
//
// Generic slots of the record:
//   FloatParam[0] R1, [1] R2: arm extension, 0 folded .. 1 straight, drawn no lower than -0.2
//   FloatParam[2] Z: lift (model units), [3] T: turn of the arm set (degrees),
//   FloatParam[4] X: travel along scene x (scene units, not scaled), [9] scale of the model
//   IntParam[0], [1]: wafer on the first, second hand; [2]: dual arm; [3]: 1 "VAC" style, else "ATM"
//   (a flag is on only when it equals 1)
//   FillColor body, Colors[0] hand, Colors[1] wafer; Texture for the wafers
#pragma once

#include "gl/Shape.h"

void DrawRobot(ShapeParam s);

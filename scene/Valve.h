// The slit valve: door valve and gate valves alike.
#pragma once

#include "gl/Shape.h"
#include "scene/Layout.h"

// The valve record of the tool: the shared valve sizes on a record preset for the frame,
// placed at `at`, turned by rotZ, in state 0 "Open", 1 "Close", 2 "Moving".
ShapeParam ValveRecord(ShapeParam base, LayoutPoint at, float rotZ, int state);
// Frame of SizeX x SizeZ, SizeY deep, centred on (PosX, PosY, PosZ), turned by RotZ;
// FloatParam[0] the frame bar width, FillColor frame and housing, Colors[0] the plate,
// IntParam[0] the state (any other value draws like "Close").
void DrawValve(ShapeParam v);

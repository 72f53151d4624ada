// One process module: stage, lift pins, wafer, chamber.
#pragma once

#include "gl/Shape.h"
#include "gl/Texture.h"

// The chamber centred on (PosX, PosY, PosZ), SizeX x SizeY x SizeZ, turned by RotZ;
// FillColor the walls, Colors[0] the top, [1] the pedestal, [2] stage and lifter plate,
// [3] the pins, [4] the wafer (with the given picture); IntParam[0] 1 with a wafer,
// [1] the pin state (0 "Up", 1 "Mid", 2 "Down"), [2] 1 with the chamber shown.
void DrawProcessModule(ShapeParam s, const TextureImage& waferTexture);

// The aligner beside the EFEM.
#pragma once

#include "gl/Shape.h"
#include "gl/Texture.h"

// The body box at (PosX, PosY, PosZ), SizeX x SizeY x SizeZ in FillColor; the chuck turned
// by RotZ degrees; IntParam[0] 1 puts a wafer (Colors[1], the given picture) on the chuck.
void DrawAligner(ShapeParam s, const TextureImage& waferTexture);

// A FOUP, the 25-slot wafer pod on a load port.
#pragma once

#include "gl/Shape.h"
#include "gl/Texture.h"

// Centred on (PosX, PosY, PosZ), SizeX x SizeY x SizeZ; FillColor the shell, Colors[0] the
// grips, Colors[1] the wafers; IntParam[0] 1 while docked (no door), IntParam[1] the
// occupied slots as bits (slot 1 is bit 0). The wafers carry the given picture.
void DrawFoup(ShapeParam s, const TextureImage& waferTexture);

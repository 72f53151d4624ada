// The 3D text record: one line of stroke-font text placed in the scene.
#pragma once

#include <string>

#include "gl/Color.h"

struct TextParam {
    bool Visible = false;      // text shown; tested by the caller
    float Width = 0;           // stroke line width in pixels
    float Size = 0;            // 0 "S", 1 "M", 2 "L", held as a real number
    int Direction = 0;         // 0 along +x, 1 along -y, 2 downward
    float PosX = 0, PosY = 0;  // centre of the text, scene units
    float PosZ = 0;            // baseline height for directions 0 and 1
    std::string Text;          // one byte a character
    bool DirLock = false;      // fixed to the screen; tested by the caller
    TColor Color = 0;          // 0x00BBGGRR
    float Alpha = 0;           // opacity with a lit material
    friend bool operator==(const TextParam&, const TextParam&) = default;
};

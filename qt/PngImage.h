// Pictures of the view as PNG files, through Qt's encoder.
#pragma once

#include <QImage>
#include <string>

#include "gl/EglSurface.h"

// The frame as the bytes of an RGB PNG (alpha dropped: the view's background is
// cleared with alpha 0 and must not come out transparent). False for a picture
// whose pixels do not match its size.
bool EncodePng(const RgbaImage& frame, std::string& png);
// The frame as an RGB image (alpha dropped); a null image for a frame without pixels.
QImage ToRgbImage(const RgbaImage& frame);

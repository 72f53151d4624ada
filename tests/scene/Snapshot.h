// Writes a picture that failed a check next to the test's output, as PNG.
#pragma once

#include <QImage>
#include <string>

#include "gl/EglSurface.h"

inline std::string SaveFailureImage(const RgbaImage& img, const std::string& name) {
    const std::string file = "failed-" + name + ".png";
    QImage q(img.Pixels.data(), img.Width, img.Height, img.Width * 4, QImage::Format_RGBA8888);
    q.save(QString::fromStdString(file));
    return file;
}

/*
 * Repacks a frame of four-byte pixels into a three-byte RGB image, then encodes that as PNG in
 * memory.
 */
#include "qt/PngImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

QImage ToRgbImage(const RgbaImage& frame) {
    if (frame.Width <= 0 || frame.Height <= 0 ||
        frame.Pixels.size() != static_cast<std::size_t>(frame.Width) * frame.Height * 4)
        return {};
    // Repacked by hand: a format conversion would treat the zero alpha as transparency.
    QImage rgb(frame.Width, frame.Height, QImage::Format_RGB888);
    // Each row is addressed through scanLine because QImage pads rows to four bytes: a width of 5
    // takes 16 bytes, not 15.
    for (int y = 0; y < frame.Height; ++y) {
        uchar* out = rgb.scanLine(y);
        for (int x = 0; x < frame.Width; ++x) {
            const std::uint8_t* p = frame.At(x, y);
            out[3 * x] = p[0];
            out[3 * x + 1] = p[1];
            out[3 * x + 2] = p[2];
        }
    }
    return rgb;
}

bool EncodePng(const RgbaImage& frame, std::string& png) {
    const QImage rgb = ToRgbImage(frame);
    if (rgb.isNull()) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !rgb.save(&buffer, "PNG")) return false;
    // Assigned only once encoding has succeeded, so a failure leaves the caller's string
    // untouched.
    png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

#include "qt/BitmapFile.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <stdexcept>

#include "io/File.h"

namespace {

// Decoded as BMP whatever the name says: the texture list names bitmaps only.
Bitmap Decode(QIODevice& device, const std::string& name) {
    QImageReader reader(&device, "bmp");
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull()) {
        throw std::runtime_error("\"" + name + "\" is not a readable bitmap: " + reader.errorString().toStdString());
    }
    // One 32-bit format for every source depth, so that each scan line can be read as an array of
    // QRgb.
    image = image.convertToFormat(QImage::Format_RGB32);
    Bitmap bmp;
    bmp.Width = image.width();
    bmp.Height = image.height();
    bmp.Pixels.reserve(static_cast<std::size_t>(bmp.Width) * static_cast<std::size_t>(bmp.Height));
    for (int y = 0; y < bmp.Height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < bmp.Width; ++x) {
            const QRgb p = row[x];
            // Red goes into the lowest byte: red 255, green 128, blue 0 becomes 0x000080FF.
            bmp.Pixels.push_back(static_cast<TColor>(qRed(p)) | static_cast<TColor>(qGreen(p)) << 8 |
                                 static_cast<TColor>(qBlue(p)) << 16);
        }
    }
    return bmp;
}

}  // namespace

Bitmap ReadBitmapFile(const std::string& file) {
    // A regular file of a bitmap's size only: a FIFO named in the list would hang the
    // start, a link to /dev/zero never end.
    std::string bytes;
    if (const io::ReadFailure failure = io::ReadInputFile(file, kMaxBitmapBytes, bytes))
        throw std::runtime_error("\"" + file + "\" cannot be read: " + failure.Reason);
    return DecodeBitmap(bytes, file);
}

Bitmap DecodeBitmap(std::string_view bytes, const std::string& name) {
    // fromRawData does not copy, so the bytes must stay valid until Decode returns; the Bitmap has
    // its own pixels.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return Decode(buffer, name);
}

#include "qt/BitmapFile.h"

#include <QImage>
#include <QImageReader>
#include <stdexcept>

Bitmap ReadBitmapFile(const std::string& file) {
    // Decoded as BMP whatever the name says: the texture list names bitmaps only.
    QImageReader reader(QString::fromLocal8Bit(file.c_str()), "bmp");
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull()) {
        throw std::runtime_error("\"" + file + "\" is not a readable bitmap: " + reader.errorString().toStdString());
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    Bitmap bmp;
    bmp.Width = image.width();
    bmp.Height = image.height();
    bmp.Pixels.reserve(static_cast<std::size_t>(bmp.Width) * bmp.Height);
    for (int y = 0; y < bmp.Height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < bmp.Width; ++x) {
            const QRgb p = row[x];
            bmp.Pixels.push_back(static_cast<TColor>(qRed(p)) | static_cast<TColor>(qGreen(p)) << 8 |
                                 static_cast<TColor>(qBlue(p)) << 16);
        }
    }
    return bmp;
}

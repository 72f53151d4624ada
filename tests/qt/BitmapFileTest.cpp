// Bitmap files through Qt's decoder into texture pictures, and the errors it reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "qt/BitmapFile.h"

namespace fs = std::filesystem;

namespace {

struct BitmapFiles : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("kelvorin-bmp-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
};

TEST_F(BitmapFiles, PixelsComeBackAsColoursTopRowFirst) {
    for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_Indexed8}) {
        QImage img(3, 2, QImage::Format_RGB32);
        img.fill(Qt::white);
        img.setPixel(0, 0, qRgb(255, 0, 0));   // top left red
        img.setPixel(2, 1, qRgb(0, 0, 255));   // bottom right blue
        img.setPixel(1, 0, qRgb(10, 20, 30));
        const std::string file = Path("pic.bmp");
        ASSERT_TRUE(img.convertToFormat(format).save(QString::fromStdString(file), "BMP"));
        const Bitmap bmp = ReadBitmapFile(file);
        ASSERT_EQ(bmp.Width, 3);
        ASSERT_EQ(bmp.Height, 2);
        EXPECT_EQ(bmp.Pixels[0], 0x0000FFu) << format;   // 0x00BBGGRR
        EXPECT_EQ(bmp.Pixels[1], 0x1E140Au) << format;
        EXPECT_EQ(bmp.Pixels[5], 0xFF0000u) << format;
    }
}

TEST_F(BitmapFiles, NotABitmapNamesTheFile) {
    const std::string text = Path("notes.bmp");
    std::ofstream(text) << "this is not a picture";
    const std::string png = Path("really-a-png.bmp");
    QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(png), "PNG");
    const std::string empty = Path("empty.bmp");
    std::ofstream{empty};
    for (const std::string& file : {text, png, empty}) {
        try {
            ReadBitmapFile(file);
            ADD_FAILURE() << file << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    }
}

}  // namespace

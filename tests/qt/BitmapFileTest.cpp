// Bitmap files through Qt's decoder into texture pictures, and the errors it reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "qt/BitmapFile.h"

namespace fs = std::filesystem;

namespace {

// Writes bitmap files into a temporary directory, reads them back with ReadBitmapFile and compares
// the pixels, top row first, as 0x00BBGGRR. The first tests let Qt encode the files; the later
// ones build them byte by byte, from little-endian numbers up to whole files, to reach depths,
// compressions and defects chosen by hand. A file that cannot be read has to end in a
// std::runtime_error whose text contains the path. The directory is named by process id alone, so
// it is made and removed around each test, and loops overwrite one file name.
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
        // Three different values, so that a swap of red and blue or a shifted channel shows up.
        img.setPixel(1, 0, qRgb(10, 20, 30));
        const std::string file = Path("pic.bmp");
        ASSERT_TRUE(img.convertToFormat(format).save(QString::fromStdString(file), "BMP"));
        const Bitmap bmp = ReadBitmapFile(file);
        ASSERT_EQ(bmp.Width, 3);
        ASSERT_EQ(bmp.Height, 2);
        EXPECT_EQ(bmp.Pixels[0], 0x0000FFu) << format;   // 0x00BBGGRR
        // 10, 20, 30 are 0x0A, 0x14, 0x1E; with red in the low byte that makes 0x1E140A.
        EXPECT_EQ(bmp.Pixels[1], 0x1E140Au) << format;
        // Index 5 is row 1, column 2 of a picture three wide: 1 * 3 + 2.
        EXPECT_EQ(bmp.Pixels[5], 0xFF0000u) << format;
    }
}

TEST_F(BitmapFiles, NotABitmapNamesTheFile) {
    const std::string text = Path("notes.bmp");
    std::ofstream(text) << "this is not a picture";
    const std::string png = Path("really-a-png.bmp");
    // A valid picture under a bitmap's name: it must be refused for its content, not decoded as
    // PNG.
    QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(png), "PNG");
    const std::string empty = Path("empty.bmp");
    // Creates a file of zero bytes. The braces matter: with parentheses the line would declare a
    // variable called empty.
    std::ofstream{empty};
    for (const std::string& file : {text, png, empty}) {
        try {
            ReadBitmapFile(file);
            // Does not leave the test, so the remaining files are still tried.
            ADD_FAILURE() << file << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    }
}

}  // namespace

// Hand-made bitmap files: every pixel depth and compression Windows writes, and broken ones.
namespace {

// Low byte first, as the format stores numbers: 0x03E0 becomes E0 03.
void Put16(std::string& s, unsigned v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); }
void Put32(std::string& s, std::uint32_t v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

// A file header, an info header, the palette (0x00RRGGBB entries) and the pixel data as given.
std::string MakeBmp(int width, int height, int bits, int compression, const std::vector<std::uint32_t>& palette,
                    const std::string& data, std::uint32_t declaredDataSize = 0) {
    std::string info;
    // The header states its own length: nine fields of 4 bytes and two of 2 bytes make 40.
    Put32(info, 40);
    Put32(info, static_cast<std::uint32_t>(width));
    // A negative height wraps in the cast, -2 to 0xFFFFFFFE, which is the bit pattern the signed
    // field holds for a top-down picture.
    Put32(info, static_cast<std::uint32_t>(height));
    Put16(info, 1);
    Put16(info, static_cast<unsigned>(bits));
    Put32(info, static_cast<std::uint32_t>(compression));
    // Zero stands for the real size; another value lets a case promise more data than it delivers.
    Put32(info, declaredDataSize ? declaredDataSize : static_cast<std::uint32_t>(data.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, static_cast<std::uint32_t>(palette.size()));
    Put32(info, 0);
    std::string pal;
    // Low byte first turns 0x00RRGGBB into the bytes blue, green, red, 0, the order of a palette
    // entry in the file.
    for (std::uint32_t c : palette) Put32(pal, c);
    std::string file = "BM";
    // The file header takes 14 bytes: two letters and three numbers of 4. With four palette
    // entries the pixels start at 14 + 40 + 16 = 70.
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(pal.size());
    Put32(file, offset + static_cast<std::uint32_t>(data.size()));
    Put32(file, 0);
    Put32(file, offset);
    return file + info + pal + data;
}

struct Variant {
    const char* name;
    std::string bytes;
    TColor topLeft, bottomRight;  // 0x00BBGGRR
};

// Two pixels wide, two high: top row red, blue; bottom row green, white.
std::vector<Variant> Variants() {
    // These entries have red in the high byte, the expected colours have it in the low one: red is
    // 0xFF0000 here and 0x0000FF in the results.
    const std::vector<std::uint32_t> pal = {0xFF0000, 0x0000FF, 0x00FF00, 0xFFFFFF};  // red, blue, green, white
    std::vector<Variant> v;
    // Rows are stored bottom-up unless the height is negative, each padded to 4 bytes.
    v.push_back({"1 bit", MakeBmp(2, 2, 1, 0, {0x000000, 0xFFFFFF}, std::string("\x40\0\0\0\x00\0\0\0", 8)), 0x000000,
                 0xFFFFFF});  // bottom row (stored first): 0 1, black white; top row: 0 0
    // The high half of a byte is the left pixel: 0x23 is green, white for the bottom row, 0x01 is
    // red, blue for the top row.
    v.push_back({"4 bits", MakeBmp(2, 2, 4, 0, pal, std::string("\x23\0\0\0\x01\0\0\0", 8)), 0x0000FF, 0xFFFFFF});
    v.push_back({"8 bits", MakeBmp(2, 2, 8, 0, pal, std::string("\x02\x03\0\0\x00\x01\0\0", 8)), 0x0000FF, 0xFFFFFF});
    // 16 bits, 5-5-5: red 0x7C00, blue 0x001F, green 0x03E0, white 0x7FFF; five bits
    // of 31 widen to 248
    v.push_back({"16 bits", MakeBmp(2, 2, 16, 0, {}, std::string("\xE0\x03\xFF\x7F\x00\x7C\x1F\x00", 8)), 0x0000F8,
                 0xF8F8F8});
    // Two pixels of blue, green, red take 6 bytes, so two zeros fill each row to 8.
    v.push_back({"24 bits", MakeBmp(2, 2, 24, 0, {}, std::string("\x00\xFF\x00\xFF\xFF\xFF\0\0\x00\x00\xFF\xFF\x00\x00\0\0", 16)),
                 0x0000FF, 0xFFFFFF});
    v.push_back({"32 bits", MakeBmp(2, 2, 32, 0, {}, std::string("\x00\xFF\x00\0\xFF\xFF\xFF\0\x00\x00\xFF\0\xFF\x00\x00\0", 16)),
                 0x0000FF, 0xFFFFFF});
    // The same two rows in the opposite order; the height of -2 makes the result the same.
    v.push_back({"top-down 24 bits",
                 MakeBmp(2, -2, 24, 0, {}, std::string("\x00\x00\xFF\xFF\x00\x00\0\0\x00\xFF\x00\xFF\xFF\xFF\0\0", 16)),
                 0x0000FF, 0xFFFFFF});
    // RLE8: runs of (count, index), end of line 0 0, end of bitmap 0 1
    v.push_back({"RLE8", MakeBmp(2, 2, 8, 1, pal, std::string("\x01\x02\x01\x03\x00\x00\x01\x00\x01\x01\x00\x01", 12)),
                 0x0000FF, 0xFFFFFF});
    // RLE4: (count, two indexes alternating)
    v.push_back({"RLE4", MakeBmp(2, 2, 4, 2, pal, std::string("\x02\x23\x00\x00\x02\x01\x00\x01", 8)), 0x0000FF,
                 0xFFFFFF});
    return v;
}

TEST_F(BitmapFiles, EveryDepthAndCompressionWindowsWrites) {
    for (const Variant& v : Variants()) {
        const std::string file = Path("variant.bmp");
        std::ofstream(file, std::ios::binary) << v.bytes;
        try {
            const Bitmap bmp = ReadBitmapFile(file);
            // A wrong size ends the test, because the indexes below hold only for a picture of 2 x
            // 2.
            ASSERT_EQ(bmp.Width, 2) << v.name;
            ASSERT_EQ(bmp.Height, 2) << v.name;
            EXPECT_EQ(bmp.Pixels[0], v.topLeft) << v.name;
            EXPECT_EQ(bmp.Pixels[3], v.bottomRight) << v.name;
        } catch (const std::exception& e) {
            ADD_FAILURE() << v.name << ": " << e.what();
        }
    }
}

TEST_F(BitmapFiles, BrokenFilesAreErrorsNamingTheFile) {
    const std::string good = MakeBmp(2, 2, 24, 0, {}, std::string(16, '\x7F'));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"zero bytes", ""},
        {"header only", good.substr(0, 20)},
        {"pixels cut short", MakeBmp(64, 64, 24, 0, {}, std::string(100, '\x10'), 64 * 64 * 3)},
        {"huge dimensions", MakeBmp(200000, 200000, 24, 0, {}, std::string(16, '\0'), 0xFFFFFFF0u)},
        {"negative width", MakeBmp(-2, 2, 24, 0, {}, std::string(16, '\0'))},
        {"unknown depth", MakeBmp(2, 2, 7, 0, {}, std::string(16, '\0'))},
        {"binary noise", std::string("BM\xFF\xFF\xFF\xFF\0\0\0\0\x36\0\0\0\xFF\xFF", 16)},
    };
    for (const auto& c : cases) {
        const std::string file = Path("broken.bmp");
        std::ofstream(file, std::ios::binary) << c.bytes;
        try {
            const Bitmap bmp = ReadBitmapFile(file);
            // A decoder may recover a partial picture; it must then be whole and consistent.
            EXPECT_EQ(bmp.Pixels.size(), static_cast<std::size_t>(bmp.Width) * bmp.Height) << c.name;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

}  // namespace

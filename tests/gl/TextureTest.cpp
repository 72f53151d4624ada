// The texture list, the 64 x 64 texels taken from a picture, and the textured rectangle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "gl/Texture.h"
#include "tests/gl/Feedback.h"

namespace fs = std::filesystem;

namespace {

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> want;
};

TEST(SplitTextureList, NamesSeparatorsAndQuotes) {
    // The zero byte row passes its length, 5 + 1 + 5 = 11, because a string built from the bare
    // literal would already stop at the zero and the row would test nothing.
    const SplitCase cases[] = {
        {"comma and space", "a.bmp, b.bmp", {"a.bmp", "b.bmp"}},
        {"two commas give an empty name", "a.bmp,,b.bmp", {"a.bmp", "", "b.bmp"}},
        {"blanks separate", "a.bmp\tb.bmp\r\nc.bmp", {"a.bmp", "b.bmp", "c.bmp"}},
        {"trimmed", "  \n a.bmp \r\n", {"a.bmp"}},
        {"only blanks", " \r\n\t ", {}},
        {"trailing comma", "a.bmp,", {"a.bmp"}},
        {"quoted with spaces", "\"my file.bmp\",b", {"my file.bmp", "b"}},
        {"doubled quote", "\"say \"\"hi\"\".bmp\"", {"say \"hi\".bmp"}},
        {"unterminated quote takes the rest", "a,\"open name", {"a", "open name"}},
        {"zero byte ends the text", std::string("a.bmp\0b.bmp", 11), {"a.bmp"}},
        {"high bytes belong to names", "\xE9t\xE9.bmp", {"\xE9t\xE9.bmp"}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(SplitTextureList(c.text), c.want) << c.name;
}

// A picture of the given size whose pixel (x, y) has red x, green y, blue 7.
Bitmap Gradient(int w, int h) {
    Bitmap b{w, h, {}};
    // Row 0 comes first, so pixel (x, y) sits at index y * w + x; pixel (5, 3) is 0x070305.
    // Neither size may pass 256, or a coordinate would spill into the next colour byte.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.Pixels.push_back(0x070000u | (static_cast<TColor>(y) << 8) | static_cast<TColor>(x));
    return b;
}

// Runs each test in a fresh working directory, where the list and "tex.bmp" are looked up.
struct Textures : GlFixture {
    fs::path dir, before;
    std::vector<std::string> reads;
    // The name is recorded before the throw, so a failing file also appears in reads. The file's
    // content is ignored; a name containing "bad" is what makes it fail.
    BitmapReader reader = [this](const std::string& file) {
        reads.push_back(file);
        if (file.find("bad") != std::string::npos) throw std::runtime_error(file + ": not a bitmap");
        return Gradient(32, 32);
    };
    std::array<TextureImage, 10> slots{};

    void SetUp() override {
        GlFixture::SetUp();
        before = fs::current_path();
        // Process id and test name together keep test runs that share the temporary directory
        // apart.
        dir = fs::temp_directory_path() / ("kelvorin-tex-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    void TearDown() override {
        // The old directory is restored before the removal, so the process does not stand in a
        // directory that is being deleted.
        fs::current_path(before);
        fs::remove_all(dir);
        GlFixture::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // loader looks. Binary mode keeps the line ends as written.
    static void Write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    int Load() { return LoadTextureList("TexList.txt", slots.data(), 10, reader); }
    // Three bytes a texel, 64 texels a row: row 63, column 5 starts at (63 * 64 + 5) * 3 = 12111.
    const std::uint8_t* Texel(int slot, int row, int col) const { return &slots[slot].Pixels[(row * 64 + col) * 3]; }
};

TEST_F(Textures, ListedFilesGoToTheirSlots) {
    Write("one.bmp", "x");
    Write("two.bmp", "x");
    Write("TexList.txt", "one.bmp, two.bmp");
    EXPECT_EQ(Load(), 2);
    EXPECT_TRUE(slots[0].Loaded && slots[1].Loaded);
    EXPECT_FALSE(slots[2].Loaded);
    EXPECT_EQ(reads, (std::vector<std::string>{"one.bmp", "two.bmp"}));
    EXPECT_TRUE(glIsTexture(slots[1].TexName));
}

TEST_F(Textures, MissingFileOrEmptyNameGetsThePlaceholder) {
    Write("one.bmp", "x");
    Write("TexList.txt", "one.bmp,,gone.bmp");
    // The count includes the slots that got the placeholder, and an empty name still uses up its
    // slot.
    EXPECT_EQ(Load(), 3);
    EXPECT_EQ(reads.size(), 1u);  // neither the empty name nor the missing file is read
    for (int slot : {1, 2}) {
        ASSERT_TRUE(slots[slot].Loaded);
        // red grows up the rows, green along the columns, blue falls with red
        const std::uint8_t* bottomLeft = Texel(slot, 0, 0);
        // 251 is 255 * 63 / 64 cut to a whole number, so the last of the 64 steps stays just short
        // of 255; blue is 255 - 251 = 4.
        const std::uint8_t* topRight = Texel(slot, 63, 63);
        EXPECT_EQ((std::array<int, 3>{bottomLeft[0], bottomLeft[1], bottomLeft[2]}), (std::array<int, 3>{0, 0, 255}));
        EXPECT_EQ((std::array<int, 3>{topRight[0], topRight[1], topRight[2]}), (std::array<int, 3>{251, 251, 4}));
    }
}

TEST_F(Textures, OnlyTheFirstTenNamesCountHoweverLongTheList) {
    // Far past any fixed buffer: 10 kB of names.
    std::string list;
    // Stops after 843 names and 10006 characters. None of these files exists, so the ten slots are
    // filled with placeholders.
    for (int i = 0; list.size() < 10000; ++i) list += "name" + std::to_string(i) + ".bmp,";
    Write("TexList.txt", list);
    EXPECT_EQ(Load(), 10);
    for (const TextureImage& t : slots) EXPECT_TRUE(t.Loaded);
}

TEST_F(Textures, BlankListLoadsNothingAndDoesNotFallBack) {
    // With tex.bmp present a fallback would return 1, so the 0 below shows that a list of blanks
    // still counts as a list.
    Write("tex.bmp", "x");
    Write("TexList.txt", " \r\n\t");
    EXPECT_EQ(Load(), 0);
    EXPECT_TRUE(reads.empty());
}

TEST_F(Textures, WithoutAListTexBmpGoesToSlotZero) {
    EXPECT_EQ(Load(), 0);  // neither list nor fallback
    Write("tex.bmp", "x");
    EXPECT_EQ(Load(), 1);
    EXPECT_TRUE(slots[0].Loaded);
    EXPECT_FALSE(slots[1].Loaded);  // the wafers stay untextured
    Write("TexList.txt", "");  // an empty list counts as no list
    EXPECT_EQ(Load(), 1);
}

TEST_F(Textures, UnreadableBitmapStopsTheListAndNamesTheFile) {
    // All three files exist, so slot 2 can stay empty only because loading stopped at the second
    // name.
    for (const char* f : {"one.bmp", "bad.bmp", "three.bmp"}) Write(f, "x");
    Write("TexList.txt", "one.bmp bad.bmp three.bmp");
    try {
        Load();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("bad.bmp"), std::string::npos);
    }
    EXPECT_TRUE(slots[0].Loaded);
    EXPECT_FALSE(slots[1].Loaded);
    EXPECT_FALSE(slots[2].Loaded);
}

TEST_F(Textures, SmallPictureFillsTheUpperLeftQuarterWhiteElsewhere) {
    Write("small.bmp", "x");
    LoadTextureImage("small.bmp", slots[0], reader);
    // Texel row i, column j shows pixel (j, 63 - i): the 32 x 32 picture lands in rows 32..63.
    const std::uint8_t* t = Texel(0, 63, 5);  // pixel (5, 0)
    EXPECT_EQ((std::array<int, 3>{t[0], t[1], t[2]}), (std::array<int, 3>{5, 0, 7}));
    t = Texel(0, 32, 31);  // pixel (31, 31)
    EXPECT_EQ((std::array<int, 3>{t[0], t[1], t[2]}), (std::array<int, 3>{31, 31, 7}));
    // Just below the picture, just right of it, and the far lower right corner.
    for (auto [row, col] : {std::pair{31, 0}, std::pair{63, 32}, std::pair{0, 63}}) {
        t = Texel(0, row, col);
        EXPECT_EQ((std::array<int, 3>{t[0], t[1], t[2]}), (std::array<int, 3>{255, 255, 255})) << row << "," << col;
    }
    GLint v = 0;
    glBindTexture(GL_TEXTURE_2D, slots[0].TexName);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &v);
    EXPECT_EQ(v, GL_REPEAT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
    EXPECT_EQ(v, GL_NEAREST);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));  // texturing stays off until a primitive needs it
}

TEST_F(Textures, ReaderThatLiesAboutItsSizeIsAnErrorNotARead) {
    Write("short.bmp", "x");
    // Claims 64 * 64 = 4096 pixels but delivers 10, so a loader trusting the size would read past
    // the end of the vector.
    BitmapReader liar = [](const std::string&) { return Bitmap{64, 64, std::vector<TColor>(10)}; };
    EXPECT_THROW(LoadTextureImage("short.bmp", slots[0], liar), std::runtime_error);
    EXPECT_FALSE(slots[0].Loaded);
}

TEST_F(Textures, TexturedRectNeedsALoadedTextureAndFill) {
    ShapeParam s;
    InitShapes(&s, 1);
    // The sizes are full lengths around the origin, so 2 puts the corners at -1 and 1.
    s.SizeX = s.SizeZ = 2;
    EXPECT_TRUE(Capture([&] { DrawTexturedRect(slots[0], s); }).empty());  // not loaded
    Write("one.bmp", "x");
    LoadTextureImage("one.bmp", slots[0], reader);
    s.Fill = false;
    EXPECT_TRUE(Capture([&] { DrawTexturedRect(slots[0], s); }).empty());
    s.Fill = true;
    const auto prims = Capture([&] { DrawTexturedRect(slots[0], s); });
    const auto vs = Vertices(prims, FbPrimitive::Polygon);
    EXPECT_TRUE(HasScenePoint(vs, -1, 0, -1) && HasScenePoint(vs, 1, 0, 1));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

}  // namespace

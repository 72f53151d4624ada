// Recordings written and read back through the same FFmpeg libraries: frame count, size,
// duration and the first picture; PNG sequences; the errors, each leaving nothing behind.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qt/VideoWriter.h"
#include "tests/qt/VideoDecode.h"

namespace fs = std::filesystem;

namespace {

// A picture that changes from frame to frame: a grey level and a vertical ramp of red.
RgbaImage Picture(int w, int h, int index) {
    RgbaImage img;
    img.Width = w;
    img.Height = h;
    // Four bytes a pixel in the order red, green, blue, alpha; widening to size_t first keeps the
    // product out of int arithmetic.
    img.Pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &img.Pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            // Red depends only on the row: with h = 6 the rows hold 0, 51, 102, 153, 204, 255. The
            // height must be at least 2, since h - 1 is the divisor.
            p[0] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            // Green carries the frame number: frame 2 is 10, frame 49 is 245, and the value first
            // wraps at frame 52 (260 becomes 4).
            p[1] = static_cast<std::uint8_t>((index * 5) % 256);
            p[2] = 128;
            p[3] = 255;
        }
    return img;
}

// Gives each test an empty folder of its own, named after the process and the test so that
// parallel runs do not meet, and removes it afterwards.
struct VideoWriterTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kelvorin-video-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by a killed run with the same process id would otherwise add entries to
        // Files().
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Lists folders as well as files, relative to dir, so a leftover empty folder also counts.
    // Sorted because directory iteration has no fixed order.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir)) out.push_back(fs::relative(e.path(), dir).string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(VideoWriterTest, TwoSecondsDecodeBackToFiftyFramesOfTheirSize) {
    const std::string file = (dir / "two.mp4").string();
    std::string error;
    auto writer = VideoWriter::Open({file, 64, 48, 25}, error);
    ASSERT_TRUE(writer) << error;
    // 50 frames at 25 a second give the 2.0 seconds expected below.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(writer->Add(Picture(64, 48, i), error)) << error;
    ASSERT_TRUE(writer->Finish(error)) << error;
    EXPECT_EQ(writer->FramesWritten(), 50);
    EXPECT_EQ(Files(), std::vector<std::string>{"two.mp4"}) << "no temporary file left";

    const Decoded d = Decode(file);
    EXPECT_EQ(d.codec, "h264");
    EXPECT_EQ(d.frames, 50);
    EXPECT_EQ(d.width, 64);
    EXPECT_EQ(d.height, 48);
    EXPECT_NEAR(d.seconds, 2.0, 1e-6);
    // MaxDifference indexes both pictures by the size of the first, so the sizes must agree before
    // it runs.
    ASSERT_EQ(d.first.Pixels.size(), Picture(64, 48, 0).Pixels.size());
    EXPECT_LE(MaxDifference(d.first, Picture(64, 48, 0)), 12) << "the first picture, through YUV 4:2:0 and back";
}

TEST_F(VideoWriterTest, AFolderTakesANumberedPngSequence) {
    // Two ways to name a folder: a trailing slash on one that does not exist yet, and the plain
    // path of one that does.
    for (const std::string& out : {(dir / "new" / "").string(), (dir / "existing").string()}) {
        SCOPED_TRACE(out);
        fs::create_directories(dir / "existing");
        std::string error;
        auto writer = VideoWriter::Open({out, 8, 6, 25}, error);
        ASSERT_TRUE(writer) << error;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer->Add(Picture(8, 6, i), error)) << error;
        ASSERT_TRUE(writer->Finish(error)) << error;
        const fs::path folder = out;
        for (int i = 0; i < 3; ++i) {
            const QImage png(QString::fromStdString((folder / ("frame-00000" + std::to_string(i) + ".png")).string()));
            ASSERT_FALSE(png.isNull()) << i;
            EXPECT_EQ(png.size(), QSize(8, 6));
            // PNG is lossless, so the green level must match exactly: 0, 5 and 10 for frames 0, 1
            // and 2. Swapped or repeated frames would show here.
            EXPECT_EQ(png.pixelColor(0, 5).green(), i * 5) << "frame " << i << " in its place";
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
    }
}

// Every refusal says what is wrong and leaves the folder as it was.
TEST_F(VideoWriterTest, BadOutputsAreRefusedWithAReason) {
    fs::create_directories(dir / "used");
    std::ofstream(dir / "used" / "frame-000000.png") << "x";
    std::ofstream(dir / "plain") << "x";
    struct Case {
        const char* name;
        std::string path;
        int w, h, fps;
        // Only a part of the message, looked up with find(), so paths and system error texts
        // around it do not matter.
        const char* says;
    };
    const Case cases[] = {
        {"odd size", (dir / "a.mp4").string(), 599, 300, 25, "an H.264 video needs an even width and height, not 599x300"},
        {"no size", (dir / "a.mp4").string(), 0, 300, 25, "a recording is 1x1 to 4096x4096, not 0x300"},
        {"huge", (dir / "a.mp4").string(), 8192, 300, 25, "a recording is 1x1 to 4096x4096, not 8192x300"},
        {"frame rate", (dir / "a.mp4").string(), 64, 48, 0, "a recording takes 1 to 120 frames a second, not 0"},
        {"extension", (dir / "a.avi").string(), 64, 48, 25, "a recording is written as OUT.mp4, or as PNG frames"},
        {"missing folder", (dir / "no" / "a.mp4").string(), 64, 48, 25, "cannot write "},
        {"folder in use", (dir / "used").string(), 64, 48, 25, "already holds frame-*.png files"},
        {"file as folder", (dir / "plain" / "").string(), 64, 48, 25, "cannot"},
    };
    // Taken after the preparation above, so it holds "plain", "used" and the frame inside "used";
    // each refused Open must leave exactly these.
    const std::vector<std::string> before = Files();
    for (const Case& c : cases) {
        // Fresh for each case, so the message of an earlier refusal cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(VideoWriter::Open({c.path, c.w, c.h, c.fps}, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(Files(), before) << c.name;
    }
}

TEST_F(VideoWriterTest, ACancelledRecordingLeavesNothingBehind) {
    for (const std::string& out : {(dir / "c.mp4").string(), (dir / "frames" / "").string()}) {
        SCOPED_TRACE(out);
        std::string error;
        auto writer = VideoWriter::Open({out, 32, 24, 25}, error);
        ASSERT_TRUE(writer) << error;
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(writer->Add(Picture(32, 24, i), error));
        writer->Cancel();
        // Checked while the writer still exists: Cancel() itself must clean up, not the
        // destructor. For the PNG case the "frames" folder must be gone too.
        EXPECT_TRUE(Files().empty());
        auto dropped = VideoWriter::Open({out, 32, 24, 25}, error);  // destroyed unfinished: the same
        ASSERT_TRUE(dropped) << error;
        ASSERT_TRUE(dropped->Add(Picture(32, 24, 0), error));
        // Runs the destructor here, without Finish() or Cancel(), so that its clean-up can be
        // checked.
        dropped.reset();
        EXPECT_TRUE(Files().empty());
    }
}

TEST_F(VideoWriterTest, AFrameOfAnotherSizeIsRefused) {
    std::string error;
    auto writer = VideoWriter::Open({(dir / "s.mp4").string(), 32, 24, 25}, error);
    ASSERT_TRUE(writer) << error;
    // Both widths are even and the heights agree, so only the mismatch with the opened size can be
    // the reason.
    EXPECT_FALSE(writer->Add(Picture(30, 24, 0), error));
    EXPECT_EQ(error, "a frame of 30x24 in a recording of 32x24");
}

}  // namespace

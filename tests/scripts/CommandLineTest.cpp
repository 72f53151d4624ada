// The program's options, and the PNG a snapshot writes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <string>
#include <vector>

#include "qt/CommandLine.h"
#include "qt/PngImage.h"

namespace {

CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "kelvorin");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, ModesAndTheirValues) {
    struct Case {
        std::vector<const char*> args;
        CommandLine::Mode mode;
        std::string script;
        int width, height;
    };
    const Case cases[] = {
        {{}, CommandLine::Window, "", 598, 300},
        {{"--script", "a.kvs"}, CommandLine::WindowScript, "a.kvs", 598, 300},
        {{"--script=a.kvs"}, CommandLine::WindowScript, "a.kvs", 598, 300},
        {{"--headless", "--script", "a.kvs"}, CommandLine::Headless, "a.kvs", 598, 300},
        {{"--size", "800x600", "--script", "-.kvs", "--headless"}, CommandLine::Headless, "-.kvs", 800, 600},
        {{"--headless", "--script=a b.kvs", "--size=1x4096"}, CommandLine::Headless, "a b.kvs", 1, 4096},
        {{"--script", "a.kvs", "--version", "--help"}, CommandLine::Help, "a.kvs", 598, 300},
        {{"--version"}, CommandLine::Version, "", 598, 300},
    };
    for (const Case& c : cases) {
        const CommandLine cl = Parse(c.args);
        EXPECT_EQ(cl.What, c.mode) << cl.Error;
        EXPECT_EQ(cl.Script, c.script);
        EXPECT_EQ(cl.Width, c.width);
        EXPECT_EQ(cl.Height, c.height);
    }
}

TEST(CommandLine, EventsFileAndOverlaySwitch) {
    const CommandLine plain = Parse({"--headless", "--script", "a.kvs"});
    EXPECT_EQ(plain.Events, "");
    EXPECT_TRUE(plain.Overlay);
    const CommandLine both = Parse({"--headless", "--script", "a.kvs", "--events=run/ev.JSONL", "--no-overlay"});
    EXPECT_EQ(both.What, CommandLine::Headless) << both.Error;
    EXPECT_EQ(both.Events, "run/ev.JSONL");
    EXPECT_FALSE(both.Overlay);
    EXPECT_FALSE(Parse({"--no-overlay"}).Overlay);  // the window too
}

TEST(CommandLine, MistakesAreNamed) {
    struct Case {
        std::vector<const char*> args;
        std::string error;
    };
    const std::string size = "--size takes WxH, each from 1 to 4096, not ";
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1"}, "unknown option '--bogus=1'"},
        {{"-platform", "xcb"}, "unknown option '-platform'"},
        {{"a.kvs"}, "unexpected argument 'a.kvs'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--script"}, "--script needs a FILE"},
        {{"--script", "--headless"}, "--script needs a FILE"},
        {{"--script="}, "--script needs a FILE"},
        {{"--script", ""}, "--script needs a FILE"},
        {{"--size"}, "--size needs WxH"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--headless=1", "--script", "a"}, "--headless takes no value"},
        {{"--script", "a", "--script", "b"}, "--script given twice"},
        {{"--headless", "--headless", "--script", "a"}, "--headless given twice"},
        {{"--headless", "--script", "a", "--size", "1x1", "--size", "1x1"}, "--size given twice"},
        {{"--headless"}, "--headless needs --script FILE"},
        {{"--headless", "--size", "10x10"}, "--headless needs --script FILE"},
        {{"--script", "a", "--size", "800x600"}, "--size goes with --headless"},
        {{"--headless", "--script", "a", "--size", "0x300"}, size + "'0x300'"},
        {{"--headless", "--script", "a", "--size", "4097x300"}, size + "'4097x300'"},
        {{"--headless", "--script", "a", "--size", "800"}, size + "'800'"},
        {{"--headless", "--script", "a", "--size", "800x"}, size + "'800x'"},
        {{"--headless", "--script", "a", "--size", "x600"}, size + "'x600'"},
        {{"--headless", "--script", "a", "--size", "800x600x2"}, size + "'800x600x2'"},
        {{"--headless", "--script", "a", "--size", "800X600"}, size + "'800X600'"},
        {{"--headless", "--script", "a", "--size", "+8x6"}, size + "'+8x6'"},
        {{"--headless", "--script", "a", "--size", "99999999999999999999x1"}, size + "'99999999999999999999x1'"},
        {{"--headless", "--script", "a", "--events"}, "--events needs a FILE"},
        {{"--headless", "--script", "a", "--events", "log.txt"}, "--events takes a .csv or a .jsonl file, not 'log.txt'"},
        {{"--headless", "--script", "a", "--events=a.csv", "--events=b.csv"}, "--events given twice"},
        {{"--script", "a", "--events", "a.csv"}, "--events goes with --headless (in the window: File > Export events)"},
        {{"--no-overlay=1"}, "--no-overlay takes no value"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = Parse(c.args);
        EXPECT_EQ(cl.What, CommandLine::Bad) << c.error;
        EXPECT_EQ(cl.Error, c.error);
    }
}

// The view is cleared with alpha 0: the file must still show the colours, opaque.
TEST(PngImage, KeepsTheColoursAndDropsTheAlpha) {
    RgbaImage frame;
    frame.Width = 3;
    frame.Height = 2;
    frame.Pixels = {10, 20, 30, 0, 40, 50, 60, 255, 70, 80, 90, 128, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0};
    std::string png;
    ASSERT_TRUE(EncodePng(frame, png));
    const QImage img = QImage::fromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "PNG");
    ASSERT_FALSE(img.isNull());
    EXPECT_FALSE(img.hasAlphaChannel());
    ASSERT_EQ(img.width(), 3);
    ASSERT_EQ(img.height(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const std::uint8_t* p = frame.At(x, y);
            EXPECT_EQ(img.pixel(x, y), qRgb(p[0], p[1], p[2])) << x << ", " << y;
        }
    }
    frame.Pixels.pop_back();  // no longer 3 x 2 pixels: refused, never read past
    EXPECT_FALSE(EncodePng(frame, png));
    EXPECT_FALSE(EncodePng(RgbaImage{}, png));
}

}  // namespace

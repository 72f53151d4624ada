// The program filming the transfer headless (`kelvorin --headless --record`), run as a
// user runs it: each video frame is the picture `snapshot` takes at that moment of the
// animation clock; PNG frames are those snapshots byte for byte; every way a recording
// can end early says why, exits with its code and leaves no file behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/FileBytes.h"
#include "tests/qt/VideoDecode.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exit = -1;  // the exit code, or 128 + the signal that ended it
    std::string err;
};

// Runs the program in a folder of its own; stderr goes to a file beside the outputs.
class Program {
public:
    Program(const fs::path& dir, std::vector<std::string> args) : err_(dir / "stderr.txt") {
        args.insert(args.begin(), KELVORIN_EXE);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir.c_str()) != 0) ::_exit(127);
            const int fd = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, STDERR_FILENO);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    pid_t Pid() const { return pid_; }
    std::string Err() const { return Slurp(err_); }
    Outcome Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        Outcome o;
        o.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        o.err = Err();
        fs::remove(err_);
        return o;
    }

private:
    fs::path err_;
    pid_t pid_ = -1;
};

RgbaImage ReadPng(const fs::path& file) {
    QImage img(QString::fromStdString(file.string()));
    img = img.convertToFormat(QImage::Format_RGBA8888);
    RgbaImage out;
    out.Width = img.width();
    out.Height = img.height();
    for (int y = 0; y < img.height(); ++y)
        out.Pixels.insert(out.Pixels.end(), img.constScanLine(y), img.constScanLine(y) + img.width() * 4);
    for (std::size_t i = 3; i < out.Pixels.size(); i += 4) out.Pixels[i] = 255;
    return out;
}

// The pixels where two pictures of one size differ plainly (more than compression would).
std::vector<bool> Moved(const RgbaImage& a, const RgbaImage& b) {
    std::vector<bool> moved(a.Pixels.size() / 4);
    for (std::size_t p = 0; p < moved.size(); ++p)
        for (int c = 0; c < 3; ++c) moved[p] = moved[p] || std::abs(a.Pixels[p * 4 + c] - b.Pixels[p * 4 + c]) > 40;
    return moved;
}

// The mean colour difference over the pixels of a mask.
double MeanDifference(const RgbaImage& a, const RgbaImage& b, const std::vector<bool>& mask) {
    double sum = 0;
    int n = 0;
    for (std::size_t p = 0; p < mask.size(); ++p) {
        if (!mask[p]) continue;
        for (int c = 0; c < 3; ++c) sum += std::abs(a.Pixels[p * 4 + c] - b.Pixels[p * 4 + c]);
        n += 3;
    }
    return n ? sum / n : 0;
}

struct Record : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kelvorin-record-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Outcome Run(std::vector<std::string> args) { return Program(dir, std::move(args)).Wait(); }
    void Write(const char* name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir)) out.push_back(fs::relative(e.path(), dir).string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// 40 ticks of 50 ms are two seconds: 50 frames at 25 a second. Frame 0 is the moment
// "Anime Start" is clicked, frame 25 one second of the clock later; each is compared with
// the snapshot of its own moment and, to show the tolerance tells moments apart, with the
// other one. The set-up script opens the EFEM and turns the view so the ATM robot shows.
TEST_F(Record, TwoSecondsOfTheTransferDecodeBackToTheSnapshotsOfTheirMoments) {
    const std::string setup = "set Chk_DrawEFEM off\nview iso\n";
    Write("setup.kvs", setup);
    const Outcome rec =
        Run({"--headless", "--record", "two.mp4", "--ticks", "40", "--size", "320x240", "--script", "setup.kvs"});
    ASSERT_EQ(rec.exit, 0) << rec.err;
    EXPECT_EQ(rec.err, "");
    Write("moments.kvs", setup + "click Btn_AnimationStart\nsnapshot at-0.png\nwait 1000\nsnapshot at-1000.png\n");
    const Outcome snap = Run({"--headless", "--script", "moments.kvs", "--size", "320x240"});
    ASSERT_EQ(snap.exit, 0) << snap.err;

    const Decoded d = Decode((dir / "two.mp4").string(), {25});
    EXPECT_EQ(d.codec, "h264");
    EXPECT_EQ(d.frames, 50);
    EXPECT_EQ(d.width, 320);
    EXPECT_EQ(d.height, 240);
    EXPECT_NEAR(d.seconds, 2.0, 1e-6);
    ASSERT_EQ(d.kept.count(25), 1u);
    const RgbaImage at0 = ReadPng(dir / "at-0.png"), at1000 = ReadPng(dir / "at-1000.png");
    ASSERT_EQ(at0.Pixels.size(), d.first.Pixels.size());
    ASSERT_EQ(at1000.Pixels.size(), d.kept.at(25).Pixels.size());
    // Compression moves every pixel a little; a mean of 3 in 255 allows for that alone.
    EXPECT_LT(MeanDifference(d.first, at0), 3.0) << "frame 0 against the snapshot at the start";
    EXPECT_LT(MeanDifference(d.kept.at(25), at1000), 3.0) << "frame 25 against the snapshot a second later";
    // Where the tool moved in that second, frame 25 is the later picture, not the earlier.
    const std::vector<bool> moved = Moved(at0, at1000);
    ASSERT_GT(std::count(moved.begin(), moved.end(), true), 50) << "the tool moves in the first second";
    const double later = MeanDifference(d.kept.at(25), at1000, moved);
    const double earlier = MeanDifference(d.kept.at(25), at0, moved);
    EXPECT_LT(later * 3, earlier) << "where it moved, frame 25 is " << later << " from the later snapshot and "
                                  << earlier << " from the earlier one";
}

// PNG frames go through the same encoder as `snapshot`: the same bytes for the same
// moment. The set-up seeks to step 3, where the ATM arm reaches out tick by tick, so a
// frame taken a tick early or late is another picture; a seek leaves the run paused, and
// the recording resumes it.
TEST_F(Record, PngFramesAreTheSnapshotsOfTheirMoments) {
    const std::string setup = "set Chk_DrawEFEM off\nview iso\nseek 3\n";
    Write("setup.kvs", setup);
    const Outcome rec = Run({"--headless", "--record", "frames/", "--ticks", "4", "--fps", "20", "--size", "96x64",
                             "--script", "setup.kvs"});
    ASSERT_EQ(rec.exit, 0) << rec.err;
    Write("moments.kvs", setup + "resume\nsnapshot at-0.png\nwait 50\nsnapshot at-50.png\nwait 50\n"
                                 "snapshot at-100.png\nwait 50\nsnapshot at-150.png\n");
    const Outcome snap = Run({"--headless", "--script", "moments.kvs", "--size", "96x64"});
    ASSERT_EQ(snap.exit, 0) << snap.err;
    // 4 ticks of 50 ms at 20 frames a second: four frames, and no more.
    EXPECT_EQ(Files(), (std::vector<std::string>{"at-0.png", "at-100.png", "at-150.png", "at-50.png", "frames",
                                                  "frames/frame-000000.png", "frames/frame-000001.png",
                                                  "frames/frame-000002.png", "frames/frame-000003.png",
                                                  "moments.kvs", "setup.kvs"}));
    const char* moments[] = {"at-0.png", "at-50.png", "at-100.png", "at-150.png"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(moments[k]);
        EXPECT_TRUE(Slurp(dir / ("frames/frame-00000" + std::to_string(k) + ".png")) == Slurp(dir / moments[k]));
        // The step's first tick puts the arm where it stands; from the second on it moves.
        if (k >= 2) {
            EXPECT_TRUE(Slurp(dir / moments[k]) != Slurp(dir / moments[k - 1])) << "the arm moves every tick";
        }
    }
}

// A set-up script runs first; x2 halves the time a cycle takes, and so the frames.
TEST_F(Record, TheSetUpScriptRunsFirstAndItsSpeedSetsTheLength) {
    Write("setup.kvs", "set Chk_x2 on\nspeed 2\nset Chk_DrawFloor off\n");
    const Outcome rec = Run({"--headless", "--record", "fast/", "--ticks", "8", "--fps", "20", "--size", "32x24",
                             "--script", "setup.kvs"});
    ASSERT_EQ(rec.exit, 0) << rec.err;
    // 8 ticks at 25 ms, two ticks a firing: 100 ms, two frames at 20 a second.
    EXPECT_TRUE(fs::exists(dir / "fast/frame-000001.png"));
    EXPECT_FALSE(fs::exists(dir / "fast/frame-000002.png"));
}

TEST_F(Record, FailuresSayWhyAndLeaveNothingBehind) {
    Write("bad-setup.kvs", "set Chk_x2 on\nset No_Such_Control 1\n");
    Write("resizes.kvs", "resize 100 100\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exit;
        std::string err;  // how stderr starts
    };
    // clang-format off
    const Case cases[] = {
        {"odd size", {"--record", "a.mp4", "--size", "161x120"}, 2,
         "kelvorin: an H.264 video needs an even width and height, not 161x120: 160x120 would do"},
        {"unknown kind", {"--record", "a.avi"}, 2, "kelvorin: a recording is written as OUT.mp4, or as PNG frames"},
        {"no frame rate", {"--record", "a.mp4", "--fps", "0"}, 2, "kelvorin: --fps takes a whole number from 1 to 120"},
        {"two lengths", {"--record", "a.mp4", "--cycles", "1", "--ticks", "5"}, 2,
         "kelvorin: --cycles and --ticks both say how long: give one"},
        {"no folder", {"--record", "no/such/a.mp4"}, 1, "kelvorin: cannot write 'no/such/a.mp4': No such file or directory"},
        {"bad set-up", {"--record", "a.mp4", "--script", "bad-setup.kvs"}, 1,
         "bad-setup.kvs:2: unknown control 'No_Such_Control'"},
        {"bad set-up, frames", {"--record", "out/", "--script", "bad-setup.kvs"}, 1, "bad-setup.kvs:2: unknown control"},
        // Every folder the recording made goes with it, not only the last one.
        {"bad set-up, new folders", {"--record", "new/a/frames/", "--script", "bad-setup.kvs"}, 1,
         "bad-setup.kvs:2: unknown control"},
        {"resized view", {"--record", "a.mp4", "--script", "resizes.kvs"}, 1,
         "kelvorin: the set-up script left the view at 100x100, the recording is 598x300"},
    };
    // clang-format on
    const std::vector<std::string> before = Files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--headless");
        const Outcome o = Run(args);
        EXPECT_EQ(o.exit, c.exit) << o.err;
        EXPECT_EQ(o.err.rfind(c.err, 0), 0u) << o.err;
        EXPECT_EQ(Files(), before);
    }
}

// Stopped by a signal halfway (a user's Ctrl+C, the window's Cancel), the recording is
// cancelled between frames: no video, no temporary file, no frames, no folder it made.
TEST_F(Record, ASignalStopsTheRecordingAndRemovesWhatItWrote) {
    for (const char* out : {"cycle.mp4", "frames/"}) {
        for (int signal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(out) + " " + strsignal(signal));
            Program p(dir, {"--headless", "--record", out, "--cycles", "1", "--size", "64x48", "--progress"});
            // Under way: some frames are out.
            for (int i = 0; i < 6000 && p.Err().find("progress 20 ") == std::string::npos; ++i) ::usleep(10000);
            ASSERT_NE(p.Err().find("progress 20 "), std::string::npos) << p.Err();
            ::kill(p.Pid(), signal);
            const Outcome o = p.Wait();
            EXPECT_EQ(o.exit, 128 + signal) << o.err;
            EXPECT_NE(o.err.find("kelvorin: recording stopped by "), std::string::npos) << o.err;
            EXPECT_EQ(Files(), std::vector<std::string>{});
        }
    }
}

}  // namespace

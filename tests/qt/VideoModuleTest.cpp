// FFmpeg's libraries come in only with the H.264 module, at the first MP4 recording: the
// real program, run as a user runs it (--version, a headless script, PNG frames, the
// window under Xvfb), maps none of them; an MP4 recording maps all four. The loader reads
// the dynamic linker's own account (LD_DEBUG=libs), not the program's. When the module
// cannot be used, the message names what is missing and nothing is left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/FileBytes.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exit = -1;  // the exit code, or 128 + the signal that ended it
    std::string err;
};

// Starts a command in a folder of its own and a process group of its own (so the window's
// X server goes with it), with `env` added to the environment and the variables named in
// `drop` taken out; stderr to a file.
class Program {
public:
    Program(const fs::path& dir, std::vector<std::string> args, const std::vector<std::string>& env,
            const std::vector<std::string>& drop = {})
        : err_(dir / "stderr.txt") {
        std::vector<std::string> environment(env);
        for (char** e = ::environ; *e; ++e) {
            const std::string entry(*e);
            const bool dropped = std::any_of(drop.begin(), drop.end(),
                                             [&](const std::string& name) { return entry.rfind(name + "=", 0) == 0; });
            if (!dropped) environment.push_back(entry);
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            if (::chdir(dir.c_str()) != 0) ::_exit(127);
            const int fd = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, STDERR_FILENO);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            std::vector<char*> argv, envp;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            for (std::string& e : environment) envp.push_back(e.data());
            envp.push_back(nullptr);
            ::execvpe(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }
    void Stop() { ::kill(-pid_, SIGTERM); }
    Outcome Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        Outcome o;
        o.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        o.err = Slurp(err_);
        fs::remove(err_);
        return o;
    }

private:
    fs::path err_;
    pid_t pid_ = -1;
};

constexpr const char* kFfmpeg[] = {"libavcodec.so", "libavformat.so", "libswscale.so", "libavutil.so"};

struct VideoModule : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kelvorin-module-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The FFmpeg libraries the dynamic linker loaded into the program, from its log
    // (one file per process, ld.PID), which is then removed.
    std::vector<std::string> FfmpegLoaded() {
        std::string log;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("ld.", 0) == 0) {
                log += Slurp(e.path());
                fs::remove(e.path());
            }
        EXPECT_NE(log.find("calling init:"), std::string::npos) << "the dynamic linker wrote no log";
        std::vector<std::string> found;
        for (const char* lib : kFfmpeg)
            if (log.find(lib) != std::string::npos) found.push_back(lib);
        return found;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir)) out.push_back(fs::relative(e.path(), dir).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> LinkerLog() const { return {"LD_DEBUG=libs", "LD_DEBUG_OUTPUT=" + (dir / "ld").string()}; }
};

TEST_F(VideoModule, OnlyAnMp4RecordingMapsFfmpegsLibraries) {
    std::ofstream(dir / "shown.kvs") << "wait 100\nsnapshot shown.png\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool ffmpeg;
    };
    const std::vector<std::string> all(std::begin(kFfmpeg), std::end(kFfmpeg));
    const Case cases[] = {
        {"--version", {"--version"}, false},
        {"a headless script", {"--headless", "--script", "shown.kvs", "--size", "64x48"}, false},
        {"PNG frames", {"--headless", "--record", "frames/", "--ticks", "2", "--size", "64x48"}, false},
        {"an MP4", {"--headless", "--record", "v.mp4", "--ticks", "2", "--size", "64x48"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), KELVORIN_EXE);
        const Outcome o = Program(dir, args, LinkerLog()).Wait();
        ASSERT_EQ(o.exit, 0) << o.err;
        EXPECT_EQ(FfmpegLoaded(), c.ffmpeg ? all : std::vector<std::string>{});
    }
    EXPECT_TRUE(fs::exists(dir / "v.mp4"));
    EXPECT_TRUE(fs::exists(dir / "frames/frame-000000.png"));
}

// The window plays a script and stays open: once its picture is saved it has drawn, and
// it is stopped there. A sanitized build's preload goes to the program, not the X server.
TEST_F(VideoModule, TheWindowMapsNoneOfThem) {
    std::ofstream(dir / "shown.kvs") << "wait 200\nsnapshot shown.png\n";
    std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -wr", "env"};
    for (const std::string& e : LinkerLog()) args.push_back(e);
    const std::vector<std::string> preload = {"LD_PRELOAD", "LSAN_OPTIONS"};
    for (const std::string& name : preload)
        if (const char* value = std::getenv(name.c_str())) args.push_back(name + "=" + value);
    args.insert(args.end(), {KELVORIN_EXE, "--script", "shown.kvs"});
    Program window(dir, args, {}, preload);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(dir / "shown.png") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the picture written whole
    window.Stop();
    const Outcome o = window.Wait();
    ASSERT_TRUE(fs::exists(dir / "shown.png")) << "the window saved no picture in 60 s: " << o.err;
    EXPECT_EQ(FfmpegLoaded(), std::vector<std::string>{});
}

// Each way the module can be unusable, for an MP4 recording: the message names the file or
// library and what to do; no output is left; PNG frames need no module at all.
TEST_F(VideoModule, AnUnusableModuleIsNamedAndLeavesNothingBehind) {
    const std::string absent = (dir / "nowhere" / "kelvorin-video.so").string();
    struct Case {
        const char* name;
        std::vector<std::string> env;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"no module where it is looked for",
         {"KELVORIN_VIDEO_MODULE=" + absent},
         {"needs Kelvorin's video module kelvorin-video.so, found in none of: " + absent, "reinstall Kelvorin",
          "record PNG frames instead (OUT/)"}},
        // The stand-in module needs a library kept out of the linker's path, as a missing
        // libavcodec would be.
        {"a library the module needs is missing",
         {"KELVORIN_VIDEO_MODULE=" KELVORIN_STAND_IN_MODULE},
         {"an MP4 recording needs FFmpeg's libraries", KELVORIN_STAND_IN_MODULE " cannot be loaded: ",
          "libkelvorin_stand_in_dependency.so: cannot open shared object file", "sudo apt install libavcodec59",
          "record PNG frames instead (OUT/)"}},
        {"a module of another build",
         {"KELVORIN_VIDEO_MODULE=" KELVORIN_STAND_IN_MODULE, "LD_LIBRARY_PATH=" KELVORIN_STAND_IN_DEPENDENCY_DIR},
         {KELVORIN_STAND_IN_MODULE " is not the video module of Kelvorin ", "(it is version 0.0.0-another-build)",
          "install the program and its module from one build"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o =
            Program(dir, {KELVORIN_EXE, "--headless", "--record", "v.mp4", "--ticks", "2", "--size", "64x48"}, c.env)
                .Wait();
        EXPECT_EQ(o.exit, 1);
        EXPECT_EQ(o.err.rfind("kelvorin: ", 0), 0u) << o.err;
        for (const std::string& s : c.said) EXPECT_NE(o.err.find(s), std::string::npos) << s << "\nin: " << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << "one line: " << o.err;
        EXPECT_EQ(Files(), std::vector<std::string>{});
    }
    const Outcome png =
        Program(dir, {KELVORIN_EXE, "--headless", "--record", "frames/", "--ticks", "2", "--size", "64x48"},
                {"KELVORIN_VIDEO_MODULE=" + absent})
            .Wait();
    EXPECT_EQ(png.exit, 0) << png.err;
    EXPECT_TRUE(fs::exists(dir / "frames/frame-000000.png"));
}

}  // namespace

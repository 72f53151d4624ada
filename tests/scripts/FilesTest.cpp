// Every file the program writes, run as a user runs it, against what goes wrong while it
// writes: a full disk, a read-only folder, a stop signal in the middle of a write, another
// run writing the same file. Whatever happens the target is the whole new file or the one
// that was there before (a folder of frames: all of one recording's or none), no temporary
// is left, the message names the file and the reason, and the exit code says failure.
// The disks are the fault shim's (tests/io/FaultShim.cpp, preloaded into the program), and
// also real small tmpfs where the test may mount one (as root).
//
// Beside the table: the stop signals at every wait (a recording's set-up script, a run
// with --events, a broken pipe), an output that names an input, and inputs that are no
// regular files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/FileBytes.h"
#include "tests/io/Faults.h"
#include "tests/qt/VideoDecode.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exit = -1;  // the exit code, or 128 + the signal that killed it
    std::string err;
};

// The program in a folder, stderr into a file (or a pipe), with variables added to its
// environment.
class Program {
public:
    Program(const fs::path& dir, std::vector<std::string> args, std::map<std::string, std::string> env = {},
            int errFd = -1)
        : err_(dir / ("stderr-" + std::to_string(++count_) + ".txt")) {
        args.insert(args.begin(), KELVORIN_EXE);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir.c_str()) != 0) ::_exit(127);
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            const int fd = errFd >= 0 ? errFd : ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, STDERR_FILENO);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDIN_FILENO);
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
    static inline int count_ = 0;
    fs::path err_;
    pid_t pid_ = -1;
};

// Polls until `done` holds; false after a minute (a hang, reported by the caller).
bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 6000; ++i) {
        if (done()) return true;
        ::usleep(10000);
    }
    return done();
}

struct Files : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kelvorin-files-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    Outcome Run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
        return Program(dir, std::move(args), std::move(env)).Wait();
    }
    // Everything under the folder, but the scripts and stderr files of the runs.
    std::vector<std::string> Written() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            const std::string name = fs::relative(e.path(), dir).string();
            if (e.path().extension() != ".kvs" && name.rfind("stderr-", 0) != 0) out.push_back(name);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

//-----------------------------------------------------------------------------
// The table: every writer against every fault
//-----------------------------------------------------------------------------

// One of the program's writers: how to run it so that it writes `target` (under out/),
// in two variants that write different files (for two runs at once).
struct Writer {
    const char* name;
    std::string target;
    std::function<std::vector<std::string>(const fs::path& dir, int variant)> run;
    enum Kind { File, Video, Frames } kind = File;
};

std::vector<std::string> WithScript(const fs::path& dir, const std::string& script, std::vector<std::string> args) {
    Put(dir / "s.kvs", script);
    args.insert(args.begin(), {"--headless", "--script", "s.kvs"});
    return args;
}

// A line said many times over: two runs at once overlap for sure.
std::string Times(const std::string& line, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += line + "\n";
    return out;
}

const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers = {
        {"snapshot", "out/view.png",
         [](const fs::path& d, int v) {
             return WithScript(d, Times("snapshot out/view.png", 20), {"--size", v ? "320x240" : "598x300"});
         }},
        {"dump", "out/state.json",
         [](const fs::path& d, int v) {
             return WithScript(d, (v ? "set Chk_x2 on\n" : "") + Times("dump out/state.json", 20), {});
         }},
        // The transfer for a while: picks, places, valves and pins in the log.
        {"events command", "out/log.csv",
         [](const fs::path& d, int v) {
             return WithScript(d,
                               std::string("click Btn_AnimationStart\nwait ") + (v ? "31000" : "30000") + "\n" +
                                   Times("events out/log.csv", 20),
                               {});
         }},
        {"--events", "out/log.jsonl",
         [](const fs::path& d, int v) {
             return WithScript(d, std::string("click Btn_AnimationStart\nwait ") + (v ? "31000" : "30000") + "\n",
                               {"--events", "out/log.jsonl"});
         }},
        {"--record, a video", "out/cycle.mp4",
         [](const fs::path&, int v) {
             return std::vector<std::string>{"--headless", "--record", "out/cycle.mp4",        "--ticks",
                                             "40",         "--size",   v ? "96x64" : "160x120"};
         },
         Writer::Video},
        {"--record, PNG frames", "out/frames",
         [](const fs::path&, int v) {
             return std::vector<std::string>{"--headless", "--record", "out/frames/",        "--ticks", "8", "--fps",
                                             "20",         "--size",   v ? "48x32" : "32x24"};
         },
         Writer::Frames},
    };
    return writers;
}

// What a run of a writer left at its target: the bytes of a file, the frame count and size
// of a video, the frames of a folder one after the other.
std::string Result(const Writer& w, const fs::path& dir) {
    const fs::path target = dir / w.target;
    if (!fs::exists(target)) return "(absent)";
    if (w.kind == Writer::Video) {
        if (Slurp(target) == "earlier") return "earlier";
        const Decoded d = Decode(target.string());
        return "video " + std::to_string(d.frames) + " frames " + std::to_string(d.width) + "x" +
               std::to_string(d.height);
    }
    if (w.kind == Writer::Frames) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(target)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string all;
        for (const std::string& n : names) all += n + ":" + Slurp(target / n);
        return all;
    }
    return Slurp(target);
}

enum class Fault { FullShim, ReadOnlyShim, FullTmpfs, ReadOnlyTmpfs, Signal };

struct FaultRow {
    Fault fault;
    const char* name;
    int exit;            // what the run exits with
    const char* reason;  // what its message says
};
const FaultRow kFaults[] = {
    {Fault::FullShim, "a full disk (shim)", 1, "No space left on device"},
    {Fault::ReadOnlyShim, "a read-only folder (shim)", 1, "Read-only file system"},
    {Fault::FullTmpfs, "a full disk (tmpfs)", 1, "No space left on device"},
    {Fault::ReadOnlyTmpfs, "a read-only file system (tmpfs)", 1, "Read-only file system"},
    {Fault::Signal, "SIGTERM in the middle of a write", 143, "stopped by SIGTERM"},
};

TEST_F(Files, EveryWriterOnAFailingDiskLeavesTheWholeFileOrTheEarlierOne) {
    for (const Writer& w : Writers()) {
        // What a clean run writes: the whole new file.
        fs::create_directories(dir / "out");
        const Outcome clean = Run(w.run(dir, 0));
        ASSERT_EQ(clean.exit, 0) << w.name << ": " << clean.err;
        const std::string whole = Result(w, dir);
        ASSERT_NE(whole, "(absent)") << w.name;
        fs::remove_all(dir / "out");

        for (const FaultRow& f : kFaults) {
            SCOPED_TRACE(std::string(w.name) + " on " + f.name);
            const fs::path out = dir / "out";
            fs::create_directories(out);
            std::unique_ptr<faults::Tmpfs> tmpfs;
            if (f.fault == Fault::FullTmpfs || f.fault == Fault::ReadOnlyTmpfs) {
                tmpfs = faults::Tmpfs::Mount(out, 64 * 1024);
                if (!tmpfs) {
                    std::cout << "[ SKIPPED  ] " << f.name << ": no tmpfs can be mounted here (root only)\n";
                    continue;
                }
            }
            // An earlier file of that name, which a failure must leave as it is.
            if (w.kind != Writer::Frames) Put(dir / w.target, "earlier");
            std::map<std::string, std::string> env;
            if (f.fault == Fault::FullTmpfs) Put(out / "filler", std::string(60 * 1024, 'f'));  // 4 kB left
            if (f.fault == Fault::ReadOnlyTmpfs) {
                ASSERT_TRUE(tmpfs->ReadOnly());
            }
            if (f.fault == Fault::FullShim || f.fault == Fault::ReadOnlyShim || f.fault == Fault::Signal) {
                env = {{"LD_PRELOAD", faults::PreloadWithShim()},
                       {"KELVORIN_FAULT_DIR", out.string()},
                       {"KELVORIN_FAULT", f.fault == Fault::FullShim       ? "full:1000"
                                          : f.fault == Fault::ReadOnlyShim ? "readonly"
                                                                           : "signal:200:" + std::to_string(SIGTERM)}};
            }
            const Outcome o = Run(w.run(dir, 0), env);
            EXPECT_EQ(o.exit, f.exit) << o.err;
            EXPECT_NE(o.err.find(f.reason), std::string::npos) << o.err;
            if (f.fault != Fault::Signal) {
                EXPECT_NE(o.err.find(w.target), std::string::npos) << "the message names the file: " << o.err;
            }
            const std::string left = Result(w, dir);
            const std::string before = w.kind == Writer::Frames ? "(absent)" : "earlier";
            // A signal may come after the last byte of a file: then the file is whole.
            EXPECT_TRUE(left == before || (f.fault == Fault::Signal && left == whole))
                << "left " << left.substr(0, 60) << " (" << left.size() << " bytes)";
            EXPECT_EQ(faults::Leftovers(dir), std::vector<std::string>{});
            tmpfs.reset();
            fs::remove_all(out);
        }
    }
}

// Two runs writing one file at once (a user starting the same command twice): each
// writes a temporary of its own, so the target is one run's whole file, never a mix; a
// folder of frames takes one recording, and the other is refused with the reason.
TEST_F(Files, TwoRunsWritingOneFileLeaveOneRunsWholeFile) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        std::string whole[2];
        for (int v : {0, 1}) {
            fs::create_directories(dir / "out");
            const Outcome o = Run(w.run(dir, v));
            ASSERT_EQ(o.exit, 0) << o.err;
            whole[v] = Result(w, dir);
            fs::remove_all(dir / "out");
        }
        ASSERT_NE(whole[0], whole[1]) << "the two variants must write different files";
        fs::create_directories(dir / "out");
        // Each variant's script under a name of its own, both in the same folder.
        std::vector<std::string> args[2];
        for (int v : {0, 1}) {
            args[v] = w.run(dir, v);
            if (fs::exists(dir / "s.kvs")) {
                fs::rename(dir / "s.kvs", dir / ("s" + std::to_string(v) + ".kvs"));
                for (std::string& a : args[v])
                    if (a == "s.kvs") a = "s" + std::to_string(v) + ".kvs";
            }
        }
        Program first(dir, args[0]), second(dir, args[1]);
        const Outcome a = first.Wait(), b = second.Wait();
        if (w.kind == Writer::Frames) {
            EXPECT_EQ(std::min(a.exit, b.exit), 0) << a.err << b.err;
            EXPECT_EQ(std::max(a.exit, b.exit), 1) << a.err << b.err;
            const std::string refused = a.exit ? a.err : b.err;
            EXPECT_NE(refused.find("out/frames/"), std::string::npos) << refused;
        } else {
            EXPECT_EQ(a.exit, 0) << a.err;
            EXPECT_EQ(b.exit, 0) << b.err;
        }
        const std::string left = Result(w, dir);
        EXPECT_TRUE(left == whole[0] || left == whole[1])
            << "left " << left.substr(0, 60) << " (" << left.size() << " bytes)";
        EXPECT_EQ(faults::Leftovers(dir), std::vector<std::string>{});
        fs::remove_all(dir / "out");
        for (int v : {0, 1}) fs::remove(dir / ("s" + std::to_string(v) + ".kvs"));
    }
}

//-----------------------------------------------------------------------------
// Stop signals at every wait
//-----------------------------------------------------------------------------

// A set-up script's wait of a day (legal) stops at the signal, as a recording's frames
// do, and nothing is left: no video, no temporary, no event log, no folder it made.
TEST_F(Files, ASignalStopsARecordingsSetUpScript) {
    Put(dir / "setup.kvs", "click Btn_AnimationStart\nwait 86400000\n");
    const std::pair<int, const char*> signals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    for (const char* out : {"cycle.mp4", "new/folder/frames/"}) {
        for (const auto& [signal, name] : signals) {
            SCOPED_TRACE(std::string(out) + " " + name);
            Program p(dir, {"--headless", "--record", out, "--script", "setup.kvs", "--size", "64x48", "--events",
                            "ev.csv", "--progress"});
            // The set-up script is under way once the writer is open (a video names its
            // temporary then); the frames' folder is made then too.
            ASSERT_TRUE(Eventually([&] {
                return p.Err().find("temporary ") != std::string::npos || fs::exists(dir / "new/folder/frames");
            })) << p.Err();
            ::kill(p.Pid(), signal);
            const Outcome o = p.Wait();
            EXPECT_EQ(o.exit, 128 + signal) << o.err;
            EXPECT_NE(o.err.find(std::string("kelvorin: recording stopped by ") + name + "; nothing was kept"),
                      std::string::npos)
                << o.err;
            EXPECT_EQ(Written(), std::vector<std::string>{}) << "nothing was kept, and nothing is there";
        }
    }
}

// A script run with --events stopped in a long wait writes no log that would look whole,
// and an earlier log of that name is still the earlier one; the message says so.
TEST_F(Files, ASignalStopsAScriptRunAndKeepsTheEarlierLog) {
    Put(dir / "long.kvs", "dump started.json\nclick Btn_AnimationStart\nwait 86400000\n");
    Put(dir / "ev.csv", "earlier");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove(dir / "started.json");
        Program p(dir, {"--headless", "--script", "long.kvs", "--events", "ev.csv"});
        ASSERT_TRUE(Eventually([&] { return fs::exists(dir / "started.json"); })) << p.Err();  // the script runs
        ::kill(p.Pid(), signal);
        const Outcome o = p.Wait();
        EXPECT_EQ(o.exit, 128 + signal) << o.err;
        EXPECT_NE(o.err.find("stopped by"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("kelvorin: --events: the event log was not written to 'ev.csv'"), std::string::npos)
            << o.err;
        EXPECT_EQ(Slurp(dir / "ev.csv"), "earlier");
        EXPECT_EQ(Written(), (std::vector<std::string>{"ev.csv", "started.json"}));
    }
}

// The window that reads a recording's progress goes away: the recorder's next line meets
// a broken pipe, and it stops as on SIGTERM, leaving nothing.
TEST_F(Files, ABrokenPipeStopsARecording) {
    for (const char* out : {"cycle.mp4", "frames/"}) {
        SCOPED_TRACE(out);
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);  // the program holds the writing end only
        Program p(dir, {"--headless", "--record", out, "--cycles", "1", "--size", "64x48", "--progress"}, {}, pipe[1]);
        ::close(pipe[1]);
        std::string said;
        char buffer[4096];
        while (said.find("progress 20 ") == std::string::npos) {
            const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
            ASSERT_GT(n, 0) << said;
            said.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(pipe[0]);  // the reader is gone
        const Outcome o = p.Wait();
        EXPECT_EQ(o.exit, 128 + SIGPIPE);
        EXPECT_EQ(Written(), std::vector<std::string>{});
    }
}

//-----------------------------------------------------------------------------
// Inputs
//-----------------------------------------------------------------------------

// An output that names an input would overwrite it: refused before anything runs.
TEST_F(Files, AnOutputThatNamesAnInputIsRefused) {
    Put(dir / "s.csv", "set Chk_x2 on\n");
    Put(dir / "s.mp4", "set Chk_x2 on\n");
    Put(dir / "TexList.txt", "");
    fs::create_symlink("TexList.txt", dir / "list.csv");
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{"--headless", "--script", "s.csv", "--events", "s.csv"},
         "kelvorin: --events 's.csv' is the script 's.csv': an output must not overwrite an input"},
        {{"--headless", "--script", "s.csv", "--events", "./s.csv"}, "kelvorin: --events './s.csv' is the script"},
        {{"--headless", "--record", "s.mp4", "--script", "s.mp4"}, "kelvorin: --record 's.mp4' is the script 's.mp4'"},
        {{"--headless", "--script", "s.csv", "--events", "list.csv"},
         "kelvorin: --events 'list.csv' is the texture list 'TexList.txt'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.exit, 2) << o.err;
        EXPECT_EQ(o.err.rfind(c.err, 0), 0u) << o.err;
    }
    EXPECT_EQ(Slurp(dir / "s.csv"), "set Chk_x2 on\n");
    EXPECT_EQ(Slurp(dir / "s.mp4"), "set Chk_x2 on\n");
}

// A texture list or a bitmap that is no regular file is said by name, and the run goes
// on (a FIFO hung the start, a link to /dev/zero read until memory ran out, a folder gave
// a message without a name).
TEST_F(Files, TextureListsAndBitmapsThatAreNoFiles) {
    Put(dir / "s.kvs", "set Chk_x2 on\n");
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* err;
    };
    const Case cases[] = {
        {"a FIFO as the list", [&] { ::mkfifo((dir / "TexList.txt").c_str(), 0644); },
         "kelvorin: \"TexList.txt\" cannot be read: it is a FIFO (named pipe), not a file"},
        {"/dev/zero as the list", [&] { fs::create_symlink("/dev/zero", dir / "TexList.txt"); },
         "kelvorin: \"TexList.txt\" cannot be read: it is a device, not a file"},
        {"a folder as the list", [&] { fs::create_directory(dir / "TexList.txt"); },
         "kelvorin: \"TexList.txt\" cannot be read: Is a directory"},
        {"a FIFO in the list",
         [&] {
             Put(dir / "TexList.txt", "pipe.bmp");
             ::mkfifo((dir / "pipe.bmp").c_str(), 0644);
         },
         "kelvorin: \"pipe.bmp\" cannot be read: it is a FIFO (named pipe), not a file"},
        {"/dev/zero in the list",
         [&] {
             Put(dir / "TexList.txt", "zero.bmp");
             fs::create_symlink("/dev/zero", dir / "zero.bmp");
         },
         "kelvorin: \"zero.bmp\" cannot be read: it is a device, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const Outcome o = Run({"--headless", "--script", "s.kvs"});
        EXPECT_EQ(o.err.rfind(c.err, 0), 0u) << o.err;
        for (const char* name : {"TexList.txt", "pipe.bmp", "zero.bmp"}) fs::remove_all(dir / name);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// What the transport tests need around them: other people's programs started as child
// processes (the mosquitto broker and its clients, socat, openssl, Debian's Python with
// paho), free loopback ports, a scratch folder, and waiting with a generous timeout.
// The programs' paths come from CMake (empty when one is not installed: its tests skip
// and say which package brings it).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/Endpoint.h"

extern char** environ;

namespace nettest {

namespace fs = std::filesystem;

struct Program {
    const char* path;
    const char* package;
};
inline const Program kBroker{KELVORIN_MOSQUITTO, "mosquitto"};
inline const Program kPub{KELVORIN_MOSQUITTO_PUB, "mosquitto-clients"};
inline const Program kSub{KELVORIN_MOSQUITTO_SUB, "mosquitto-clients"};
inline const Program kPasswd{KELVORIN_MOSQUITTO_PASSWD, "mosquitto"};
inline const Program kSocat{KELVORIN_SOCAT, "socat"};
inline const Program kOpenssl{KELVORIN_OPENSSL, "openssl"};
inline const Program kPython{KELVORIN_SYSTEM_PYTHON, "python3-paho-mqtt (for /usr/bin/python3)"};

// Why a test cannot run, or empty: one of the programs is missing.
inline std::string Missing(std::initializer_list<const Program*> programs) {
    for (const Program* p : programs) {
        if (!*p->path) return std::string("needs Debian's ") + p->package + " (not installed)";
    }
    return {};
}
#define NEEDS(...)                                                 \
    do {                                                           \
        const std::string why = ::nettest::Missing({__VA_ARGS__}); \
        if (!why.empty()) GTEST_SKIP() << why;                     \
    } while (0)

// A scratch folder, removed with everything in it.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string t = (fs::temp_directory_path() / "kelvorin-net.XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A port nothing listens on now, on the loopback address.
inline std::uint16_t FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

inline bool Accepts(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

// Polls until done() or the timeout; a timeout is generous, never a measurement.
template <class Done>
bool WaitFor(Done done, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A program we started, ended by its own id.
class Child {
public:
    Child() = default;
    // stdinPath empty: /dev/null; stdoutPath, stderrPath empty: the test's own.
    Child(std::vector<std::string> argv, const std::string& stdinPath = "", const std::string& stdoutPath = "",
          const std::string& stderrPath = "") {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, stdinPath.empty() ? "/dev/null" : stdinPath.c_str(), O_RDONLY, 0);
        if (!stdoutPath.empty())
            posix_spawn_file_actions_addopen(&fa, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (!stderrPath.empty())
            posix_spawn_file_actions_addopen(&fa, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        // Other people's programs run as installed: the sanitized build's preloads
        // (tests/CMakeLists.txt) are not theirs.
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            if (std::string_view(*e).rfind("LD_PRELOAD=", 0) != 0) envText.push_back(*e);
        }
        std::vector<char*> envp;
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &fa, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    Child(Child&& o) noexcept : pid_(o.pid_) { o.pid_ = -1; }
    Child& operator=(Child&& o) noexcept {
        Stop();
        pid_ = o.pid_;
        o.pid_ = -1;
        return *this;
    }
    ~Child() { Stop(); }
    bool Running() const { return pid_ > 0; }
    void Kill(int sig = SIGKILL) {
        if (pid_ > 0) kill(pid_, sig);
    }
    // The exit status (-1 for a signal, -2 for a timeout).
    int Wait(double seconds = 30) {
        if (pid_ <= 0) return -1;
        int status = 0;
        const bool done = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, seconds);
        if (!done) {
            Stop();
            return -2;
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Runs a program to its end; its exit status, and its standard output in *out. What it
// says on standard error is shown only when it fails.
inline int RunToEnd(std::vector<std::string> argv, std::string* out = nullptr, const std::string& stdinPath = "") {
    TempDir d;
    const std::string program = argv[0];
    Child c(std::move(argv), stdinPath, d / "out", d / "err");
    const int rc = c.Wait();
    if (out) *out = ReadText(d / "out");
    if (rc != 0) std::fprintf(stderr, "%s exited with %d: %s\n", program.c_str(), rc, ReadText(d / "err").c_str());
    return rc;
}

// Debian's mosquitto on a free loopback port, with a configuration of our own.
class Broker {
public:
    // extra: more lines of configuration for the listener (TLS, passwords).
    explicit Broker(std::string extra = "allow_anonymous true\n") : port_(FreePort()), extra_(std::move(extra)) {
        Start();
    }
    ~Broker() { child_.Stop(); }
    std::uint16_t Port() const { return port_; }
    std::string Url(const std::string& scheme = "mqtt") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + "/fab/tool1";
    }
    const TempDir& Dir() const { return dir_; }
    bool Start() {
        std::string conf;
        if (geteuid() == 0) conf += "user root\n";  // as root it would drop to its own user, who cannot read dir_
        conf += "persistence false\nlog_dest none\n";
        conf += "listener " + std::to_string(port_) + " 127.0.0.1\n" + extra_;
        WriteText(dir_ / "mosquitto.conf", conf);
        child_ = Child({kBroker.path, "-c", dir_ / "mosquitto.conf"}, "", "", dir_ / "broker.log");
        return WaitFor([&] { return Accepts(port_); });
    }
    void Kill() {
        child_.Stop();
        WaitFor([&] { return !Accepts(port_); });
    }

private:
    TempDir dir_;
    std::uint16_t port_;
    std::string extra_;
    Child child_;
};

// The lines an endpoint has received so far, drained as a frame would.
struct Collected {
    std::vector<net::Line> lines;
    void From(net::Endpoint& e) {
        std::vector<net::Line> batch;
        e.Inbox().Drain(batch);
        for (auto& l : batch) lines.push_back(std::move(l));
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& l : lines) t.push_back(l.text);
        return t;
    }
    bool Has(const std::string& text) const {
        for (const auto& l : lines)
            if (l.text == text) return true;
        return false;
    }
};

// Drains e until done(lines) or the timeout.
template <class Done>
bool CollectUntil(net::Endpoint& e, Collected& c, Done done, double seconds = 20) {
    return WaitFor(
        [&] {
            c.From(e);
            return done(c);
        },
        seconds);
}

}  // namespace nettest

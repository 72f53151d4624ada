// The transport benchmark: how long a line takes on the loopback from its publisher to
// the mailbox (p50/p99), over TCP and over MQTT through Debian's mosquitto broker, with
// and without TCP_NODELAY on each side that sends; how long an MQTT link takes to find a
// broker again after it comes back; and the share of one core that receiving a 1 kHz
// feed takes. Prints Markdown tables (docs/performance.md keeps a run).
//
//   kelvorin_net_bench            every table
//   kelvorin_net_bench --quick    fewer messages and restarts: a smoke run
//
// Every publisher stamps each line with its steady clock (CLOCK_MONOTONIC, which every
// process on the machine shares: Python's time.monotonic() and our SteadySeconds()), and
// a line's latency is its receive time in the mailbox less that stamp. The broker runs
// on a free loopback port with a configuration of the bench's own, as in the tests.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/Endpoint.h"
#include "net/Tcp.h"

// Runs three measurements in turn, each printing its Markdown rows as it goes. A table opens a
// receiving endpoint, starts a publisher on a second thread (our own endpoint, or a Python child
// process that the thread waits for) and drains the mailbox on the main thread until the lines are
// in or the publisher has gone quiet. The broker's configuration, the Python script and its error
// log live in gScratch, so main must create that directory before a Broker or a Python publisher
// is made. Receivers are connected before publishing starts, and the publisher thread is joined
// before its endpoints go away.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

//-----------------------------------------------------------------------------
// Processes, ports, the broker
//-----------------------------------------------------------------------------

std::string gScratch;

// Binds to port 0, which lets the kernel choose a free port, reads the choice back with
// getsockname and closes the socket so that the broker can bind the number itself.
std::uint16_t FreePort() {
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

// Tries a real TCP connection, so true means a listener is up on that port, not merely that its
// process has started. The socket is closed whatever the result.
bool Accepts(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

// Polls done about every millisecond. A condition that already holds returns true without
// sleeping; false means the time ran out. The polling step also limits how finely the reconnect
// times resolve.
template <class Done>
bool WaitFor(Done done, double seconds = 20) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Starts a child with no input and its stderr appended to err; stdout stays the bench's own.
// posix_spawn does not search PATH, so argv[0] has to be a full path. Returns -1 when the child
// could not be started.
pid_t Spawn(std::vector<std::string> argv, const std::string& err = "/dev/null") {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // These pointers go into argv's own strings, which is why argv is taken by value and must stay
    // untouched until posix_spawn returns. The list has to end with a null pointer.
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Blocks until the child ends and collects it, so no zombie is left. Gives its exit code, or -1 if
// a signal ended it, as happens to a killed broker.
int Reap(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Broker {
    // Chosen once per Broker and kept through Kill and Start, so a follower's URL still holds
    // after a restart. It is initialised before the constructor's body calls Start, which writes
    // it into the configuration.
    std::uint16_t port = FreePort();
    bool nodelay;
    pid_t pid = -1;
    explicit Broker(bool tcpNoDelay) : nodelay(tcpNoDelay) { Start(); }
    ~Broker() { Kill(); }
    // Returns as soon as the process is spawned, before it listens; call Ready before connecting.
    // The stream is a temporary, so the configuration is flushed and closed before the broker
    // reads it. With persistence off, a restarted broker remembers nothing of the one killed.
    // Started as root, mosquitto would switch to another account unless told "user root".
    void Start() {
        const std::string conf = gScratch + "/mosquitto-" + std::to_string(port) + ".conf";
        std::ofstream(conf) << (geteuid() == 0 ? "user root\n" : "") << "persistence false\nlog_dest none\n"
                            << "set_tcp_nodelay " << (nodelay ? "true" : "false") << "\n"
                            << "listener " << port << " 127.0.0.1\nallow_anonymous true\n";
        pid = Spawn({KELVORIN_MOSQUITTO, "-c", conf});
    }
    bool Ready() {
        return WaitFor([&] { return Accepts(port); });
    }
    // Reaping before returning means the old process and its listening socket are gone when Start
    // binds the port again. Resetting pid makes a second call, such as the destructor's after an
    // explicit Kill, do nothing.
    void Kill() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            Reap(pid);
        }
        pid = -1;
    }
    std::string Url() const { return "mqtt://127.0.0.1:" + std::to_string(port) + "/bench/tool1"; }
};

// Opens an endpoint by its address, or prints the error and ends the whole bench with exit code 1,
// so callers need not check for null.
std::unique_ptr<net::Endpoint> OpenName(const std::string& name, net::Options o = {}) {
    const net::AddressResult a = net::ParseAddress(name);
    net::Opened opened = net::Open(a.address, o);
    if (!opened.endpoint) {
        std::fprintf(stderr, "%s\n", opened.error.c_str());
        std::exit(1);
    }
    return std::move(opened.endpoint);
}

//-----------------------------------------------------------------------------
// Publishers
//-----------------------------------------------------------------------------

// Python's publisher: plain TCP, or paho on MQTT; each line carries its send time.
const char* kPublisher = R"(import sys, time, socket
mode, port, n, rate, nodelay = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), sys.argv[5] == "1"
if mode == "tcp":
    s = socket.create_connection(("127.0.0.1", port))
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, int(nodelay))
    send = lambda line: s.sendall((line + "\n").encode())
else:
    import paho.mqtt.client as mqtt
    c = mqtt.Client()
    c.connect("127.0.0.1", port)
    c.socket().setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, int(nodelay))
    c.loop_start()
    send = lambda line: c.publish("bench/tool1/sample", line, qos=0)
time.sleep(0.3)
t0 = time.monotonic()
for i in range(n):
    target = t0 + i / rate
    wait = target - time.monotonic()
    while wait > 0:
        time.sleep(wait)
        wait = target - time.monotonic()
    send('{"seq":%d,"sent":%.9f}' % (i, time.monotonic()))
time.sleep(0.3)
)";

// Blocks until the script has exited, so callers run it on a thread of its own while they drain. A
// failure is only reported on stderr; the table goes on, and its row shows fewer lines received
// than sent.
void PythonPublisher(const std::string& mode, std::uint16_t port, int n, double rate, bool nodelay) {
    const std::string script = gScratch + "/publisher.py";
    std::ofstream(script) << kPublisher;
    // Spawn opens this log for appending, so it is emptied here; otherwise a failure would also
    // print the messages of earlier runs.
    std::ofstream(gScratch + "/publisher.err", std::ios::trunc);
    const pid_t pid = Spawn({KELVORIN_SYSTEM_PYTHON, script, mode, std::to_string(port), std::to_string(n),
                             std::to_string(rate), nodelay ? "1" : "0"},
                            gScratch + "/publisher.err");
    if (Reap(pid) != 0) {
        std::ifstream err(gScratch + "/publisher.err");
        std::fprintf(stderr, "the Python publisher failed:\n%s\n",
                     std::string(std::istreambuf_iterator<char>(err), {}).c_str());
    }
}

// Our own publisher, on a thread: n lines at rate per second.
void OurPublisher(net::Endpoint& p, net::Channel channel, int n, double rate) {
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
        std::this_thread::sleep_until(
            t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(i / rate)));
        char line[96];
        // Stamped just before Send, so the latency includes whatever time the line spends inside
        // the sending endpoint.
        std::snprintf(line, sizeof line, "{\"seq\":%d,\"sent\":%.9f}", i, net::SteadySeconds());
        p.Send(channel, line);
    }
}

//-----------------------------------------------------------------------------
// Measuring
//-----------------------------------------------------------------------------

struct Latency {
    int lines = 0;
    // Stay NaN when no line arrived, so that an empty row cannot be read as a latency of zero.
    double p50 = NAN, p99 = NAN, max = NAN;  // ms
    int over10 = 0;                          // lines that took more than 10 ms
};

// Nearest-rank quantile on a sorted copy; v must not be empty. With 100 values, q = 0.99 gives
// 0.99 * 99 + 0.5 = 98.51, so index 98. With two values the median is index 1, the larger one.
double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5))];
}

// Drains e as a window would (once per 60 Hz frame) until expected lines came or the
// publisher is done and nothing more arrives.
Latency Collect(net::Endpoint& e, int expected, const std::function<bool()>& publisherDone) {
    std::vector<double> ms;
    std::vector<net::Line> batch;
    auto quietSince = Clock::now();
    while (static_cast<int>(ms.size()) < expected) {
        // The frame-long sleep does not add to the latencies, because each line carries the time
        // at which it was received, not the time at which it was drained.
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        if (e.Inbox().Drain(batch) == 0) {
            // Both conditions are needed: the last lines can still be on their way when the
            // publisher ends, and a pause while it is still running, such as Python starting up,
            // must not end the collection. Lost lines therefore cost about two seconds of waiting,
            // not a hang.
            if (publisherDone() && Clock::now() - quietSince > std::chrono::seconds(2)) break;
            continue;
        }
        quietSince = Clock::now();
        for (const net::Line& l : batch) {
            // The stamp begins 7 characters on, after the key with its quotes and colon. Lines
            // without the key are left out of the count but still restart the quiet period.
            const std::size_t at = l.text.find("\"sent\":");
            if (at != std::string::npos)
                ms.push_back((l.received - std::strtod(l.text.c_str() + at + 7, nullptr)) * 1e3);
        }
    }
    Latency r;
    r.lines = static_cast<int>(ms.size());
    if (!ms.empty()) {
        r.p50 = Quantile(ms, 0.5);
        r.p99 = Quantile(ms, 0.99);
        r.max = *std::max_element(ms.begin(), ms.end());
        r.over10 = static_cast<int>(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 10; }));
    }
    return r;
}

void Row(const char* transport, const char* publisher, const char* nodelays, int sent, const Latency& l) {
    std::printf("| %s | %s | %s | %d | %d | %.2f | %.2f | %.2f | %d |\n", transport, publisher, nodelays, sent, l.lines,
                l.p50, l.p99, l.max, l.over10);
    // Shows each row as soon as it is measured, even when stdout goes to a file or a pipe.
    std::fflush(stdout);
}

void LatencyTable(int n, double rate) {
    std::printf("\n## Loopback latency, publish to mailbox (%d lines at %.0f Hz a row)\n\n", n, rate);
    std::printf(
        "| transport | publisher | TCP_NODELAY (publisher / broker / follower) | sent | received | p50 ms | p99 ms "
        "| max ms | over 10 ms |\n");
    std::printf("|---|---|---|---:|---:|---:|---:|---:|---:|\n");

    // In the TCP rows the bench listens, on a port the kernel picks (0), and the Python script
    // connects to it. Only the publisher's setting varies: there is no broker, and the follower
    // sends no lines.
    for (bool nodelay : {true, false}) {
        std::string error, warning;
        auto l = net::TcpListener::Start(net::ListenAddress{"127.0.0.1", 0, false}, {}, &error, &warning);
        bool done = false;
        std::thread pub([&] {
            PythonPublisher("tcp", l->Port(), n, rate, nodelay);
            done = true;
        });
        const Latency r = Collect(*l, n, [&] { return done; });
        pub.join();
        Row("TCP", "Python socket", nodelay ? "on / - / -" : "off / - / -", n, r);
    }

    // The flags stand in the order broker, publisher, follower, but the table prints publisher /
    // broker / follower: {true, false, true, ...} appears as "off / on / on".
    struct MqttRow {
        bool brokerNodelay, publisherNodelay, followerNodelay, paho;
        net::Channel channel;
    };
    // The paho rows must stay on the Sample channel: the script publishes to the sample topic at
    // QoS 0 whatever the row says, and channel would then only mislabel them.
    const MqttRow rows[] = {
        {true, true, true, false, net::Channel::Sample},  {true, false, true, false, net::Channel::Sample},
        {false, true, true, false, net::Channel::Sample}, {false, false, false, false, net::Channel::Sample},
        {true, true, false, false, net::Channel::Sample}, {true, true, true, false, net::Channel::Event},
        {false, true, true, false, net::Channel::Event},  {true, true, true, true, net::Channel::Sample},
        {true, false, true, true, net::Channel::Sample},
    };
    for (const MqttRow& row : rows) {
        // A fresh broker for each row, since its TCP_NODELAY setting is read from the
        // configuration at start. Declared first, it is destroyed last, after both endpoints.
        Broker b(row.brokerNodelay);
        b.Ready();
        net::Options fo;
        fo.mqtt.tcpNoDelay = row.followerNodelay;
        auto follower = OpenName(b.Url(), fo);
        WaitFor([&] { return follower->ReadHealth().connected; });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its subscriptions in place
        bool done = false;
        // Declared outside the branch because the thread uses the endpoint by reference; it has to
        // live until the join below.
        std::unique_ptr<net::Endpoint> publisher;
        std::thread pub;
        if (row.paho) {
            pub = std::thread([&] {
                PythonPublisher("mqtt", b.port, n, rate, row.publisherNodelay);
                done = true;
            });
        } else {
            net::Options po;
            po.role = net::Role::Publish;
            po.mqtt.tcpNoDelay = row.publisherNodelay;
            publisher = OpenName(b.Url(), po);
            WaitFor([&] { return publisher->ReadHealth().connected; });
            pub = std::thread([&] {
                OurPublisher(*publisher, row.channel, n, rate);
                done = true;
            });
        }
        const Latency r = Collect(*follower, n, [&] { return done; });
        pub.join();
        auto on = [](bool b) { return b ? "on" : "off"; };
        const std::string nodelays =
            std::string(on(row.publisherNodelay)) + " / " + on(row.brokerNodelay) + " / " + on(row.followerNodelay);
        const std::string transport =
            row.channel == net::Channel::Event ? "MQTT, QoS 1 (event)" : "MQTT, QoS 0 (sample)";
        Row(transport.c_str(), row.paho ? "paho" : "ours", nodelays.c_str(), n, r);
    }
}

// One follower per absence length lives through all its runs, so the reconnects column is the
// total for the row, not a figure per run.
void ReconnectTable(int runs) {
    std::printf("\n## Reconnection after the broker returns\n\n");
    std::printf("Broker killed (SIGKILL), started again on the same port after the time shown; the time is from the\n");
    std::printf("broker accepting connections again to the follower's CONNACK.\n\n");
    std::printf("| broker away | runs | median ms | max ms | reconnects counted |\n|---:|---:|---:|---:|---:|\n");
    for (double away : {0.2, 1.5, 5.0}) {
        Broker b(true);
        b.Ready();
        auto f = OpenName(b.Url());
        WaitFor([&] { return f->ReadHealth().connected; });
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            b.Kill();
            // Without this wait, the check after the restart could still see the old connection as
            // up and record almost no time. The absence is counted from here, once the follower
            // has noticed the loss.
            WaitFor([&] { return !f->ReadHealth().connected; });
            std::this_thread::sleep_for(std::chrono::duration<double>(away));
            b.Start();
            b.Ready();
            // The clock starts only once the broker accepts connections, which leaves its start-up
            // time out. A follower that is not back within 30 s is recorded at about that value.
            const auto back = Clock::now();
            WaitFor([&] { return f->ReadHealth().connected; }, 30);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - back).count());
        }
        std::printf("| %.1f s | %d | %.0f | %.0f | %llu |\n", away, runs, Quantile(ms, 0.5),
                    *std::max_element(ms.begin(), ms.end()),
                    static_cast<unsigned long long>(f->ReadHealth().reconnects));
        std::fflush(stdout);
    }
}

// User plus system time of all threads in this process. RUSAGE_SELF leaves out children, which is
// how the Python publisher and the broker stay uncounted.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void CpuTable(double seconds) {
    std::printf("\n## Receiving a 1 kHz feed: this process's CPU\n\n");
    std::printf("The transport's thread and a main thread draining once per 60 Hz frame, over %.0f s; the\n", seconds);
    std::printf("publisher is another process (Python) and the broker is not counted.\n\n");
    std::printf("| transport | lines | CPU s | share of one core |\n|---|---:|---:|---:|\n");
    const int n = static_cast<int>(seconds * 1000);
    for (const char* mode : {"tcp", "mqtt"}) {
        std::unique_ptr<Broker> b;
        std::unique_ptr<net::Endpoint> e;
        std::uint16_t port;
        if (std::strcmp(mode, "tcp") == 0) {
            std::string error, warning;
            auto l = net::TcpListener::Start(net::ListenAddress{"127.0.0.1", 0, false}, {}, &error, &warning);
            // Read before the move, which leaves l empty.
            port = l->Port();
            e = std::move(l);
        } else {
            b = std::make_unique<Broker>(true);
            b->Ready();
            e = OpenName(b->Url());
            WaitFor([&] { return e->ReadHealth().connected; });
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            port = b->port;
        }
        bool done = false;
        const double cpu0 = CpuSeconds();
        const auto t0 = Clock::now();
        std::thread pub([&] {
            PythonPublisher(mode, port, n, 1000, true);
            done = true;
        });
        const Latency r = Collect(*e, n, [&] { return done; });
        pub.join();
        // Runs from before Python starts until after the join, so the script's start-up and its
        // two 0.3 s pauses are in the divisor. For example, 0.25 s of CPU over 12.5 s prints as
        // 2.0 %.
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const double cpu = CpuSeconds() - cpu0;
        std::printf("| %s | %d | %.3f | %.1f %% |\n", std::strcmp(mode, "tcp") == 0 ? "TCP" : "MQTT (QoS 0)", r.lines,
                    cpu, 100 * cpu / wall);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    if (!*KELVORIN_MOSQUITTO || !*KELVORIN_SYSTEM_PYTHON) {
        std::fprintf(stderr, "needs Debian's mosquitto and python3-paho-mqtt (for /usr/bin/python3)\n");
        return 2;
    }
    // The bench kills brokers under live connections; a write to such a socket should fail with an
    // error instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
    std::string t = (fs::temp_directory_path() / "kelvorin-net-bench.XXXXXX").string();
    // mkdtemp replaces the X's in t itself and creates the directory for this user only; nothing
    // that writes to gScratch may run earlier.
    gScratch = mkdtemp(t.data());
    std::printf("# Transports on the loopback\n");
    // At 100 Hz a full row publishes for 10 s and a quick one for 1 s, so the eleven rows take
    // about two minutes or well under one.
    LatencyTable(quick ? 100 : 1000, 100);
    ReconnectTable(quick ? 2 : 5);
    CpuTable(quick ? 2 : 10);
    fs::remove_all(gScratch);
    return 0;
}

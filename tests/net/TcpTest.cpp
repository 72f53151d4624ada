// JSON Lines over TCP against socat: the listener's table of bad inputs, many clients
// at once, a client that never reads, replies to one client, and the client that
// connects out and connects again.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "net/Socket.h"
#include "net/Tcp.h"
#include "tests/net/Tools.h"

namespace {

using namespace nettest;

// Real sockets on loopback drive the listener, the Outbox behind slow readers and the client, and
// what arrives is compared with the counters in ReadHealth. StartListener binds port 0, so the
// kernel picks a free port which the tests read back with Port(). The client tests work the other
// way round: they choose a port with FreePort, and a server may appear there later. Accepting,
// reading and connecting go on in the background, so a test waits for a counter, a file or a
// collected line before it checks the rest.
std::unique_ptr<net::TcpListener> StartListener(net::Options options = {}) {
    std::string error, warning;
    auto l = net::TcpListener::Start(net::ListenAddress{"127.0.0.1", 0, false}, options, &error, &warning);
    EXPECT_TRUE(l) << error;
    EXPECT_EQ(warning, "");
    return l;
}

std::string Target(std::uint16_t port) { return "TCP:127.0.0.1:" + std::to_string(port); }

// A plain socket connected to the port, for a client that does nothing.
int RawClient(std::uint16_t port, int receiveBuffer = 0) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Set before connect, because the window that TCP offers is settled during the handshake. Zero
    // leaves the system's default.
    if (receiveBuffer) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    // The kernel completes the connection before the listener has accepted it, so callers wait for
    // Health::peers before they rely on the client being known.
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The caller owns the descriptor and has to close it.
    return fd;
}

//-----------------------------------------------------------------------------
// The listener
//-----------------------------------------------------------------------------

struct BadInput {
    const char* name;
    std::string sent;  // what one socat client sends, then it goes away
    std::vector<std::string> lines;
    // How many lines are counted as invalid; a line that is too long or cut off counts once,
    // however many bytes it had.
    int invalid;
    const char* reason;  // in Health::lastInvalid
};
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

// Ten times the limit of 1048576 bytes, so such a line spans many reads before its end comes.
const std::string k10MB(10 * 1024 * 1024, 'x');

// The first two rows differ in what follows the long line: after a newline the next line must come
// through whole, at the end of the stream there is still only one invalid line. The binary row
// gives its lengths, 5 bytes sent and 4 kept, because the zero byte would otherwise end the
// literal after "a".
const BadInput kBadInputs[] = {
    {"TenMegabyteLine",
     "{\"n\":1}\n" + k10MB + "\n{\"n\":2}\n",
     {"{\"n\":1}", "{\"n\":2}"},
     1,
     "a line longer than 1048576 bytes"},
    {"TenMegabyteLineAtTheEnd", "{\"n\":1}\n" + k10MB, {"{\"n\":1}"}, 1, "a line longer than 1048576 bytes"},
    {"GoneMidLine",
     "{\"n\":1}\n{\"n\":2,\"half",
     {"{\"n\":1}"},
     1,
     "a line cut off: the peer went away before its newline"},
    {"CrLfAndBlankLines", "{\"n\":1}\r\n\r\n\n{\"n\":2}\r\n", {"{\"n\":1}", "{\"n\":2}"}, 0, ""},
    {"BinaryIsStillALine", std::string("a\0b\xff\n", 5), {std::string("a\0b\xff", 4)}, 0, ""},
};

class ListenerBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(ListenerBadInput, KeepsWholeLinesAndCountsTheRest) {
    NEEDS(&kSocat);
    const BadInput& c = GetParam();
    auto l = StartListener();
    TempDir d;
    WriteText(d / "in", c.sent);
    // "-u" makes socat copy one way only, from the file to the socket, and exit at the end of the
    // file, which closes the connection.
    ASSERT_EQ(RunToEnd({kSocat.path, "-u", "STDIN", Target(l->Port())}, nullptr, d / "in"), 0);
    Collected got;
    // Everything is in once the client has gone and its lines are counted.
    ASSERT_TRUE(CollectUntil(*l, got, [&](const Collected&) {
        const net::Health h = l->ReadHealth();
        // No peers is also the state before the client is accepted, so the sum is needed as well.
        // For TenMegabyteLine it is 2 lines and 1 invalid, 3 in all.
        return h.peers == 0 && h.linesReceived + h.invalidLines == c.lines.size() + c.invalid;
    })) << l->ReadHealth().linesReceived;
    EXPECT_EQ(got.Texts(), c.lines);
    const net::Health h = l->ReadHealth();
    EXPECT_EQ(h.invalidLines, static_cast<std::uint64_t>(c.invalid));
    // Counts what came off the socket, so newlines, blank lines and the discarded long line are
    // included.
    EXPECT_EQ(h.bytesReceived, c.sent.size());
    if (c.invalid) {
        EXPECT_NE(h.lastInvalid.find(c.reason), std::string::npos) << h.lastInvalid;
    }
    EXPECT_TRUE(h.lastInvalid.empty() || h.lastInvalid.rfind("127.0.0.1:", 0) == 0) << "names the client";
}

INSTANTIATE_TEST_SUITE_P(Cases, ListenerBadInput, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Listener, ManyClientsAtOnceKeepEachLineWholeAndApart) {
    NEEDS(&kSocat);
    constexpr int kClients = 20, kLines = 300;
    net::Options o;
    // Reads the first character, which needs a line that is not empty; the lines built below start
    // with "e " or "s ".
    o.classify = [](std::string_view line) { return line[0] == 'e' ? net::Channel::Event : net::Channel::Sample; };
    o.bounds = net::MailboxBounds::Lossless();  // every line counts here: the reader waits for the drain
    auto l = StartListener(o);
    TempDir d;
    std::vector<Child> clients;
    for (int k = 0; k < kClients; ++k) {
        std::string text;
        for (int i = 0; i < kLines; ++i)
            text += (i % 10 == 0 ? "e " : "s ") + std::to_string(k) + " " + std::to_string(i) + " " +
                    std::string(100 + (i * 37 + k) % 900, 'p') + "\n";
        WriteText(d / ("in" + std::to_string(k)), text);
    }
    // Started in a loop of their own, after the input files are written, so that the clients
    // overlap as much as possible.
    for (int k = 0; k < kClients; ++k)
        clients.emplace_back(std::vector<std::string>{kSocat.path, "-u", "STDIN", Target(l->Port())},
                             d / ("in" + std::to_string(k)));
    Collected got;
    ASSERT_TRUE(CollectUntil(*l, got, [&](const Collected& c) { return c.lines.size() == kClients * kLines; }))
        << got.lines.size();
    for (auto& c : clients) EXPECT_EQ(c.Wait(), 0);
    // Each peer is one client; its lines come whole and in its own order.
    std::map<net::PeerId, int> clientOf, next;
    for (const net::Line& line : got.lines) {
        // "KIND CLIENT LINE PADDING", the padding as long as the client wrote it.
        char kind = 0;
        int k = -1, i = -1, used = 0;
        // "%n" stores how many characters were read so far and does not count in the result, hence
        // 3. The blank before it skips the space, so for "e 3 30 ppp" used is 7, the start of the
        // padding.
        ASSERT_EQ(std::sscanf(line.text.c_str(), "%c %d %d %n", &kind, &k, &i, &used), 3) << line.text.substr(0, 40);
        const std::string padding = line.text.substr(used);
        EXPECT_EQ(padding, std::string(100 + (i * 37 + k) % 900, 'p')) << "client " << k << " line " << i;
        // The first line from a peer ties it to a client number; a later line with another number
        // would mean that two streams were mixed.
        if (!clientOf.count(line.peer)) clientOf[line.peer] = k;
        EXPECT_EQ(clientOf[line.peer], k);
        // A new entry starts at 0, so each peer must deliver 0, 1, 2 and so on without a gap or a
        // repeat, although its lines are spread over two channels.
        EXPECT_EQ(next[line.peer]++, i);
        EXPECT_EQ(line.channel, kind == 'e' ? net::Channel::Event : net::Channel::Sample);
    }
    EXPECT_EQ(clientOf.size(), static_cast<std::size_t>(kClients));
    EXPECT_EQ(l->ReadHealth().invalidLines, 0u);
}

TEST(Listener, AFloodNobodyDrainsKeepsTheNewestSamplesInBoundedMemory) {
    NEEDS(&kSocat);
    // The bounds are left at their default, which the test takes to be MailboxBounds::Live().
    auto l = StartListener([] {
        net::Options o;
        o.classify = [](std::string_view line) { return line[0] == 'e' ? net::Channel::Event : net::Channel::Sample; };
        return o;
    }());
    constexpr int kLines = 50000;
    TempDir d;
    std::string text;
    for (int i = 0; i < kLines; ++i) text += (i % 100 == 0 ? "e " : "s ") + std::to_string(i) + "\n";
    WriteText(d / "in", text);
    ASSERT_EQ(RunToEnd({kSocat.path, "-u", "STDIN", Target(l->Port())}, nullptr, d / "in"), 0);
    // Lines count as received even when the mailbox drops them afterwards, so this reaches 50000
    // although nothing is drained.
    ASSERT_TRUE(WaitFor([&] { return l->ReadHealth().linesReceived == kLines; }));
    const auto live = net::MailboxBounds::Live();
    const auto counts = l->Inbox().Counts();
    // Of the 50000 lines each hundredth is an event: 500 events and 49500 samples.
    const std::size_t samples = kLines - kLines / 100, events = kLines / 100;
    EXPECT_EQ(counts[0].held, live.channel[0].lines);
    EXPECT_EQ(counts[0].dropped, samples - live.channel[0].lines);
    EXPECT_EQ(counts[1].held, events);  // under their bound: every event kept
    // No event was dropped, so the total equals the drops of the sample channel alone.
    EXPECT_EQ(l->ReadHealth().droppedLines, samples - live.channel[0].lines);
    Collected got;
    got.From(*l);
    // The last line sent is number 49999, a sample since 49999 % 100 is 99.
    EXPECT_EQ(got.lines.back().text, "s " + std::to_string(kLines - 1));  // the newest is there
}

TEST(Listener, AClientThatNeverReadsBlocksNobody) {
    NEEDS(&kSocat);
    net::Options o;
    o.sendBufferBytes = 256 * 1024;
    auto l = StartListener(o);
    TempDir d;
    // The tiny receive buffer fills quickly, so the listener soon has to hold this client's lines
    // itself.
    const int stuck = RawClient(l->Port(), 4096);  // connects, never reads
    Child reader({kSocat.path, "-u", Target(l->Port()), "CREATE:" + (d / "out")});
    // Both clients must be in before the first Send, because the sum below expects each line to be
    // counted for two peers.
    ASSERT_TRUE(WaitFor([&] { return l->ReadHealth().peers == 2; }));
    constexpr int kLines = 20000;
    const std::string pad(200, 'p');
    // About 4.1 MB for each client, against a send buffer of 256 KB.
    for (int i = 0; i < kLines; ++i) l->Send(net::Channel::Sample, std::to_string(i) + " " + pad);
    // The sends all returned; the stuck client's share beyond its buffer was dropped.
    const net::Health h = l->ReadHealth();
    EXPECT_GT(h.sendDropped, 0u);
    // Each line counts once for each client, as sent or as dropped: 2 * 20000 = 40000. The figures
    // are read straight after the loop, so a line's fate is settled by the time Send returns.
    EXPECT_EQ(h.linesSent + h.sendDropped, 2u * kLines);
    // The reading client has whole lines in order (some dropped too, if it was slower).
    std::string out;
    ASSERT_TRUE(WaitFor([&] {
        out = ReadText(d / "out");
        return out.size() >= 200 * 1000;
    }));
    // Closing ends the connection, which makes socat finish its file and exit; only after Wait is
    // the file complete and worth reading again.
    l->Close();
    reader.Wait();
    out = ReadText(d / "out");
    std::istringstream lines(out);
    std::string line;
    long last = -1, count = 0;
    while (std::getline(lines, line)) {
        const std::size_t sp = line.find(' ');
        ASSERT_NE(sp, std::string::npos);
        ASSERT_EQ(line.substr(sp + 1), pad) << "line " << count << " is not whole";
        const long n = std::stol(line.substr(0, sp));
        // Greater, not one more: dropped lines leave gaps, but a repeat or a change of order would
        // fail.
        EXPECT_GT(n, last);
        last = n;
        ++count;
    }
    // getline also accepts a last line without its newline, so the loop alone would not notice
    // that it is missing.
    EXPECT_EQ(out.back(), '\n');
    EXPECT_GT(count, 1000);
    close(stuck);
}

TEST(Listener, GreetsEachClientAndAnswersTheOneThatAsked) {
    NEEDS(&kSocat);
    auto l = StartListener();
    // Set before any client connects, so that each one gets it ahead of its answer.
    l->SetGreeting(net::Channel::Hello, "{\"hello\":1}");
    TempDir d;
    std::vector<Child> clients;
    std::vector<int> questions;  // each client's standard input, kept open: a client that closes its side is gone
    for (int k = 0; k < 3; ++k) {
        const std::string fifo = d / ("in" + std::to_string(k));
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Opening a fifo for both reading and writing does not block on Linux while there is no
        // reader yet, and the write end held here keeps socat from seeing an end of file.
        questions.push_back(open(fifo.c_str(), O_RDWR));
        clients.emplace_back(std::vector<std::string>{kSocat.path, "-", Target(l->Port())}, fifo,
                             d / ("out" + std::to_string(k)));
        const std::string ask = "ask " + std::to_string(k) + "\n";
        ASSERT_EQ(write(questions.back(), ask.data(), ask.size()), static_cast<ssize_t>(ask.size()));
    }
    Collected got;
    ASSERT_TRUE(CollectUntil(*l, got, [](const Collected& c) { return c.lines.size() == 3; }));
    // The peer stored in the received line addresses the reply. The text after "ask " is the
    // client's number, so "ask 1" gets "answer 1".
    for (const net::Line& line : got.lines) l->Send(net::Channel::Other, "answer " + line.text.substr(4), line.peer);
    for (int k = 0; k < 3; ++k) {
        const std::string want = "{\"hello\":1}\nanswer " + std::to_string(k) + "\n";
        // The whole file is compared, so an answer meant for another client or a second greeting
        // would fail too.
        EXPECT_TRUE(WaitFor([&] { return ReadText(d / ("out" + std::to_string(k))) == want; }))
            << ReadText(d / ("out" + std::to_string(k)));
    }
    for (int fd : questions) close(fd);
}

TEST(Listener, TurnsAwayClientsBeyondItsLimit) {
    net::Options o;
    o.maxClients = 2;
    auto l = StartListener(o);
    const int a = RawClient(l->Port()), b = RawClient(l->Port());
    // The two places must be taken before the third client tries, or it might be the one that gets
    // in.
    ASSERT_TRUE(WaitFor([&] { return l->ReadHealth().peers == 2; }));
    const int c = RawClient(l->Port());
    char byte;
    // The third connect succeeds because the kernel completes it; being turned away shows only
    // here, where a result of 0 means the other side has closed.
    EXPECT_EQ(recv(c, &byte, 1, 0), 0);  // closed at once
    EXPECT_NE(l->ReadHealth().lastError.find("turned away 127.0.0.1:"), std::string::npos) << l->ReadHealth().lastError;
    EXPECT_NE(l->ReadHealth().lastError.find("2 clients are connected already"), std::string::npos);
    close(a);
    close(b);
    close(c);
}

TEST(Listener, SaysWhenThePortIsTaken) {
    auto first = StartListener();
    std::string error, warning;
    // The first listener is still alive and holds the port, so this start must give null and an
    // error, not a second listener.
    auto second = net::TcpListener::Start(net::ListenAddress{"127.0.0.1", first->Port(), true}, {}, &error, &warning);
    EXPECT_FALSE(second);
    EXPECT_EQ(error, "127.0.0.1:" + std::to_string(first->Port()) +
                         ": cannot listen: the port is in use (another program listens on it); pick another port");
}

TEST(Listener, AnyLoopbackAddressNeedsNoWarning) {
    for (const char* host : {"127.0.0.2", "localhost"}) {
        const net::Opened o = net::Listen(net::ListenAddress{host, 0, true}, {});
        EXPECT_TRUE(o.endpoint) << o.error;
        EXPECT_EQ(o.warning, "") << host;
    }
}

// Which addresses the listener warns about (binding one that is not loopback would
// reach beyond this machine, so the rule is checked on the addresses themselves).
TEST(Listener, LoopbackIsThe127NetworkAndIpv6One) {
    struct Row {
        const char* address;
        bool loopback;
    };
    const Row rows[] = {{"127.0.0.1", true},        {"127.255.0.9", true}, {"::1", true},
                        {"::ffff:127.0.0.1", true}, {"0.0.0.0", false},    {"10.0.0.1", false},
                        {"192.168.1.2", false},     {"::", false},         {"::ffff:10.0.0.1", false}};
    for (const Row& r : rows) {
        sockaddr_storage s{};
        // inet_pton gives 1 only for text in the asked family, so a dotted address is taken here
        // and the rest, mapped ones included, is parsed as IPv6. It writes the address alone, so
        // the family is set by hand.
        if (inet_pton(AF_INET, r.address, &reinterpret_cast<sockaddr_in&>(s).sin_addr) == 1) {
            s.ss_family = AF_INET;
        } else {
            ASSERT_EQ(inet_pton(AF_INET6, r.address, &reinterpret_cast<sockaddr_in6&>(s).sin6_addr), 1);
            s.ss_family = AF_INET6;
        }
        EXPECT_EQ(net::IsLoopback(s), r.loopback) << r.address;
    }
}

TEST(Outbox, APeerThatReadsSlowerThanWeWriteKeepsItBounded) {
    // The box holds at most its bound pending; what was sent must not pile up in front.
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    const int small = 16 * 1024;
    // A small send buffer makes the socket fill early, so that lines stay behind in the box.
    setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    constexpr std::size_t kBound = 256 * 1024;
    net::Outbox box;
    const std::string line(1000, 'x');
    std::vector<char> sink(900);
    std::size_t largest = 0, queued = 0, read = 0;
    for (int round = 0; round < 5000; ++round) {
        // Queue gives false when the line does not fit under the bound; Flush must still report
        // success when the socket takes only part of the data or none.
        if (box.Queue(line, kBound)) ++queued;
        ASSERT_TRUE(box.Flush(fds[0]));
        // Each round adds up to 1001 bytes with the newline and takes at most 900, so the backlog
        // grows by 101 and passes 262144 bytes after some 2600 rounds, well within the 5000.
        // Without MSG_DONTWAIT an empty socket would hang the test.
        const ssize_t n = recv(fds[1], sink.data(), sink.size(), MSG_DONTWAIT);  // 900 bytes a round, of 1001
        if (n > 0) read += static_cast<std::size_t>(n);
        largest = std::max(largest, box.data.size());
    }
    // 2 * 262144 + 65536 = 589824 bytes, looser than the bound to leave room for sent bytes not
    // yet removed. If they were never removed, the data would grow to megabytes.
    EXPECT_LE(largest, 2 * kBound + 64 * 1024);
    EXPECT_GT(queued, 1000u);
    EXPECT_GT(read, 1000u * 900);
    close(fds[0]);
    close(fds[1]);
}

//-----------------------------------------------------------------------------
// The client
//-----------------------------------------------------------------------------

std::unique_ptr<net::Endpoint> Connect(std::uint16_t port, net::Options o = {}) {
    const net::AddressResult a = net::ParseAddress("tcp://127.0.0.1:" + std::to_string(port));
    EXPECT_TRUE(a.ok());
    // An endpoint is expected even when nothing listens on the port: a failed connection is
    // reported through the health, not by Open.
    net::Opened opened = net::Open(a.address, o);
    EXPECT_TRUE(opened.endpoint) << opened.error;
    return std::move(opened.endpoint);
}

TEST(Client, ConnectsAgainWhenTheServerComesBack) {
    NEEDS(&kSocat);
    TempDir d;
    const std::uint16_t port = FreePort();
    auto c = Connect(port);  // nothing listens yet: it keeps trying
    ASSERT_TRUE(WaitFor([&] { return !c->ReadHealth().lastError.empty(); }));
    EXPECT_NE(c->ReadHealth().lastError.find("cannot connect (Connection refused); trying again"), std::string::npos)
        << c->ReadHealth().lastError;

    // reuseaddr lets the second server bind the port while remains of the first connection may
    // still linger in the kernel.
    const std::string listen = "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr";
    WriteText(d / "first", "one\ntwo\nhalf a li");
    // Without socat's fork option the server takes one connection, sends its file and exits.
    Child server({kSocat.path, "-u", "OPEN:" + (d / "first"), listen});
    Collected got;
    ASSERT_TRUE(CollectUntil(*c, got, [](const Collected& g) { return g.lines.size() == 2; }));
    EXPECT_TRUE(WaitFor([&] { return !c->ReadHealth().connected; }));  // the server sent its file and went
    EXPECT_EQ(server.Wait(), 0);
    // The connection has to be down before this is read, since only its end shows that "half a li"
    // will never get its newline.
    EXPECT_EQ(c->ReadHealth().invalidLines, 1u);  // the half line is not handed over

    WriteText(d / "second", "three\n");
    server = Child({kSocat.path, "-u", "OPEN:" + (d / "second"), listen});
    // The collection still holds the first two lines, so 3 means that one new line came over the
    // second connection.
    ASSERT_TRUE(CollectUntil(*c, got, [](const Collected& g) { return g.lines.size() == 3; }));
    EXPECT_EQ(got.Texts(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_GE(c->ReadHealth().reconnects, 1u);
}

TEST(Client, SendsItsGreetingFirstThenItsLines) {
    NEEDS(&kSocat);
    TempDir d;
    const std::uint16_t port = FreePort();
    Child server({kSocat.path, "-u", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr",
                  "CREATE:" + (d / "out")});
    net::Options o;
    o.greeting = "{\"hello\":1}";
    auto c = Connect(port, o);
    // socat may not be listening yet when the client first tries; the client tries again, so the
    // test waits here before it sends.
    ASSERT_TRUE(WaitFor([&] { return c->ReadHealth().connected; }));
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(c->Send(net::Channel::Sample, "{\"seq\":" + std::to_string(i) + "}"));
    // Close must first write out the lines still queued, since the file below has to hold the last
    // of them.
    EXPECT_EQ(c->Close(), "");
    // The server exits when the client closes, so its file is complete after this.
    EXPECT_EQ(server.Wait(), 0);
    std::string want = "{\"hello\":1}\n";
    for (int i = 0; i < 100; ++i) want += "{\"seq\":" + std::to_string(i) + "}\n";
    EXPECT_EQ(ReadText(d / "out"), want);
}

TEST(Client, DropsWhatItCannotSendWhileDisconnected) {
    auto c = Connect(FreePort());
    // With no connection the line is refused, not stored for a later one, and the caller learns it
    // from the result.
    EXPECT_FALSE(c->Send(net::Channel::Sample, "nobody listens"));
    EXPECT_EQ(c->ReadHealth().sendDropped, 1u);
}

}  // namespace

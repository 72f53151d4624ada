// MQTT against Debian's mosquitto broker on a free loopback port, with its own clients
// (mosquitto_pub, mosquitto_sub), Python's paho and a test CA made by openssl: the topic
// tree and its QoS, the last will, a broker killed and started again, a wrong password,
// TLS.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "net/Mqtt.h"
#include "tests/net/Tools.h"

namespace {

using namespace nettest;

// Endpoints opened through net::Open run against a Broker owned by the test, where one is needed,
// and are judged by their health counters, the lines drained from them and the status topic the
// broker retains. The connection comes up after Open has returned, so a test waits with Connected
// first and then, if a follower must catch a live message, with Subscribed. Collected gathers
// lines over several drains, while Retained asks the broker itself. OpenMqtt has two modes:
// without an error pointer a failed open fails the test, with one the error text is handed back
// and the endpoint may be null.
std::unique_ptr<net::Endpoint> OpenMqtt(const std::string& url, net::Options o = {}, std::string* error = nullptr) {
    const net::AddressResult a = net::ParseAddress(url);
    EXPECT_TRUE(a.ok()) << a.error;
    net::Opened opened = net::Open(a.address, o);
    if (error) *error = opened.error;
    if (!error) {
        EXPECT_TRUE(opened.endpoint) << opened.error;
    }
    return std::move(opened.endpoint);
}

// Polls the health until the endpoint is connected, and gives false if that does not happen in
// time. After an outage, wait for the connection to be seen down first, or the old state would
// satisfy this at once.
bool Connected(net::Endpoint& e) {
    return WaitFor([&] { return e.ReadHealth().connected; });
}

// The extra arguments go last and must carry the message itself, as "-m" with a text or "-f" with
// a file; the QoS, retain, login and TLS options travel the same way.
std::vector<std::string> PubArgs(const Broker& b, const std::string& topic, std::vector<std::string> more) {
    std::vector<std::string> args{kPub.path, "-h", "127.0.0.1", "-p", std::to_string(b.Port()), "-t", topic};
    for (auto& m : more) args.push_back(m);
    return args;
}

// Publishes probes on the sample topic until the follower has one: its subscription is
// in place (a message published before it would be lost, as MQTT has it). The probes
// are taken out of what was collected.
bool Subscribed(const Broker& b, net::Endpoint& follower, Collected& got, std::vector<std::string> pubExtra = {}) {
    bool seen = false;
    // One probe a round and a short wait after it: a probe sent too early is gone for good, so
    // waiting longer for the same one would not help. The number of rounds ends the loop when the
    // subscription never comes.
    for (int i = 0; i < 200 && !seen; ++i) {
        std::vector<std::string> more{"-m", "probe"};
        for (auto& x : pubExtra) more.push_back(x);
        RunToEnd(PubArgs(b, "fab/tool1/sample", more));
        seen = WaitFor(
            [&] {
                got.From(follower);
                return got.Has("probe");
            },
            0.2);
    }
    // Only the probes are removed. Other lines that arrived meanwhile stay, such as the retained
    // "online" which the first test expects at the head of its list.
    std::erase_if(got.lines, [](const net::Line& l) { return l.text == "probe"; });
    return seen;
}

// The retained message on a topic now, as mosquitto_sub sees it ("" for none).
std::string Retained(const Broker& b, const std::string& topic, std::vector<std::string> more = {}) {
    // "-C 1" ends the program after one message and "-W 2" after two seconds, so a topic with
    // nothing retained gives an empty string instead of hanging. "--retained-only" keeps live
    // messages from being taken for the retained one.
    std::vector<std::string> args{kSub.path, "-h", "127.0.0.1", "-p", std::to_string(b.Port()), "-t", topic,
                                  "-C",      "1",  "-W",        "2",  "--retained-only"};
    for (auto& m : more) args.push_back(m);
    std::string out;
    RunToEnd(args, &out);
    // mosquitto_sub ends the payload it prints with a newline; one is taken off so that the result
    // compares equal to the payload.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST(Mqtt, AFollowerGetsEachTopicOnItsChannel) {
    NEEDS(&kBroker, &kPub);
    Broker b;
    RunToEnd(PubArgs(b, "fab/tool1/status", {"-r", "-q", "1", "-m", "online"}));  // retained before the follower comes
    auto f = OpenMqtt(b.Url());
    ASSERT_TRUE(Connected(*f)) << f->ReadHealth().lastError;
    Collected got;
    ASSERT_TRUE(Subscribed(b, *f, got));
    TempDir d;
    // The blank line between 3 and 4 must vanish: the expected list goes from seq 3 straight to
    // seq 4.
    WriteText(d / "three", "{\"seq\":2}\n{\"seq\":3}\n\n{\"seq\":4}\n");
    RunToEnd(PubArgs(b, "fab/tool1/sample", {"-m", "{\"seq\":1}"}));
    RunToEnd(PubArgs(b, "fab/tool1/sample", {"-f", d / "three"}));  // one message, three lines
    RunToEnd(PubArgs(b, "fab/tool1/event", {"-q", "1", "-m", "{\"pick\":1}"}));
    // Outside the follower's tree, fab/tool1, so this text must not appear in the list below.
    RunToEnd(PubArgs(b, "fab/tool2/sample", {"-m", "another tool"}));
    RunToEnd(PubArgs(b, "fab/tool1/hello", {"-q", "1", "-m", "{\"hello\":1}"}));
    // The publishers run one after another and hello is the last, so its arrival marks the end of
    // what the list has to hold.
    ASSERT_TRUE(CollectUntil(*f, got, [](const Collected& c) { return c.Has("{\"hello\":1}"); }));
    std::vector<std::string> seen;
    for (const net::Line& l : got.lines) seen.push_back(std::string(net::ChannelName(l.channel)) + " " + l.text);
    EXPECT_EQ(seen, (std::vector<std::string>{"status online", "sample {\"seq\":1}", "sample {\"seq\":2}",
                                              "sample {\"seq\":3}", "sample {\"seq\":4}", "event {\"pick\":1}",
                                              "hello {\"hello\":1}"}));
    // Equal times are allowed, since lines split from one message may share their time of arrival.
    for (std::size_t i = 1; i < got.lines.size(); ++i) EXPECT_LE(got.lines[i - 1].received, got.lines[i].received);
    const net::Health h = f->ReadHealth();
    // The first connection does not count as a reconnect.
    EXPECT_EQ(h.reconnects, 0u);
    EXPECT_EQ(h.lastError, "");
}

TEST(Mqtt, APublisherGivesEachChannelItsQosAndRetain) {
    NEEDS(&kBroker, &kPython);
    // Finding Python is not enough: the import fails with a non-zero exit code when paho is not
    // installed, and the test is then skipped.
    if (RunToEnd({kPython.path, "-c", "import paho.mqtt.client"}) != 0)
        GTEST_SKIP() << "needs Debian's python3-paho-mqtt for " << kPython.path;
    Broker b;
    net::Options o;
    o.role = net::Role::Publish;
    o.greeting = "{\"hello\":1}";
    auto p = OpenMqtt(b.Url(), o);
    ASSERT_TRUE(Connected(*p));
    // paho subscribes to the whole tree at QoS 1 and prints what it gets, and how.
    TempDir d;
    // The script disconnects after COUNT messages, which ends loop_forever and lets the process
    // exit with 0. The count passed below is 4: the retained status and hello, then one sample and
    // one event.
    WriteText(d / "sub.py", R"(import sys, paho.mqtt.client as mqtt
port, base, count = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
seen = []
def on_connect(c, u, f, rc): c.subscribe(base + "/#", qos=1)
def on_subscribe(c, u, mid, q): print("ready", flush=True)
def on_message(c, u, m):
    print(m.topic, m.qos, int(m.retain), m.payload.decode(), flush=True)
    seen.append(m)
    if len(seen) == count: c.disconnect()
c = mqtt.Client()
c.on_connect, c.on_subscribe, c.on_message = on_connect, on_subscribe, on_message
c.connect("127.0.0.1", port)
c.loop_forever()
)");
    Child sub({kPython.path, d / "sub.py", std::to_string(b.Port()), "fab/tool1", "4"}, "", d / "out");
    // The sample and the event are not retained, so they must not be sent before the subscription
    // stands; "ready" is printed from the subscribe callback for that reason.
    ASSERT_TRUE(WaitFor([&] { return ReadText(d / "out").find("ready") != std::string::npos; }));
    // Retained and delivered before the SUBACK's "ready": status and hello, retained.
    EXPECT_TRUE(p->Send(net::Channel::Sample, "{\"seq\":1}"));
    EXPECT_TRUE(p->Send(net::Channel::Event, "{\"pick\":1}"));
    // This channel has no topic to go to, so Send refuses the line, and the refusal is the one
    // drop counted below.
    EXPECT_FALSE(p->Send(net::Channel::Other, "no topic"));
    ASSERT_EQ(sub.Wait(), 0);
    std::string out = ReadText(d / "out");
    // The fields are topic, QoS, retain flag and payload. A broker delivers at the lower of the
    // published and the subscribed QoS, and the subscription asks for 1, so the 0 on the sample is
    // the publisher's own choice. The flag is 1 on the two messages the broker had stored before
    // the subscription.
    for (const char* want : {"fab/tool1/status 1 1 online\n", "fab/tool1/hello 1 1 {\"hello\":1}\n",
                             "fab/tool1/sample 0 0 {\"seq\":1}\n", "fab/tool1/event 1 0 {\"pick\":1}\n"}) {
        EXPECT_NE(out.find(want), std::string::npos) << want << " in\n" << out;
    }
    const net::Health h = p->ReadHealth();
    // Only the sample and the event count; the greeting and the "online" status went out as well
    // but are not lines sent.
    EXPECT_EQ(h.linesSent, 2u);
    EXPECT_EQ(h.sendDropped, 1u);
    // A clean end says offline itself.
    EXPECT_EQ(p->Close(), "");
    // A proper disconnect makes the broker discard the last will, so this "offline" has to be
    // published by Close before it leaves.
    EXPECT_EQ(Retained(b, "fab/tool1/status"), "offline");
}

TEST(Mqtt, TheLastWillMarksAKilledPublisherOffline) {
    NEEDS(&kBroker, &kSub);
    Broker b;
    // A fork carries over only the calling thread, so the publisher is opened in the child and not
    // before the fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A publisher in a process of its own, killed below without a word.
        net::Options o;
        o.role = net::Role::Publish;
        const net::AddressResult a = net::ParseAddress(b.Url());
        // The result stays in scope through the endless loop, so the endpoint is not destroyed and
        // cannot say goodbye. pause returns after a handled signal, hence the loop around it.
        net::Opened opened = net::Open(a.address, o);
        for (;;) pause();
    }
    // "online" must be seen before the kill: it shows that the publisher got through to the
    // broker, which learns the will when the client connects.
    EXPECT_TRUE(WaitFor([&] { return Retained(b, "fab/tool1/status") == "online"; }));
    // SIGKILL cannot be caught, so no disconnect is sent. The kernel closes the socket, and the
    // broker takes the bare end of the connection as the case for the will.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(WaitFor([&] { return Retained(b, "fab/tool1/status") == "offline"; }));
}

TEST(Mqtt, ABrokerKilledAndStartedAgainIsFoundAgain) {
    NEEDS(&kBroker, &kPub, &kSub);
    Broker b;
    auto f = OpenMqtt(b.Url());
    net::Options po;
    po.role = net::Role::Publish;
    auto p = OpenMqtt(b.Url(), po);
    ASSERT_TRUE(Connected(*f));
    ASSERT_TRUE(Connected(*p));
    Collected got;
    ASSERT_TRUE(Subscribed(b, *f, got));

    b.Kill();
    // Both must be seen down before the restart, otherwise the Connected calls after it could pass
    // on the old connection.
    ASSERT_TRUE(WaitFor([&] { return !f->ReadHealth().connected && !p->ReadHealth().connected; }));
    EXPECT_NE(f->ReadHealth().lastError.find("connection lost"), std::string::npos) << f->ReadHealth().lastError;
    // A line offered during the outage is refused at once with false, not accepted for later.
    EXPECT_FALSE(p->Send(net::Channel::Sample, "while the broker is away"));
    // The endpoints still hold the address they were opened with, so the broker has to come back
    // on the same port.
    ASSERT_TRUE(b.Start());

    // Both find it again by themselves; the publisher says online again (the broker
    // kept nothing), and lines published after the restart arrive.
    ASSERT_TRUE(Connected(*f)) << f->ReadHealth().lastError;
    ASSERT_TRUE(Connected(*p)) << p->ReadHealth().lastError;
    // One outage counts as one reconnect, and the error text is cleared once the connection is
    // back.
    EXPECT_EQ(f->ReadHealth().reconnects, 1u);
    EXPECT_EQ(p->ReadHealth().reconnects, 1u);
    EXPECT_EQ(f->ReadHealth().lastError, "");
    EXPECT_TRUE(WaitFor([&] { return Retained(b, "fab/tool1/status") == "online"; }));
    // Being connected does not yet mean being subscribed, and the event below is not retained, so
    // the follower is probed again before it is sent.
    ASSERT_TRUE(Subscribed(b, *f, got));
    EXPECT_TRUE(p->Send(net::Channel::Event, "{\"after\":\"restart\"}"));
    EXPECT_TRUE(CollectUntil(*f, got, [](const Collected& c) { return c.Has("{\"after\":\"restart\"}"); }));
}

TEST(Mqtt, AWrongPasswordIsAClearErrorWithoutThePassword) {
    NEEDS(&kBroker, &kPub, &kPasswd);
    TempDir d;
    ASSERT_EQ(RunToEnd({kPasswd.path, "-c", "-b", d / "passwords", "kel", "right-Secret-42"}), 0);
    // The division binds tighter than the plus, so d / "passwords" becomes a path string first and
    // is then joined into the broker's configuration.
    Broker b("allow_anonymous false\npassword_file " + d / "passwords" + "\n");
    const std::string url = "mqtt://kel@127.0.0.1:" + std::to_string(b.Port()) + "/fab/tool1";

    WriteText(d / "wrong", "wrong-Secret-17\n");
    net::Options o;
    o.mqtt.passwordFile = d / "wrong";
    auto f = OpenMqtt(url, o);
    ASSERT_TRUE(WaitFor([&] { return !f->ReadHealth().lastError.empty(); }));
    const std::string error = f->ReadHealth().lastError;
    EXPECT_EQ(error, "mqtt://kel@127.0.0.1:" + std::to_string(b.Port()) +
                         "/fab/tool1: the broker refused the connection: not authorised; check the user name, and the "
                         "password in its file or in KELVORIN_MQTT_PASSWORD");
    EXPECT_FALSE(f->ReadHealth().connected);
    // Both passwords in this test contain "Secret", so a single search covers the wrong and the
    // right one in the texts a user may see.
    for (const std::string& text : {error, f->Describe(), f->ReadHealth().lastInvalid}) {
        EXPECT_EQ(text.find("Secret"), std::string::npos) << text;
    }
    f->Close();

    // No password at all says so.
    unsetenv(net::kPasswordVariable);
    f = OpenMqtt(url);
    ASSERT_TRUE(WaitFor([&] { return !f->ReadHealth().lastError.empty(); }));
    EXPECT_NE(f->ReadHealth().lastError.find("(no password was given)"), std::string::npos)
        << f->ReadHealth().lastError;
    f->Close();

    // The right one from the environment connects.
    setenv(net::kPasswordVariable, "right-Secret-42", 1);
    f = OpenMqtt(url);
    // Removed as soon as Open returns, so the password must have been read by then; the connection
    // may well come up later.
    unsetenv(net::kPasswordVariable);
    ASSERT_TRUE(Connected(*f)) << f->ReadHealth().lastError;
    Collected got;
    // Anonymous clients are refused by this broker, so the probe publisher has to log in too.
    EXPECT_TRUE(Subscribed(b, *f, got, {"-u", "kel", "-P", "right-Secret-42"}));
}

TEST(Mqtt, BadSetUpsSayWhichFileOrOption) {
    TempDir d;
    WriteText(d / "empty", "");
    struct Row {
        const char* name;
        std::string url;
        net::MqttOptions mqtt;
        std::string error;
    };
    net::MqttOptions missingPassword, emptyPassword, fileNoUser, missingCa, certNoKey;
    missingPassword.passwordFile = d / "absent";
    emptyPassword.passwordFile = d / "empty";
    // Points at the empty file on purpose: the row expects the complaint about the missing user,
    // so that check has to come before the one for an empty password.
    fileNoUser.passwordFile = d / "empty";
    missingCa.caFile = d / "ca.crt";
    // The pair is checked before the contents: an empty certificate file still gives the error
    // about the missing key.
    certNoKey.certFile = d / "empty";
    const Row rows[] = {
        {"MissingPasswordFile", "mqtt://kel@127.0.0.1:1/fab/t", missingPassword,
         d / "absent" + ": cannot read the MQTT password file (No such file or directory)"},
        {"EmptyPasswordFile", "mqtt://kel@127.0.0.1:1/fab/t", emptyPassword,
         d / "empty" + ": the MQTT password file is empty (the password is its first line)"},
        {"PasswordWithoutUser", "mqtt://127.0.0.1:1/fab/t", fileNoUser,
         "mqtt://127.0.0.1:1/fab/t: a password file is given but no user: name the user as USER@HOST in the address"},
        {"MissingCaFile", "mqtts://127.0.0.1:1/fab/t", missingCa,
         "mqtts://127.0.0.1:1/fab/t: " + d / "ca.crt" + ": cannot read this TLS file (No such file or directory)"},
        {"CertificateWithoutKey", "mqtts://127.0.0.1:1/fab/t", certNoKey,
         "mqtts://127.0.0.1:1/fab/t: a client certificate needs its key, and a key its certificate: give both or "
         "neither"},
    };
    for (const Row& r : rows) {
        net::Options o;
        o.mqtt = r.mqtt;
        std::string error;
        // These errors come back from Open itself, so no broker is started and nothing needs to
        // listen on port 1. Passing the pointer also turns off OpenMqtt's own check for an
        // endpoint.
        auto e = OpenMqtt(r.url, o, &error);
        EXPECT_FALSE(e) << r.name;
        EXPECT_EQ(error, r.error) << r.name;
    }
}

// A CA, and a certificate for 127.0.0.1 signed by it, made by openssl for this test.
bool MakeTestCa(const TempDir& d) {
    const std::string ec = "ec", curve = "ec_paramgen_curve:prime256v1";
    WriteText(d / "ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    // Three steps in a fixed order: the CA, the server's key and request, then the signing, which
    // reads the files of the first two. The first failure stops the chain. "-nodes" leaves the
    // keys without a passphrase, so nothing stops to ask for one.
    return RunToEnd({kOpenssl.path, "req", "-x509", "-newkey", ec, "-pkeyopt", curve, "-nodes", "-keyout", d / "ca.key",
                     "-out", d / "ca.crt", "-days", "2", "-subj", "/CN=Kelvorin test CA"}) == 0 &&
           RunToEnd({kOpenssl.path, "req", "-newkey", ec, "-pkeyopt", curve, "-nodes", "-keyout", d / "server.key",
                     "-out", d / "server.csr", "-subj", "/CN=localhost"}) == 0 &&
           RunToEnd({kOpenssl.path, "x509", "-req", "-in", d / "server.csr", "-CA", d / "ca.crt", "-CAkey",
                     d / "ca.key", "-CAcreateserial", "-out", d / "server.crt", "-days", "2", "-extfile", d / "ext"}) ==
               0;
}

TEST(Mqtt, TlsWithTheBrokersCaAndNotWithout) {
    NEEDS(&kBroker, &kPub, &kOpenssl);
    TempDir d;
    ASSERT_TRUE(MakeTestCa(d));
    Broker b("allow_anonymous true\ncafile " + d / "ca.crt" + "\ncertfile " + d / "server.crt" + "\nkeyfile " +
             d / "server.key" + "\n");
    net::Options o;
    o.mqtt.caFile = d / "ca.crt";
    auto f = OpenMqtt(b.Url("mqtts"), o);
    ASSERT_TRUE(Connected(*f)) << f->ReadHealth().lastError;
    Collected got;
    // The broker's listener speaks TLS, so the probes need the CA file just as the follower does.
    ASSERT_TRUE(Subscribed(b, *f, got, {"--cafile", d / "ca.crt"}));
    RunToEnd(PubArgs(b, "fab/tool1/event", {"--cafile", d / "ca.crt", "-q", "1", "-m", "{\"over\":\"tls\"}"}));
    EXPECT_TRUE(CollectUntil(*f, got, [](const Collected& c) { return c.Has("{\"over\":\"tls\"}"); }));
    f->Close();

    // The system's CAs do not know the test CA: the handshake fails and says why.
    auto g = OpenMqtt(b.Url("mqtts"));
    // The handshake runs after Open has returned, so its failure shows up in the health and not as
    // an error from OpenMqtt.
    ASSERT_TRUE(WaitFor([&] { return !g->ReadHealth().lastError.empty(); }));
    const std::string error = g->ReadHealth().lastError;
    EXPECT_EQ(error, b.Url("mqtts") +
                         ": the TLS handshake failed (certificate verify failed); give the CA that signed the broker's "
                         "certificate (the CA file option); trying again");
    EXPECT_FALSE(g->ReadHealth().connected);
}

TEST(Mqtt, NothingIsSentBeforeTheBrokerIsThere) {
    // FreePort gives a port with nothing listening on it, so the attempts end in "Connection
    // refused".
    auto p = OpenMqtt("mqtt://127.0.0.1:" + std::to_string(FreePort()) + "/fab/tool1");
    EXPECT_FALSE(p->Send(net::Channel::Sample, "{}"));
    ASSERT_TRUE(WaitFor([&] { return !p->ReadHealth().lastError.empty(); }));
    EXPECT_NE(p->ReadHealth().lastError.find("cannot reach the broker (Connection refused); trying again"),
              std::string::npos)
        << p->ReadHealth().lastError;
    // The line refused before the first attempt had even failed is counted as a drop all the same.
    EXPECT_EQ(p->ReadHealth().sendDropped, 1u);
}

}  // namespace

// Transport names: every form parsed into its record, every mistake answered with the
// name, what is wrong and what to write.
#include <gtest/gtest.h>

#include "net/Address.h"

namespace {

using net::Scheme;

// A name and the whole record it must parse to. Fields that a scheme does not use are expected
// empty, or 0 for the port, and are compared like the others, so a value left in the wrong field
// fails the row.
struct GoodCase {
    const char* name;
    const char* text;
    Scheme scheme;
    const char* host;
    int port;
    const char* user;
    const char* prefix;
    const char* tool;
    const char* path;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GoodCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

const GoodCase kGood[] = {
    {"File", "run.jsonl", Scheme::File, "", 0, "", "", "", "run.jsonl"},
    {"FileWithFolder", "logs/2026-12-01/run.jsonl", Scheme::File, "", 0, "", "", "", "logs/2026-12-01/run.jsonl"},
    {"FileNotAScheme", "./a://b", Scheme::File, "", 0, "", "", "", "./a://b"},
    {"Stdio", "-", Scheme::Stdio, "", 0, "", "", "", ""},
    {"Tcp", "tcp://localhost:5000", Scheme::Tcp, "localhost", 5000, "", "", "", ""},
    {"TcpIpv4", "tcp://127.0.0.1:65535", Scheme::Tcp, "127.0.0.1", 65535, "", "", "", ""},
    {"TcpIpv6", "tcp://[::1]:1", Scheme::Tcp, "::1", 1, "", "", "", ""},
    {"Mqtt", "mqtt://broker:1883/fab/tool1", Scheme::Mqtt, "broker", 1883, "", "fab", "tool1", ""},
    {"MqttDefaultPort", "mqtt://broker/fab/tool1", Scheme::Mqtt, "broker", 1883, "", "fab", "tool1", ""},
    {"MqttDeepPrefix", "mqtt://b:1/fab/bay3/tool1", Scheme::Mqtt, "b", 1, "", "fab/bay3", "tool1", ""},
    {"MqttUser", "mqtt://ops@b:1883/fab/t", Scheme::Mqtt, "b", 1883, "ops", "fab", "t", ""},
    {"MqttsDefaultPort", "mqtts://b/fab/t", Scheme::Mqtts, "b", 8883, "", "fab", "t", ""},
    {"MqttsIpv6", "mqtts://[::1]:8884/fab/t", Scheme::Mqtts, "::1", 8884, "", "fab", "t", ""},
};

// Holds no state of its own; TEST_P and the instantiation below are tied together by this class
// name.
class GoodName : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodName, ParsesAndFormatsBack) {
    const GoodCase& c = GetParam();
    const net::AddressResult r = net::ParseAddress(c.text);
    // Fatal, so that a refused name reports its error alone and not a mismatch in every field as
    // well.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.address.scheme, c.scheme);
    EXPECT_EQ(r.address.host, c.host);
    EXPECT_EQ(r.address.port, c.port);
    EXPECT_EQ(r.address.user, c.user);
    EXPECT_EQ(r.address.prefix, c.prefix);
    EXPECT_EQ(r.address.tool, c.tool);
    EXPECT_EQ(r.address.path, c.path);
    // Formatted back, the name parses to the same record (default ports written out).
    const net::AddressResult again = net::ParseAddress(net::FormatAddress(r.address));
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(net::FormatAddress(again.address), net::FormatAddress(r.address));
}

// The row's name becomes the end of the test's name, as in
// Cases/GoodName.ParsesAndFormatsBack/MqttUser. GoogleTest therefore needs each name to be unique
// within its table and made of letters, digits or underscores, without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Cases, GoodName, ::testing::ValuesIn(kGood),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    const char* text;
    const char* error;  // the whole message
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Messages start with the text as it was given, except for the empty name, which has nothing to
// repeat, and the password row, which masks part of it. A port made of digits gets the range
// message even when it is too long for a 64-bit integer, as in PortHuge; an empty port or a word
// is told to be a number.
const BadCase kBad[] = {
    {"Empty", "",
     "the transport's name is empty: write FILE.jsonl, -, tcp://HOST:PORT, mqtt://HOST:PORT/PREFIX/TOOL or "
     "mqtts://HOST:PORT/PREFIX/TOOL"},
    {"PortTooHigh", "tcp://localhost:70000", "tcp://localhost:70000: the port must be 1 to 65535"},
    {"PortZero", "tcp://localhost:0", "tcp://localhost:0: the port must be 1 to 65535"},
    {"PortHuge", "tcp://localhost:99999999999999999999",
     "tcp://localhost:99999999999999999999: the port must be 1 to 65535"},
    {"PortNotANumber", "tcp://localhost:http", "tcp://localhost:http: the port must be a number from 1 to 65535"},
    {"PortEmpty", "tcp://localhost:", "tcp://localhost:: the port must be a number from 1 to 65535"},
    {"TcpNoPort", "tcp://localhost", "tcp://localhost: give the port, as in tcp://localhost:5000"},
    {"TcpNoHost", "tcp://:5000", "tcp://:5000: the host is missing, as in tcp://localhost:5000"},
    {"TcpPath", "tcp://h:5000/x", "tcp://h:5000/x: a TCP address ends at its port; write tcp://localhost:5000"},
    {"TcpUser", "tcp://u@h:5000", "tcp://u@h:5000: a TCP link has no user; write tcp://localhost:5000"},
    {"HostWithSpace", "tcp://lo calhost:5000",
     "tcp://lo calhost:5000: the host 'lo calhost' is not a host name or address"},
    {"Ipv6Unbracketed", "tcp://::1:5000", "tcp://::1:5000: an IPv6 address goes in brackets, as [::1]:5000"},
    {"Ipv6Unclosed", "tcp://[::1:5000", "tcp://[::1:5000: the IPv6 address has no closing ']'"},
    {"UnknownScheme", "udp://h:5000",
     "udp://h:5000: unknown kind of transport 'udp'; write FILE.jsonl, -, tcp://HOST:PORT, "
     "mqtt://HOST:PORT/PREFIX/TOOL or mqtts://HOST:PORT/PREFIX/TOOL"},
    {"MqttNoTopic", "mqtt://b:1883",
     "mqtt://b:1883: give a topic prefix and the tool after the port, as in "
     "mqtt://localhost:1883/fab/tool1"},
    {"MqttToolOnly", "mqtt://b:1883/tool1",
     "mqtt://b:1883/tool1: give a topic prefix and the tool after the port, as "
     "in mqtt://localhost:1883/fab/tool1"},
    {"MqttEmptyLevel", "mqtt://b/fab//t",
     "mqtt://b/fab//t: a topic level is empty (two '/' in a row, or one at the end)"},
    {"MqttTrailingSlash", "mqtt://b/fab/t/",
     "mqtt://b/fab/t/: a topic level is empty (two '/' in a row, or one at the end)"},
    {"MqttWildcard", "mqtt://b/fab/+", "mqtt://b/fab/+: the topic level '+' holds a wildcard ('+' or '#')"},
    {"MqttOptionsInside", "mqtts://b/fab/t?ca=x.pem",
     "mqtts://b/fab/t?ca=x.pem: options are not part of the address: give "
     "them beside it"},
    // The password is masked in the message, and its place named.
    {"MqttPassword", "mqtt://ops:s3cret@b:1883/fab/t",
     "mqtt://ops:***@b:1883/fab/t: a password does not belong in the address, where every user of the machine can "
     "read it; put it in a password file or in the environment variable KELVORIN_MQTT_PASSWORD"},
};

class BadName : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadName, SaysWhatIsWrongAndWhatToWrite) {
    const BadCase& c = GetParam();
    const net::AddressResult r = net::ParseAddress(c.text);
    // Not fatal, so a name accepted by mistake still shows what its error text held.
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, c.error);
    // Runs for every row, though only one contains the sample password. It stands apart from the
    // comparison above, so editing the expected message to include the password would still fail.
    EXPECT_EQ(r.error.find("s3cret"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadName, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

// A listening address with either the host and port expected or the error. Rows that fail leave
// port and named at placeholder values that the test does not read.
struct ListenCase {
    const char* name;
    const char* text;
    const char* host;  // null: an error is expected
    int port;
    bool named;
    const char* error;
};
void PrintTo(const ListenCase& c, std::ostream* os) { *os << c.name; }

const ListenCase kListen[] = {
    {"PortAlone", "5000", "127.0.0.1", 5000, false, ""},
    {"Loopback", "127.0.0.1:5000", "127.0.0.1", 5000, true, ""},
    {"Everywhere", "0.0.0.0:5000", "0.0.0.0", 5000, true, ""},
    {"Name", "localhost:5001", "localhost", 5001, true, ""},
    {"Ipv6", "[::1]:5002", "::1", 5002, true, ""},
    {"Empty", "", nullptr, 0, false,
     "the listening port is missing: write [HOST:]PORT, as 5000 (this machine only) or "
     "127.0.0.1:5000"},
    {"PortRange", "70000", nullptr, 0, false, "70000: the port must be 1 to 65535"},
    {"PortWord", "http", nullptr, 0, false, "http: the port must be a number from 1 to 65535"},
    {"EmptyHost", ":5000", nullptr, 0, false,
     ":5000: the host before ':' is empty; write 5000 (this machine only) or "
     "127.0.0.1:5000"},
    {"AUrl", "tcp://0.0.0.0:5000", nullptr, 0, false,
     "tcp://0.0.0.0:5000: a listener takes [HOST:]PORT, as 5000 (this "
     "machine only) or 127.0.0.1:5000"},
    {"HostNoPort", "127.0.0.1:", nullptr, 0, false, "127.0.0.1:: the port must be a number from 1 to 65535"},
};

class ListenName : public ::testing::TestWithParam<ListenCase> {};

TEST_P(ListenName, LoopbackUnlessAHostIsNamed) {
    const ListenCase& c = GetParam();
    const net::ListenResult r = net::ParseListen(c.text);
    // A null host marks an error row. Returning here also keeps the null pointer out of the host
    // comparison below.
    if (!c.host) {
        EXPECT_EQ(r.error, c.error);
        return;
    }
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.address.host, c.host);
    EXPECT_EQ(r.address.port, c.port);
    EXPECT_EQ(r.address.hostNamed, c.named);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListenName, ::testing::ValuesIn(kListen),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

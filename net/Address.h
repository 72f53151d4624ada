// The one way to name a transport, the same for a link, a publisher and a connect
// dialog:
//
//   FILE.jsonl                       a file (any path that is not one of the forms below)
//   -                                standard input (a link) or standard output (a publisher)
//   tcp://HOST:PORT                  JSON Lines over TCP, connecting out
//   mqtt://[USER@]HOST[:PORT]/PREFIX/TOOL    MQTT, topics PREFIX/TOOL/sample, /event, ...
//   mqtts://[USER@]HOST[:PORT]/PREFIX/TOOL   the same over TLS
//
// and for a listener `[HOST:]PORT` (loopback when no host is named). HOST is a name,
// an IPv4 address or an IPv6 address in brackets ([::1]); MQTT's port defaults to 1883
// (mqtts 8883); PREFIX may have several levels (fab/bay3). A password never belongs in
// an address (a command line is seen by every user of the machine): net/Mqtt.h reads it
// from a file or the environment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace net {

enum class Scheme : std::uint8_t { File, Stdio, Tcp, Mqtt, Mqtts };

struct Address {
    Scheme scheme = Scheme::Stdio;
    std::string path;        // File
    std::string host;        // Tcp, Mqtt, Mqtts: without an IPv6 address's brackets
    std::uint16_t port = 0;  // Tcp, Mqtt, Mqtts
    std::string user;        // Mqtt, Mqtts: USER@ as written; empty for none
    std::string prefix;      // Mqtt, Mqtts: the topic levels before the tool ("fab/bay3")
    std::string tool;        // Mqtt, Mqtts: the tool's own level
};

struct AddressResult {
    Address address;
    std::string error;  // "tcp://localhost:70000: the port must be 1 to 65535"; empty when parsed
    bool ok() const { return error.empty(); }
};
AddressResult ParseAddress(std::string_view text);

struct ListenAddress {
    std::string host = "127.0.0.1";  // loopback unless the user names a host
    std::uint16_t port = 0;          // 0 only from code: the system picks a free port
    bool hostNamed = false;          // the user wrote HOST: (the listener warns when it is not loopback)
};

struct ListenResult {
    ListenAddress address;
    std::string error;
    bool ok() const { return error.empty(); }
};
ListenResult ParseListen(std::string_view text);

std::string FormatAddress(const Address& a);       // the name again (user, never a password)
std::string FormatListen(const ListenAddress& a);  // "127.0.0.1:5000", "[::1]:5000"

}  // namespace net

// MQTT's options, its topic table and where its password comes from.
//
// One topic tree per tool, under the address's PREFIX/TOOL:
//
//   level    channel  QoS  retained  a follower subscribes
//   sample   sample   0    no        yes    newest wins: a lost pose is replaced by the next
//   event    event    1    no        yes    at least once: the tracker must see every one
//   hello    hello    1    yes       yes    a late follower learns who the source is at once
//   status   status   1    yes       yes    "online" / "offline"; the publisher's last will says "offline"
//
// Other lines have no topic and are not sent on MQTT. The table is in net/Mqtt.cpp.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "net/Address.h"
#include "net/Line.h"

namespace net {

inline constexpr const char* kPasswordVariable = "KELVORIN_MQTT_PASSWORD";

struct MqttOptions {
    std::string caFile;             // mqtts: the CA certificates (PEM) the broker's must chain to; empty: the system's
    std::string certFile;           // mqtts: a client certificate (PEM), for a broker that asks for one
    std::string keyFile;            // ... and its key (PEM, not encrypted)
    std::string user;               // empty: USER@ of the address, or none
    std::string passwordFile;       // the password is the file's first line; empty: $KELVORIN_MQTT_PASSWORD
    bool tcpNoDelay = true;         // Nagle's algorithm off: else a small message may wait ~40 ms for the one before
    int keepAliveSeconds = 5;       // the broker gives a silent source up (and publishes its will) after 1.5 x this
    std::size_t maxPending = 1000;  // messages handed to the library and not yet written; beyond it Send drops
    std::string clientId;           // empty: "kelvorin-<pid>-<n>"
};

struct TopicRow {
    Channel channel;
    std::string_view level;  // the last topic level
    int qos;
    bool retained;
    bool followed;  // a follower subscribes to it
};
std::span<const TopicRow> TopicRows();
const TopicRow* TopicRowOf(Channel channel);                   // null for Other
std::string TopicOf(const Address& address, Channel channel);  // "fab/tool1/sample"; empty for Other

// The password for the user: the first line of options.passwordFile when one is named,
// else the environment variable; empty without error when neither is given. The error
// names the file and why, never the password.
struct Password {
    std::string value;
    std::string error;
};
Password ReadPassword(const MqttOptions& options);

}  // namespace net

// One end of a transport, whatever its kind: what it receives lands in its mailbox with
// the receive time, what it is given goes out. Each endpoint runs on a thread of its own;
// every member here may be called from the main thread while it runs.
//
//   Open(address, options)    a link (Role::Follow) or a publisher (Role::Publish) on a
//                             name of net/Address.h
//   Listen(address, options)  `--listen [HOST:]PORT`: JSON Lines from any number of clients
//
// The transports move lines of text and know nothing of what a line says: the
// classifier (TCP, files) or the topic (MQTT) puts each line in a channel.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/Address.h"
#include "net/Line.h"
#include "net/LineSplitter.h"
#include "net/Mailbox.h"
#include "net/MqttOptions.h"

namespace net {

enum class Role : std::uint8_t {
    Follow,   // read what a source sends: a file or standard input is read, MQTT subscribes
    Publish,  // be the source: a file or standard output is written, MQTT publishes with a last will
};

// Which channel a line of TCP or a file belongs in; called on the transport's thread, so
// it must be safe to call from any thread (a pure function of the text). Empty: Other.
using Classifier = std::function<Channel(std::string_view line)>;

struct Options {
    Role role = Role::Follow;
    Classifier classify;                  // TCP and files; MQTT knows the channel from the topic
    std::optional<MailboxBounds> bounds;  // unset: Live for TCP and MQTT, Lossless for a file or standard input
    std::function<void()> notify;         // Mailbox::SetNotify
    std::size_t maxLineBytes = kMaxLineBytes;
    std::size_t sendBufferBytes = 1024 * 1024;  // per TCP peer, and standard output: beyond it lines are dropped
    int maxClients = 64;                        // a listener's clients at once; one more is turned away
    std::string greeting;                       // SetGreeting's line from the first connection on; empty: none
    Channel greetingChannel = Channel::Hello;
    MqttOptions mqtt;  // mqtt:// and mqtts://
};

class Endpoint {
public:
    virtual ~Endpoint() = default;  // stops the thread; an unclosed file output is removed (Close keeps it)

    virtual Mailbox& Inbox() = 0;  // what arrived (a writer's stays empty)

    // Queues one line (without newline) and returns at once: false when it was dropped
    // (counted in Health::sendDropped): no peer connected, a slow peer's buffer full, a
    // reading endpoint. TCP sends to `to`, or to every client; MQTT publishes on the
    // channel's topic (net/MqttOptions.h). A file output is the one that may wait: it
    // never drops, and past 8 MiB queued it waits for the disk.
    virtual bool Send(Channel channel, std::string_view line, PeerId to = kEveryPeer) = 0;

    // The line every peer gets first, on every connection and reconnection (a
    // publisher's hello): a new TCP client, a TCP link connected again; on MQTT it is
    // published, retained, on the hello topic at each connection.
    virtual void SetGreeting(Channel channel, std::string line) = 0;

    virtual Health ReadHealth() const = 0;
    virtual std::string Describe() const = 0;  // the name as given, never with a password

    // The clean end: the thread stops, what is queued is written, an MQTT publisher says
    // "offline", a file output is renamed over its target. Returns what went wrong, or
    // empty. Safe to call twice.
    virtual std::string Close() = 0;
};

struct Opened {
    std::unique_ptr<Endpoint> endpoint;  // null when error is set
    std::string error;                   // "PATH: cannot open it (No such file or directory)"
    std::string warning;                 // for the caller to print: a listener beyond loopback
};

Opened Open(const Address& address, const Options& options);
Opened Listen(const ListenAddress& address, const Options& options);

}  // namespace net

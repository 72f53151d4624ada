// The records every transport shares: a received line, the channel it belongs to, the
// health counters a link panel shows. Times are the steady clock's, in seconds
// (SteadySeconds): CLOCK_MONOTONIC on Linux, the one clock every process on the machine
// shares, so a local publisher can stamp its own send time with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace net {

double SteadySeconds();  // the steady clock now, seconds: the receive time of every line

// Which kind of line this is, as far as a transport can tell. MQTT knows it from the
// topic (the topic table in net/Mqtt.cpp); TCP and files ask the caller's classifier
// (Options::classify), which sees the text and nothing else. The mailbox keeps a
// bounded queue per channel (net/Mailbox.h).
enum class Channel : std::uint8_t {
    Sample,  // a pose: only the newest ones matter
    Event,   // something happened: every one matters, kept up to a bound
    Hello,   // a source says who it is
    Status,  // MQTT's retained "online" / "offline" of a source
    Other,   // anything the classifier did not place
};
inline constexpr int kChannelCount = 5;
std::string_view ChannelName(Channel c);  // "sample", "event", "hello", "status", "other"

// Which peer a line came from or goes to: a client of a TCP listener has its own number
// (1, 2, ... in the order they connected); everything else is peer 0.
using PeerId = std::uint32_t;
inline constexpr PeerId kEveryPeer = 0;  // Send: every connected peer

// One whole line as it was received, without its newline (and without a '\r' before it).
struct Line {
    std::string text;
    double received = 0;    // SteadySeconds() when its last byte was read
    std::uint64_t seq = 0;  // arrival order within its mailbox, from 1: gaps are lines the bound pushed out
    Channel channel = Channel::Other;
    PeerId peer = 0;
};

// What a link panel shows about one endpoint. A copy, taken under the endpoint's lock.
struct Health {
    bool connected = false;           // a TCP link or the broker is up; a listener listens; a file is open
    bool ended = false;               // a file or standard input was read to its end, or the endpoint closed
    int peers = 0;                    // a listener's clients connected now
    std::uint64_t linesReceived = 0;  // whole lines handed to the mailbox
    std::uint64_t bytesReceived = 0;  // every byte read, newlines and invalid lines included
    std::uint64_t invalidLines = 0;   // lines never handed over: too long, or cut off by a peer gone mid-line
    std::uint64_t droppedLines = 0;   // lines handed over and then pushed out by the mailbox's bound
    std::uint64_t linesSent = 0;      // lines written (TCP: to each peer counted once per peer)
    std::uint64_t sendDropped = 0;    // lines not sent: a slow peer's buffer full, or no connection
    std::uint64_t reconnects = 0;     // connections made again after one was lost
    std::string lastError;            // the last connection or I/O error, a sentence; empty while none
    std::string lastInvalid;          // why the last invalid line was dropped
};

}  // namespace net

// The mailbox between a transport's thread and the main thread: the transport pushes
// whole lines with their receive times, the main thread drains them once per display
// frame. Each channel has a queue of its own with a bound in lines and in bytes, and
// what happens at the bound is the channel's rule:
//
//   channel  live bound            at the bound         why
//   sample   4096 lines, 8 MiB     drop the oldest      the newest pose wins
//   event    4096 lines, 8 MiB     drop the newest      what is kept stays a whole prefix
//   hello      64 lines, 1 MiB     drop the oldest      the last word of each source counts
//   status     64 lines, 1 MiB     drop the oldest      likewise
//   other    4096 lines, 8 MiB     drop the oldest      as samples
//
// Lossless bounds (files, standard input) make the transport wait instead: a file can
// wait, a network peer cannot. Every dropped line is counted by channel, and the lines
// carry an arrival number, so the consumer sees where the gap is. The byte bound admits
// one line into an empty queue whatever its size (the transport's line cap bounds it).
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "net/Line.h"

namespace net {

enum class Overflow : std::uint8_t {
    DropOldest,  // make room by dropping the oldest line held
    DropNewest,  // refuse the line that does not fit
    Wait,        // block the transport until the consumer drains (or the mailbox closes)
};

struct ChannelBound {
    std::size_t lines;  // lines held at most
    std::size_t bytes;  // bytes of text held at most
    Overflow overflow;
};

struct MailboxBounds {
    std::array<ChannelBound, kChannelCount> channel;  // indexed by Channel
    static MailboxBounds Live();                      // the table above: for TCP and MQTT
    static MailboxBounds Lossless();                  // every channel waits: for files and standard input
};

struct ChannelCounts {
    std::uint64_t pushed = 0;   // lines handed to this channel
    std::uint64_t dropped = 0;  // lines its bound dropped
    std::size_t held = 0;       // lines waiting for the next drain
};

class Mailbox {
public:
    explicit Mailbox(MailboxBounds bounds = MailboxBounds::Live());
    Mailbox(const Mailbox&) = delete;
    Mailbox& operator=(const Mailbox&) = delete;

    // The transport's side. False when the line was not kept: dropped by the bound (or
    // the mailbox closed while it waited).
    bool Push(Channel channel, PeerId peer, std::string text, double received);
    void Close();  // wakes a waiting Push; every later Push is refused

    // The consumer's side. Replaces out by every line held, in arrival order; returns
    // how many. Reuses out's storage, so a drain per frame allocates nothing new once warm.
    std::size_t Drain(std::vector<Line>& out);
    std::array<ChannelCounts, kChannelCount> Counts() const;
    std::uint64_t Dropped() const;  // all channels

    // Called on the transport's thread when a line arrives in an empty mailbox (once per
    // drain, not once per line): a window can post itself an update request. Set it
    // before the transport starts; it must not call back into the mailbox.
    void SetNotify(std::function<void()> notify);

private:
    struct Queue {
        std::deque<Line> lines;
        std::size_t bytes = 0;
        ChannelCounts counts;
    };
    bool Fits(const Queue& q, std::size_t size, const ChannelBound& b) const;

    MailboxBounds bounds_;
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::array<Queue, kChannelCount> queues_;
    std::uint64_t nextSeq_ = 1;
    std::size_t held_ = 0;
    bool closed_ = false;
    std::function<void()> notify_;
};

}  // namespace net

// The bounded mailbox: one queue per channel, merged by arrival number at each drain.
#include "net/Mailbox.h"

#include <algorithm>
#include <chrono>

namespace net {

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

}  // namespace

// Seconds on the monotonic clock: differences between two readings mean something, a single
// reading does not, and setting the wall clock does not disturb them.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string_view ChannelName(Channel c) {
    switch (c) {
        case Channel::Sample:
            return "sample";
        case Channel::Event:
            return "event";
        case Channel::Hello:
            return "hello";
        case Channel::Status:
            return "status";
        case Channel::Other:
            return "other";
    }
    // A value without a case above reads as "other" too.
    return "other";
}

// Indexed by Channel; the table of the header.
MailboxBounds MailboxBounds::Live() {
    return {{{
        {4096, 8 * kMiB, Overflow::DropOldest},  // sample
        {4096, 8 * kMiB, Overflow::DropNewest},  // event
        {64, 1 * kMiB, Overflow::DropOldest},    // hello
        {64, 1 * kMiB, Overflow::DropOldest},    // status
        {4096, 8 * kMiB, Overflow::DropOldest},  // other
    }}};
}

MailboxBounds MailboxBounds::Lossless() {
    MailboxBounds b = Live();
    for (ChannelBound& c : b.channel) c.overflow = Overflow::Wait;
    return b;
}

Mailbox::Mailbox(MailboxBounds bounds) : bounds_(bounds) {}

// The caller holds mutex_. With 8 MiB (8388608 bytes) as bound and 8388600 held, a line of 8 bytes
// still fits and one of 9 does not.
bool Mailbox::Fits(const Queue& q, std::size_t size, const ChannelBound& b) const {
    if (q.lines.empty()) return true;  // one line always fits, whatever its size
    return q.lines.size() < b.lines && q.bytes + size <= b.bytes;
}

bool Mailbox::Push(Channel channel, PeerId peer, std::string text, double received) {
    std::function<void()> notify;
    {
        std::unique_lock lock(mutex_);
        Queue& q = queues_[static_cast<int>(channel)];
        const ChannelBound& b = bounds_.channel[static_cast<int>(channel)];
        if (closed_) return false;
        // Counted before the bound is applied, so a dropped line is in both pushed and dropped; a
        // line that finds the mailbox already closed is in neither.
        q.counts.pushed++;
        if (!Fits(q, text.size(), b)) {
            switch (b.overflow) {
                case Overflow::DropNewest:
                    q.counts.dropped++;
                    return false;
                case Overflow::DropOldest:
                    // This ends at the latest with an empty queue, where Fits accepts a line of
                    // any size: one huge line can push out everything its channel holds.
                    while (!Fits(q, text.size(), b)) {
                        q.bytes -= q.lines.front().text.size();
                        q.lines.pop_front();
                        q.counts.dropped++;
                        held_--;
                    }
                    break;
                case Overflow::Wait:
                    // The wait releases mutex_, so Drain and Close can get in; q stays valid
                    // because queues_ is a fixed array.
                    room_.wait(lock, [&] { return closed_ || Fits(q, text.size(), b); });
                    if (closed_) {
                        q.counts.dropped++;
                        return false;
                    }
                    break;
            }
        }
        // The size has to be added before the next line moves text away.
        q.bytes += text.size();
        q.lines.push_back(Line{std::move(text), received, nextSeq_++, channel, peer});
        // held_ counts over all channels, so a line in one channel does not notify while another
        // still holds lines. The callback is copied here and called below, after the lock is gone.
        if (held_++ == 0) notify = notify_;
    }
    if (notify) notify();
    return true;
}

void Mailbox::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    room_.notify_all();
}

std::size_t Mailbox::Drain(std::vector<Line>& out) {
    out.clear();
    {
        std::lock_guard lock(mutex_);
        for (Queue& q : queues_) {
            for (Line& l : q.lines) out.push_back(std::move(l));
            q.lines.clear();
            q.bytes = 0;
        }
        held_ = 0;
    }
    // Every queue was emptied, so a Push waiting on whichever channel can go on. The sort below
    // needs no lock, as out belongs to the consumer.
    room_.notify_all();
    // Each queue is in order already; the merge of five short runs.
    std::sort(out.begin(), out.end(), [](const Line& a, const Line& b) { return a.seq < b.seq; });
    return out.size();
}

std::array<ChannelCounts, kChannelCount> Mailbox::Counts() const {
    std::lock_guard lock(mutex_);
    std::array<ChannelCounts, kChannelCount> c;
    for (int i = 0; i < kChannelCount; ++i) {
        c[i] = queues_[i].counts;
        // Queue::counts.held is not kept up to date; the number is taken from the queue here.
        c[i].held = queues_[i].lines.size();
    }
    return c;
}

std::uint64_t Mailbox::Dropped() const {
    std::lock_guard lock(mutex_);
    std::uint64_t n = 0;
    for (const Queue& q : queues_) n += q.counts.dropped;
    return n;
}

void Mailbox::SetNotify(std::function<void()> notify) {
    std::lock_guard lock(mutex_);
    notify_ = std::move(notify);
}

}  // namespace net

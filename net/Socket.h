// What the TCP transports share: error texts, a wake-up descriptor for a poll loop, a
// bounded outgoing buffer, name resolution. Internal to net/.
#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace net {

std::string ErrnoText(int error);  // strerror's sentence, thread-safe

// Blocks SIGPIPE on the calling thread: a write to a peer that went away returns EPIPE
// there instead of ending the program. Every transport thread calls it first.
void BlockBrokenPipe();

// An eventfd a poll loop watches beside its sockets: Signal() from any thread wakes it.
class WakeFd {
public:
    WakeFd();
    ~WakeFd();
    WakeFd(const WakeFd&) = delete;
    WakeFd& operator=(const WakeFd&) = delete;
    int fd() const { return fd_; }
    void Signal();
    void Clear();
    // Sleeps up to seconds or until Signal(); true when signalled.
    bool Sleep(double seconds);

private:
    int fd_;
};

// Whole lines waiting for a socket; bounded in bytes: a line that does not fit is
// refused whole, never cut, so a peer's stream stays lines.
struct Outbox {
    std::string data;
    std::size_t sent = 0;  // bytes of data already written
    std::size_t Pending() const { return data.size() - sent; }
    bool Queue(std::string_view line, std::size_t bound);  // line + '\n'; false: dropped
    // Writes what it can without blocking; false on a socket error (errno set).
    bool Flush(int fd);
    void Clear();
};

struct Resolved {
    std::vector<sockaddr_storage> addresses;
    std::vector<socklen_t> lengths;
    std::string error;  // "no such host (Name or service not known)"
};
Resolved Resolve(const std::string& host, std::uint16_t port, bool passive);

std::string PeerName(const sockaddr_storage& a);  // "127.0.0.1:5000", "[::1]:5000"
bool IsLoopback(const sockaddr_storage& a);       // 127.0.0.0/8, ::1, ::ffff:127.x.x.x

void SetNoDelay(int fd);  // TCP_NODELAY: lines go out at once, not held for the next

}  // namespace net

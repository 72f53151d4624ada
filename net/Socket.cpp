// Socket helpers of the TCP transports.
#include "net/Socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace net {

// Wraps the system calls that the TCP poll loops are built on. A WakeFd lets another thread
// interrupt a poll, and an Outbox keeps the bytes a non-blocking socket would not take yet, with
// sent marking how far writing got. Resolve copies a host's addresses out for connecting or
// binding, and the remaining helpers name, test or tune a socket. Nothing here locks, so an Outbox
// shared between threads needs its owner's mutex.
std::string ErrnoText(int error) {
    char buf[256];
    // The GNU strerror_r returns the text (maybe not in buf).
    return strerror_r(error, buf, sizeof buf);
}

void BlockBrokenPipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// Non-blocking, so Clear() returns at once even when no signal is waiting.
WakeFd::WakeFd() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("eventfd: " + ErrnoText(errno));
}

WakeFd::~WakeFd() { close(fd_); }

void WakeFd::Signal() {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(fd_, &one, sizeof one);  // full only after 2^64 signals
}

// One read sets the eventfd's counter back to zero, so several signals are cleared together.
void WakeFd::Clear() {
    std::uint64_t n;
    [[maybe_unused]] ssize_t r = read(fd_, &n, sizeof n);
}

bool WakeFd::Sleep(double seconds) {
    pollfd p{fd_, POLLIN, 0};
    // Rounded up, so that a wait of 0.0004 s becomes 1 ms and not a poll that returns at once.
    const int ms = static_cast<int>(std::ceil(seconds * 1000));
    int r;
    do r = poll(&p, 1, ms);
    while (r < 0 && errno == EINTR);
    // The signal stays pending after this; the caller clears it.
    return r > 0;
}

bool Outbox::Queue(std::string_view line, std::size_t bound) {
    // Only unsent bytes and the newline count: with 90 pending and a bound of 100, a line of 9
    // fits and one of 10 is refused.
    if (Pending() + line.size() + 1 > bound) return false;
    data.append(line);
    data.push_back('\n');
    return true;
}

bool Outbox::Flush(int fd) {
    while (Pending() > 0) {
        // Send in the transports flushes on its caller's thread, where SIGPIPE may not be blocked,
        // hence the flag on each call.
        const ssize_t n = send(fd, data.data() + sent, Pending(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
            // A peer that reads, but slower than we write, never empties the box: what
            // it has taken goes, or the bytes sent would pile up in front of the rest.
            if (sent >= 64 * 1024 && 2 * sent >= data.size()) {
                // Waiting until half is sent keeps the move cheap: with 150000 bytes held and
                // 80000 sent, 70000 move, never more than were sent.
                data.erase(0, sent);
                sent = 0;
            }
            return true;
        }
        sent += static_cast<std::size_t>(n);
    }
    Clear();
    return true;
}

void Outbox::Clear() {
    data.clear();
    sent = 0;
    if (data.capacity() > (1u << 20)) data.shrink_to_fit();  // a burst leaves no big buffer behind
}

Resolved Resolve(const std::string& host, std::uint16_t port, bool passive) {
    Resolved r;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) {
        r.error = "no such host " + host + " (" + gai_strerror(rc) + ")";
        return r;
    }
    for (addrinfo* a = list; a; a = a->ai_next) {
        // Copied, because freeaddrinfo releases the whole list below.
        sockaddr_storage s{};
        std::memcpy(&s, a->ai_addr, a->ai_addrlen);
        r.addresses.push_back(s);
        r.lengths.push_back(a->ai_addrlen);
    }
    freeaddrinfo(list);
    return r;
}

std::string PeerName(const sockaddr_storage& a) {
    char host[INET6_ADDRSTRLEN] = "?";
    if (a.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(a);
        inet_ntop(AF_INET, &in.sin_addr, host, sizeof host);
        return std::string(host) + ":" + std::to_string(ntohs(in.sin_port));
    }
    if (a.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(a);
        inet_ntop(AF_INET6, &in6.sin6_addr, host, sizeof host);
        return "[" + std::string(host) + "]:" + std::to_string(ntohs(in6.sin6_port));
    }
    return "?";
}

bool IsLoopback(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(a);
        return (ntohl(in.sin_addr.s_addr) >> 24) == 127;
    }
    if (a.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(a);
        if (IN6_IS_ADDR_LOOPBACK(&in6.sin6_addr)) return true;
        // A mapped address keeps its IPv4 part in bytes 12 to 15, so byte 12 is the 127.
        return IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr) && in6.sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

void SetNoDelay(int fd) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace net

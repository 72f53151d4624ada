// The TCP transports: one poll loop per endpoint.
//
// [SECTION] Listener
// [SECTION] Client
#include "net/Tcp.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace net {

namespace {

// Carries lines between sockets and a Mailbox, for many accepted peers or for one outgoing
// connection. On the endpoint's own thread, Run polls, feeds received bytes to a LineSplitter,
// classifies each line and pushes it to the inbox. Send works on its caller's thread: it queues
// into an outbox under mutex_, tries to write at once, and signals wake_ if bytes remain so that
// the loop starts watching for room. Close sets stop_ before it signals, then joins the thread
// before the final state is written.
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr int kReadsPerTurn = 16;  // one busy client cannot starve the others for long

// Stands in for an unset classifier, so the read loops can call classify without testing it.
Classifier OrOther(Classifier c) {
    if (c) return c;
    return [](std::string_view) { return Channel::Other; };
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Listener
//-----------------------------------------------------------------------------

std::unique_ptr<TcpListener> TcpListener::Start(const ListenAddress& address, const Options& options,
                                                std::string* error, std::string* warning) {
    const std::string shown = FormatListen(address);
    const Resolved r = Resolve(address.host, address.port, true);
    if (!r.error.empty()) {
        *error = shown + ": " + r.error + "; give no host to listen on this machine";
        return nullptr;
    }
    std::string why;
    // The first address that can be bound is used and the rest are not tried; if all fail, why
    // holds the last failure.
    for (std::size_t i = 0; i < r.addresses.size(); ++i) {
        const sockaddr_storage& a = r.addresses[i];
        const int fd = socket(a.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            why = ErrnoText(errno);
            continue;
        }
        const int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);  // a restart finds its port again
        if (bind(fd, reinterpret_cast<const sockaddr*>(&a), r.lengths[i]) != 0 || listen(fd, 64) != 0) {
            // Saved first, since close may overwrite errno.
            const int e = errno;
            close(fd);
            if (e == EADDRINUSE) {
                why = "the port is in use (another program listens on it); pick another port";
            } else if (e == EACCES) {
                why = "a port below 1024 needs administrator rights; pick one from 1024 to 65535";
            } else if (e == EADDRNOTAVAIL) {
                why = "this machine has no such address; give no host to listen on this machine";
            } else {
                why = ErrnoText(e);
            }
            continue;
        }
        // Asks the socket what it was really bound to: for port 0 the system has picked a port,
        // and both the name and Port() must show that one.
        sockaddr_storage bound{};
        socklen_t len = sizeof bound;
        getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
        const std::uint16_t port =
            ntohs(bound.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in&>(bound).sin_port
                                             : reinterpret_cast<const sockaddr_in6&>(bound).sin6_port);
        const std::string name = PeerName(bound);
        if (!IsLoopback(bound)) {
            *warning = "listening on " + name +
                       ", which other machines may reach: anyone who can connect can drive the model; "
                       "give no host (or 127.0.0.1) to listen on this machine only";
        }
        std::unique_ptr<TcpListener> l(new TcpListener(options, fd, name, port));
        // Started only once the object is fully built. The raw pointer stays valid because the
        // destructor goes through Close, which joins the thread.
        l->thread_ = std::thread([p = l.get()] { p->Run(); });
        return l;
    }
    *error = shown + ": cannot listen: " + why;
    return nullptr;
}

TcpListener::TcpListener(const Options& options, int fd, std::string name, std::uint16_t port)
    : options_(options),
      inbox_(options.bounds.value_or(MailboxBounds::Live())),
      listenFd_(fd),
      name_(std::move(name)),
      port_(port) {
    options_.classify = OrOther(options_.classify);
    inbox_.SetNotify(options_.notify);
    // A listener counts as connected for as long as it listens, even with no clients; peers tells
    // how many there are.
    health_.connected = true;
    greeting_ = options_.greeting;
}

TcpListener::~TcpListener() { Close(); }

// Can be called again, as the destructor does: the thread is then no longer joinable, the client
// list is empty and listenFd_ is -1. The sockets are closed only after the join, so Run never
// polls a descriptor that has been given back.
std::string TcpListener::Close() {
    stop_ = true;
    inbox_.Close();
    wake_.Signal();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    for (auto& c : clients_) close(c->fd);
    clients_.clear();
    if (listenFd_ >= 0) close(listenFd_);
    listenFd_ = -1;
    health_.connected = false;
    health_.ended = true;
    health_.peers = 0;
    return {};
}

void TcpListener::Run() {
    BlockBrokenPipe();
    std::vector<pollfd> fds;
    // Raw pointers used after the lock is released. They hold because only this thread adds or
    // removes clients while it runs, and because each Client has its own allocation, which does
    // not move when AcceptAll grows the list.
    std::vector<Client*> polled;
    while (!stop_) {
        fds.clear();
        polled.clear();
        fds.push_back({wake_.fd(), POLLIN, 0});
        fds.push_back({listenFd_, POLLIN, 0});
        {
            std::lock_guard lock(mutex_);
            for (auto& c : clients_) {
                // POLLOUT is asked for only with bytes pending; an idle socket is nearly always
                // writable and would keep poll from ever sleeping.
                fds.push_back({c->fd, static_cast<short>(POLLIN | (c->out.Pending() ? POLLOUT : 0)), 0});
                polled.push_back(c.get());
            }
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            std::lock_guard lock(mutex_);
            health_.lastError = name_ + ": " + ErrnoText(errno);
            break;
        }
        // Cleared before the outboxes are looked at again, so a signal arriving after this makes
        // the next poll return at once and is not lost.
        if (fds[0].revents) wake_.Clear();
        // Clients accepted here are not in polled yet; their first turn comes in the next round.
        if (fds[1].revents & POLLIN) AcceptAll();
        std::vector<Client*> gone;
        for (std::size_t i = 0; i < polled.size(); ++i) {
            Client& c = *polled[i];
            // Entries 0 and 1 are the wake descriptor and the listening socket, so client i sits
            // at i + 2.
            const short ev = fds[i + 2].revents;
            bool alive = true;
            // Hang-ups and errors go through the read as well, so lines that arrived before the
            // end are still taken and recv reports the cause.
            if (ev & (POLLIN | POLLHUP | POLLERR)) alive = ReadFrom(c);
            if (alive && (ev & POLLOUT)) {
                std::lock_guard lock(mutex_);
                if (!c.out.Flush(c.fd)) alive = false;
            }
            if (!alive) gone.push_back(&c);
        }
        if (!gone.empty()) {
            std::lock_guard lock(mutex_);
            for (Client* c : gone) {
                // Closed and removed under one lock, so Send cannot find a client whose descriptor
                // number may already belong to another socket.
                close(c->fd);
                std::erase_if(clients_, [c](const auto& p) { return p.get() == c; });
            }
            health_.peers = static_cast<int>(clients_.size());
        }
    }
}

// Accepts until the queue is empty. An interrupted call or a client that gave up while waiting is
// skipped; other errors go to the health and end this round.
void TcpListener::AcceptAll() {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                std::lock_guard lock(mutex_);
                health_.lastError = name_ + ": cannot accept a client: " + ErrnoText(errno);
            }
            return;
        }
        std::lock_guard lock(mutex_);
        if (static_cast<int>(clients_.size()) >= options_.maxClients) {
            // Accepted and then closed, so that the caller sees an end and does not wait in the
            // queue. With maxClients at 4, this happens to the fifth.
            close(fd);
            health_.lastError = name_ + ": turned away " + PeerName(peer) + ": " + std::to_string(options_.maxClients) +
                                " clients are connected already";
            continue;
        }
        SetNoDelay(fd);
        auto c =
            std::make_unique<Client>(Client{fd, nextId_++, PeerName(peer), LineSplitter(options_.maxLineBytes), {}});
        // Queued before the client joins the list and under the same lock, so no line from Send
        // can come ahead of the greeting. A greeting larger than the buffer bound is left out and
        // the client still joins. A failed write is not handled here; the poll loop finds the
        // broken socket.
        if (!greeting_.empty() && c->out.Queue(greeting_, options_.sendBufferBytes)) c->out.Flush(fd);
        clients_.push_back(std::move(c));
        health_.peers = static_cast<int>(clients_.size());
    }
}

// Takes mutex_ itself, so it must be called without the lock held.
void TcpListener::Invalid(const Client& c, std::string_view reason) {
    std::lock_guard lock(mutex_);
    health_.invalidLines++;
    health_.lastInvalid = c.name + ": " + std::string(reason);
}

bool TcpListener::ReadFrom(Client& c) {
    char buf[kReadChunk];
    // At most 16 reads of 64 KiB, about 1 MiB, per turn. Whatever is left keeps the socket
    // readable, so the next poll reports it again.
    for (int turn = 0; turn < kReadsPerTurn; ++turn) {
        const ssize_t n = recv(c.fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n <= 0) {
            // Tells the splitter that the stream has ended; a reason it gives back is counted as
            // an invalid line of this client.
            c.splitter.Cut([&](std::string_view why) { Invalid(c, why); });
            if (n < 0) {
                std::lock_guard lock(mutex_);
                health_.lastError = c.name + ": " + ErrnoText(errno);
            }
            return false;
        }
        const double now = SteadySeconds();
        // Counted locally and added after Feed: the callbacks run without mutex_, which Invalid
        // has to take and which cannot be locked twice by one thread.
        std::uint64_t lines = 0;
        c.splitter.Feed(
            std::string_view(buf, static_cast<std::size_t>(n)),
            [&](std::string&& line) {
                const Channel ch = options_.classify(line);
                ++lines;
                inbox_.Push(ch, c.id, std::move(line), now);  // what its bound drops, the mailbox counts
            },
            [&](std::string_view why) { Invalid(c, why); });
        std::lock_guard lock(mutex_);
        health_.bytesReceived += static_cast<std::uint64_t>(n);
        health_.linesReceived += lines;
    }
    return true;
}

// True when at least one client's outbox took the line, which does not mean that it arrived. A
// full outbox drops the line for that client alone and counts one drop, while the others still get
// it.
bool TcpListener::Send(Channel, std::string_view line, PeerId to) {
    bool any = false, wake = false;
    {
        std::lock_guard lock(mutex_);
        for (auto& c : clients_) {
            if (to != kEveryPeer && c->id != to) continue;
            // With older bytes pending, the loop is already waiting for room and will write this
            // line after them.
            const bool wasEmpty = c->out.Pending() == 0;
            if (!c->out.Queue(line, options_.sendBufferBytes)) {
                health_.sendDropped++;
                continue;
            }
            any = true;
            health_.linesSent++;
            // Written at once when the socket takes it; the rest when the loop sees room.
            if (wasEmpty) c->out.Flush(c->fd);
            if (c->out.Pending()) wake = true;
        }
        // With no client connected, the line counts as a single drop.
        if (!any && clients_.empty()) health_.sendDropped++;
    }
    // Signalled after the lock is released, so the woken loop does not run straight into it.
    if (wake) wake_.Signal();
    return any;
}

// Reaches clients accepted from now on; those already connected are not sent the new text.
void TcpListener::SetGreeting(Channel, std::string line) {
    std::lock_guard lock(mutex_);
    greeting_ = std::move(line);
}

Health TcpListener::ReadHealth() const {
    const std::uint64_t dropped = inbox_.Dropped();
    std::lock_guard lock(mutex_);
    Health h = health_;
    // The mailbox keeps this count itself, so it is merged into the copy here.
    h.droppedLines = dropped;
    return h;
}

std::string TcpListener::Describe() const { return name_; }

//-----------------------------------------------------------------------------
// [SECTION] Client
//-----------------------------------------------------------------------------

std::unique_ptr<TcpClient> TcpClient::Start(const Address& address, const Options& options) {
    std::unique_ptr<TcpClient> c(new TcpClient(address, options));
    c->thread_ = std::thread([p = c.get()] { p->Run(); });
    return c;
}

TcpClient::TcpClient(const Address& address, const Options& options)
    : address_(address),
      options_(options),
      inbox_(options.bounds.value_or(MailboxBounds::Live())),
      splitter_(options.maxLineBytes) {
    options_.classify = OrOther(options_.classify);
    inbox_.SetNotify(options_.notify);
    greeting_ = options_.greeting;
}

TcpClient::~TcpClient() { Close(); }

// The signal cuts short a connect, a backoff sleep or a poll in Serve, but a name lookup under way
// is waited for. Run closes its own socket before it ends, so none is left to close here.
std::string TcpClient::Close() {
    stop_ = true;
    inbox_.Close();
    wake_.Signal();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    health_.connected = false;
    health_.ended = true;
    return {};
}

std::string TcpClient::Describe() const { return FormatAddress(address_); }

// Tries the host's addresses in order and returns the first that connects. On failure, error holds
// the reason of the last one tried. The name is looked up on each call, so a changed address is
// picked up by a retry.
int TcpClient::ConnectOnce(std::string& error) {
    const Resolved r = Resolve(address_.host, address_.port, false);
    if (!r.error.empty()) {
        error = r.error;
        return -1;
    }
    for (std::size_t i = 0; i < r.addresses.size() && !stop_; ++i) {
        const sockaddr_storage& a = r.addresses[i];
        const int fd = socket(a.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = ErrnoText(errno);
            continue;
        }
        int rc = connect(fd, reinterpret_cast<const sockaddr*>(&a), r.lengths[i]);
        // A non-blocking connect reports its outcome later: the socket turns writable or fails,
        // and SO_ERROR tells which.
        if (rc != 0 && errno == EINPROGRESS) {
            // Waits for the handshake, or Close, for 5 s at most.
            pollfd p[2] = {{fd, POLLOUT, 0}, {wake_.fd(), POLLIN, 0}};
            int n;
            do n = poll(p, 2, 5000);
            while (n < 0 && errno == EINTR);
            // Stays as it is when poll runs out of time, so a timeout needs no branch of its own.
            int soError = ETIMEDOUT;
            socklen_t len = sizeof soError;
            if (n > 0 && (p[0].revents & (POLLOUT | POLLERR | POLLHUP)))
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
            else if (n > 0)
                soError = ECANCELED;  // Close
            rc = soError == 0 ? 0 : -1;
            // Puts the result where a direct connect failure leaves it, so both share the error
            // path below.
            errno = soError;
        }
        if (rc == 0) {
            SetNoDelay(fd);
            return fd;
        }
        error = ErrnoText(errno);
        close(fd);
    }
    return -1;
}

// Connects, serves until the connection ends, and starts over until Close. Failed attempts wait
// 0.1, 0.2, 0.4, 0.8 and then 1 s each.
void TcpClient::Run() {
    BlockBrokenPipe();
    double backoff = kFirstBackoff;
    while (!stop_) {
        std::string error;
        const int fd = ConnectOnce(error);
        if (fd < 0) {
            if (stop_) break;
            {
                std::lock_guard lock(mutex_);
                health_.lastError = Describe() + ": cannot connect (" + error + "); trying again";
            }
            wake_.Sleep(backoff);
            // Clearing cannot lose a Close: stop_ is set before the signal, and the loop tests it
            // next.
            wake_.Clear();
            backoff = std::min(backoff * 2, kMaxBackoff);
            continue;
        }
        backoff = kFirstBackoff;
        {
            std::lock_guard lock(mutex_);
            // From here Send may use the socket. The greeting is queued under the same lock, so it
            // is the first line on the new connection.
            fd_ = fd;
            health_.connected = true;
            health_.lastError.clear();
            // The first connection is not counted: after three in all, reconnects is 2.
            if (everConnected_) health_.reconnects++;
            everConnected_ = true;
            out_.Clear();
            if (!greeting_.empty() && out_.Queue(greeting_, options_.sendBufferBytes)) out_.Flush(fd);
        }
        Serve(fd);
        // The splitter outlives the connection, so it is told of the end before bytes of the next
        // one reach it.
        splitter_.Cut([&](std::string_view why) {
            std::lock_guard lock(mutex_);
            health_.invalidLines++;
            health_.lastInvalid = Describe() + ": " + std::string(why);
        });
        {
            std::lock_guard lock(mutex_);
            // Withdrawn before the close below, so Send never writes to a descriptor number the
            // system may have handed out again.
            fd_ = -1;
            health_.connected = false;
            // Unsent lines go with the connection; a half-written one would otherwise start the
            // next stream in its middle.
            out_.Clear();
        }
        close(fd);
        if (stop_) break;
        // Waits after a lost connection too, so a peer that accepts and hangs up at once is not
        // called in a tight loop.
        wake_.Sleep(backoff);
        wake_.Clear();
    }
}

// Returns when the peer closes, on a socket error or once stop_ is set; the caller closes fd. Each
// turn makes one recv, as there are no other peers to share the thread with.
void TcpClient::Serve(int fd) {
    char buf[kReadChunk];
    while (!stop_) {
        pollfd p[2] = {{fd, POLLIN, 0}, {wake_.fd(), POLLIN, 0}};
        {
            std::lock_guard lock(mutex_);
            if (out_.Pending()) p[0].events |= POLLOUT;
        }
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (p[1].revents) wake_.Clear();
        if (p[0].revents & POLLOUT) {
            std::lock_guard lock(mutex_);
            if (!out_.Flush(fd)) {
                health_.lastError = Describe() + ": " + ErrnoText(errno) + "; connecting again";
                return;
            }
        }
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) {
            std::lock_guard lock(mutex_);
            health_.lastError = Describe() +
                                (n == 0 ? std::string(": the peer closed the connection") : ": " + ErrnoText(errno)) +
                                "; connecting again";
            return;
        }
        const double now = SteadySeconds();
        std::uint64_t lines = 0;
        splitter_.Feed(
            std::string_view(buf, static_cast<std::size_t>(n)),
            [&](std::string&& line) {
                const Channel ch = options_.classify(line);
                ++lines;
                // Id 0 marks the single peer; the listener numbers its clients from 1.
                inbox_.Push(ch, 0, std::move(line), now);
            },
            [&](std::string_view why) {
                // Locks for itself, so Feed has to run with mutex_ free.
                std::lock_guard lock(mutex_);
                health_.invalidLines++;
                health_.lastInvalid = Describe() + ": " + std::string(why);
            });
        std::lock_guard lock(mutex_);
        health_.bytesReceived += static_cast<std::uint64_t>(n);
        health_.linesReceived += lines;
    }
}

bool TcpClient::Send(Channel, std::string_view line, PeerId) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // Lines sent while disconnected are dropped and counted, not kept for the next connection.
        if (fd_ < 0) {
            health_.sendDropped++;
            return false;
        }
        const bool wasEmpty = out_.Pending() == 0;
        if (!out_.Queue(line, options_.sendBufferBytes)) {
            health_.sendDropped++;
            return false;
        }
        health_.linesSent++;
        if (wasEmpty) out_.Flush(fd_);
        wake = out_.Pending() > 0;
    }
    if (wake) wake_.Signal();
    return true;
}

// Used at the next connect; a connection already up does not get it.
void TcpClient::SetGreeting(Channel, std::string line) {
    std::lock_guard lock(mutex_);
    greeting_ = std::move(line);
}

Health TcpClient::ReadHealth() const {
    const std::uint64_t dropped = inbox_.Dropped();
    std::lock_guard lock(mutex_);
    Health h = health_;
    h.droppedLines = dropped;
    return h;
}

}  // namespace net

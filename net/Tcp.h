// JSON Lines over TCP: a listener for any number of clients (`--listen [HOST:]PORT`)
// and a client that connects out (tcp://HOST:PORT) and connects again with backoff.
// Each runs one poll loop on a thread of its own, reading every peer's lines apart (a
// line is whole and from one peer) and writing each peer's bounded outbox.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/Endpoint.h"
#include "net/Socket.h"

namespace net {

class TcpListener final : public Endpoint {
public:
    // Binds and starts listening; on failure null with *error set. *warning is set when
    // the address is not a loopback one (the caller prints it).
    static std::unique_ptr<TcpListener> Start(const ListenAddress& address, const Options& options, std::string* error,
                                              std::string* warning);
    ~TcpListener() override;

    Mailbox& Inbox() override { return inbox_; }
    bool Send(Channel channel, std::string_view line, PeerId to = kEveryPeer) override;
    void SetGreeting(Channel channel, std::string line) override;
    Health ReadHealth() const override;
    std::string Describe() const override;
    std::string Close() override;

    std::uint16_t Port() const { return port_; }  // the port bound: the system's pick for port 0

private:
    struct Client {
        int fd;
        PeerId id;
        std::string name;  // "127.0.0.1:41522"
        LineSplitter splitter;
        Outbox out;
    };
    TcpListener(const Options& options, int fd, std::string name, std::uint16_t port);
    void Run();
    void AcceptAll();
    bool ReadFrom(Client& c);  // false: the client is gone
    void Invalid(const Client& c, std::string_view reason);

    Options options_;
    Mailbox inbox_;
    int listenFd_;
    std::string name_;
    std::uint16_t port_;
    WakeFd wake_;
    std::atomic<bool> stop_{false};
    std::thread thread_;

    mutable std::mutex mutex_;  // clients_ (the list and each outbox), health_, greeting_
    std::vector<std::unique_ptr<Client>> clients_;
    Health health_;
    std::string greeting_;
    PeerId nextId_ = 1;
};

class TcpClient final : public Endpoint {
public:
    static std::unique_ptr<TcpClient> Start(const Address& address, const Options& options);
    ~TcpClient() override;

    Mailbox& Inbox() override { return inbox_; }
    bool Send(Channel channel, std::string_view line, PeerId to = kEveryPeer) override;
    void SetGreeting(Channel channel, std::string line) override;
    Health ReadHealth() const override;
    std::string Describe() const override;
    std::string Close() override;

private:
    TcpClient(const Address& address, const Options& options);
    void Run();
    int ConnectOnce(std::string& error);  // a connected socket, or -1
    void Serve(int fd);                   // until the peer goes or Close

    Address address_;
    Options options_;
    Mailbox inbox_;
    WakeFd wake_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    LineSplitter splitter_;

    mutable std::mutex mutex_;  // fd_, out_, health_, greeting_
    int fd_ = -1;
    Outbox out_;
    Health health_;
    std::string greeting_;
    bool everConnected_ = false;
};

// The backoff between connection attempts (TCP and MQTT): the first retry after 0.1 s,
// doubling to 1 s, so a peer that comes back is found within about a second.
inline constexpr double kFirstBackoff = 0.1;
inline constexpr double kMaxBackoff = 1.0;

}  // namespace net

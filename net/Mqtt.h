// MQTT through libmosquitto, one client per endpoint, its network loop on a thread of
// ours: a follower subscribes to its tool's topics, a publisher publishes on them with a
// last will ("offline", retained, on /status). The connection is made again with backoff
// (net/Tcp.h: 0.1 s doubling to 1 s) whenever it is lost, and counted.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "net/Endpoint.h"

struct mosquitto;
struct mosquitto_message;

namespace net {

class MqttEndpoint final : public Endpoint {
public:
    // Sets the client up (options, credentials, TLS files) and starts connecting; null
    // with *error set when the set-up fails. Failing to reach the broker is no error
    // here: it shows in the health while the endpoint keeps trying.
    static std::unique_ptr<MqttEndpoint> Start(const Address& address, const Options& options, std::string* error);
    ~MqttEndpoint() override;

    Mailbox& Inbox() override { return inbox_; }
    bool Send(Channel channel, std::string_view line, PeerId to = kEveryPeer) override;
    void SetGreeting(Channel channel, std::string line) override;
    Health ReadHealth() const override;
    std::string Describe() const override;
    std::string Close() override;

private:
    MqttEndpoint(const Address& address, const Options& options);
    void Run();
    void Goodbye();  // a publisher's "offline", then the disconnect
    void NoteError(std::string text);
    static void OnConnect(mosquitto*, void* self, int rc);
    static void OnDisconnect(mosquitto*, void* self, int rc);
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* m);
    static void OnPublish(mosquitto*, void* self, int mid);
    static void OnLog(mosquitto*, void* self, int level, const char* text);

    Address address_;
    Options options_;
    Mailbox inbox_;
    mosquitto* mosq_ = nullptr;
    std::string shown_;                              // the address as Describe gives it
    std::array<std::string, kChannelCount> topics_;  // each channel's topic; empty for Other
    bool passwordGiven_ = false;
    std::thread thread_;
    std::atomic<bool> stop_{false};

    mutable std::mutex mutex_;  // everything below
    std::condition_variable wake_;
    Health health_;
    bool connected_ = false;
    bool upThisAttempt_ = false;  // the current connection attempt got as far as a CONNACK that let us in
    bool refused_ = false;        // the broker answered the last CONNECT with a refusal
    bool everConnected_ = false;
    std::size_t pending_ = 0;  // published, not yet written out (or acknowledged for QoS 1)
    Channel greetingChannel_ = Channel::Hello;
    std::string greeting_;
    std::string tlsDetail_;  // the library's last error line (OpenSSL's reason for a failed handshake)
    std::string closeError_;
};

}  // namespace net

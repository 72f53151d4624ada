// MQTT through libmosquitto: the topic table, the password, and the endpoint whose
// network loop (mosquitto_loop) runs on a thread of ours, so the backoff between
// connection attempts is ours too and a close is prompt.
//
// [SECTION] Topics and password
// [SECTION] Set-up
// [SECTION] The loop
// [SECTION] Callbacks
// [SECTION] Sending and health
#include "net/Mqtt.h"

#include <mosquitto.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "net/Socket.h"
#include "net/Tcp.h"

namespace net {

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Topics and password
//-----------------------------------------------------------------------------

// The topic tree of net/MqttOptions.h, one row a topic.
// clang-format off
constexpr TopicRow kTopicRows[] = {
    // channel          level     QoS  retained  followed
    {Channel::Sample,   "sample", 0,   false,    true},
    {Channel::Event,    "event",  1,   false,    true},
    {Channel::Hello,    "hello",  1,   true,     true},
    {Channel::Status,   "status", 1,   true,     true},
};
// clang-format on

constexpr std::string_view kOnline = "online";
// Sent in two ways: by the broker as the last will, and by Goodbye when the endpoint closes in
// order.
constexpr std::string_view kOffline = "offline";
constexpr int kLoopMs = 100;           // the loop looks at Close this often at least
constexpr double kGoodbyeSeconds = 2;  // a publisher's last messages and "offline" get this long

// Why the broker refused a CONNECT (MQTT 3.1.1's return codes).
std::string Refusal(int rc) {
    switch (rc) {
        case 1:
            return "it does not speak MQTT 3.1.1";
        case 2:
            return "it refused the client id";
        case 3:
            return "it is unavailable";
        case 4:
            return "bad user name or password";
        case 5:
            return "not authorised";
        default:
            return mosquitto_connack_string(rc);
    }
}

// One flag for the process, so that several endpoints initialise the library once.
std::once_flag gLibraryStarted;

}  // namespace

std::span<const TopicRow> TopicRows() { return kTopicRows; }

// Gives nullptr for a channel without a row, such as Channel::Other; callers that take a channel
// from outside must check.
const TopicRow* TopicRowOf(Channel channel) {
    for (const TopicRow& r : kTopicRows) {
        if (r.channel == channel) return &r;
    }
    return nullptr;
}

// With prefix "lab" and tool "arm", Channel::Event gives "lab/arm/event". A channel without a row
// gives an empty string.
std::string TopicOf(const Address& a, Channel channel) {
    const TopicRow* r = TopicRowOf(channel);
    return r ? a.prefix + "/" + a.tool + "/" + std::string(r->level) : std::string();
}

// A password file, when named, wins over the environment variable. An unset variable is no error
// and leaves the value empty, whereas a file that cannot be read or has an empty first line sets
// error.
Password ReadPassword(const MqttOptions& options) {
    Password p;
    if (options.passwordFile.empty()) {
        if (const char* v = std::getenv(kPasswordVariable)) p.value = v;
        return p;
    }
    // The "e" opens the file close-on-exec, so a child program does not inherit the descriptor.
    std::FILE* f = std::fopen(options.passwordFile.c_str(), "re");
    if (!f) {
        p.error = options.passwordFile + ": cannot read the MQTT password file (" + ErrnoText(errno) + ")";
        return p;
    }
    char buf[1024];
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    std::string_view text(buf, n);
    // Without a newline find gives npos, and substr then keeps the whole text.
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    p.value = std::string(text);
    // text still points into buf, so the wipe has to come after the copy into p.value. Unlike a
    // memset of a buffer about to go out of scope, explicit_bzero is not optimised away.
    explicit_bzero(buf, sizeof buf);
    if (p.value.empty())
        p.error = options.passwordFile + ": the MQTT password file is empty (the password is its first line)";
    return p;
}

//-----------------------------------------------------------------------------
// [SECTION] Set-up
//-----------------------------------------------------------------------------

MqttEndpoint::MqttEndpoint(const Address& address, const Options& options)
    : address_(address), options_(options), inbox_(options.bounds.value_or(MailboxBounds::Live())) {
    shown_ = FormatAddress(address);
    // Built once, so that sending and matching need no string building; the array is indexed by
    // Channel, and a channel without a row has an empty topic.
    for (int c = 0; c < kChannelCount; ++c) topics_[c] = TopicOf(address, static_cast<Channel>(c));
    inbox_.SetNotify(options_.notify);
    greeting_ = options.greeting;
    greetingChannel_ = options.greetingChannel;
}

// Does all the set-up that can fail before the thread exists. A failure returns nullptr with the
// reason in *error, and the unique_ptr then destroys the half-built endpoint: its thread is not
// joinable yet, and the client is freed if it was created.
std::unique_ptr<MqttEndpoint> MqttEndpoint::Start(const Address& address, const Options& options, std::string* error) {
    std::call_once(gLibraryStarted, [] { mosquitto_lib_init(); });
    std::unique_ptr<MqttEndpoint> e(new MqttEndpoint(address, options));
    const MqttOptions& o = options.mqtt;
    auto fail = [&](std::string why) {
        *error = e->shown_ + ": " + why;
        return nullptr;
    };

    // A broker drops an older connection when a client with the same id arrives. The process id
    // keeps processes on one machine apart, the counter the endpoints within one: process 4711
    // gives ids ending in "-4711-1", then "-4711-2".
    static std::atomic<int> counter{0};
    const std::string id =
        o.clientId.empty() ? "kelvorin-" + std::to_string(getpid()) + "-" + std::to_string(++counter) : o.clientId;
    // The true asks for a clean session, which is why OnConnect has to subscribe anew after each
    // connection. The endpoint's address comes back as self in the callbacks, so the object must
    // stay where it is while the client lives.
    e->mosq_ = mosquitto_new(id.c_str(), true, e.get());
    if (!e->mosq_) return fail("cannot create an MQTT client (" + ErrnoText(errno) + ")");
    // The library has to be told about threads because it did not start ours: Send may publish
    // from one thread while Run turns the loop on another.
    mosquitto_threaded_set(e->mosq_, true);
    mosquitto_int_option(e->mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_int_option(e->mosq_, MOSQ_OPT_TCP_NODELAY, o.tcpNoDelay ? 1 : 0);

    // The user in the options wins over the one in the address. With neither, no password is
    // looked up at all.
    const std::string user = o.user.empty() ? address.user : o.user;
    if (!user.empty()) {
        Password p = ReadPassword(o);
        // The text already names the file, so it is passed on without the address that fail would
        // put in front.
        if (!p.error.empty()) {
            *error = p.error;
            return nullptr;
        }
        // Just this flag outlives the password here; OnConnect uses it to say that none was given.
        e->passwordGiven_ = !p.value.empty();
        const int rc = mosquitto_username_pw_set(e->mosq_, user.c_str(), p.value.empty() ? nullptr : p.value.c_str());
        explicit_bzero(p.value.data(), p.value.size());  // the library keeps its own copy
        if (rc != MOSQ_ERR_SUCCESS)
            return fail("the user name is not valid UTF-8 (" + std::string(mosquitto_strerror(rc)) + ")");
    } else if (!o.passwordFile.empty()) {
        return fail("a password file is given but no user: name the user as USER@HOST in the address");
    }

    if (options.role == Role::Publish) {
        // The will travels inside the CONNECT packet, so it has to be set before the first
        // attempt. The broker publishes it when the connection ends without a proper goodbye, and
        // as it is retained, a follower that comes later sees it too.
        const std::string status = TopicOf(address, Channel::Status);
        mosquitto_will_set(e->mosq_, status.c_str(), static_cast<int>(kOffline.size()), kOffline.data(),
                           TopicRowOf(Channel::Status)->qos, true);
    }

    if (address.scheme == Scheme::Mqtts) {
        // Checked one by one beforehand so that the error can name the file; the library's return
        // code below does not tell which one failed.
        for (const std::string* f : {&o.caFile, &o.certFile, &o.keyFile}) {
            if (!f->empty() && access(f->c_str(), R_OK) != 0)
                return fail(*f + ": cannot read this TLS file (" + ErrnoText(errno) + ")");
        }
        if (o.certFile.empty() != o.keyFile.empty())
            return fail("a client certificate needs its key, and a key its certificate: give both or neither");
        // Without a CA file, the system's certificates (Debian keeps them there).
        const int rc = mosquitto_tls_set(e->mosq_, o.caFile.empty() ? nullptr : o.caFile.c_str(),
                                         o.caFile.empty() ? "/etc/ssl/certs" : nullptr,
                                         o.certFile.empty() ? nullptr : o.certFile.c_str(),
                                         o.keyFile.empty() ? nullptr : o.keyFile.c_str(), nullptr);
        if (rc != MOSQ_ERR_SUCCESS)
            return fail("cannot use the TLS files (" + std::string(mosquitto_strerror(rc)) + ")");
    }

    mosquitto_connect_callback_set(e->mosq_, &MqttEndpoint::OnConnect);
    mosquitto_disconnect_callback_set(e->mosq_, &MqttEndpoint::OnDisconnect);
    mosquitto_message_callback_set(e->mosq_, &MqttEndpoint::OnMessage);
    mosquitto_publish_callback_set(e->mosq_, &MqttEndpoint::OnPublish);
    mosquitto_log_callback_set(e->mosq_, &MqttEndpoint::OnLog);
    // Started last: from here on the callbacks can run on the new thread, so the client's options
    // and callbacks must be in place. The thread holds a plain pointer, which is good until Close
    // joins it.
    e->thread_ = std::thread([p = e.get()] { p->Run(); });
    return e;
}

MqttEndpoint::~MqttEndpoint() {
    // The thread uses mosq_ until it is joined, so Close has to come before the destroy.
    Close();
    if (mosq_) mosquitto_destroy(mosq_);
}

// Stops the loop, waits for Run to finish its goodbye and returns what went wrong in it, or an
// empty string. A second call finds no thread to join and returns the same text.
std::string MqttEndpoint::Close() {
    {
        std::lock_guard lock(mutex_);
        // Set under mutex_ although it is atomic: Run tests it under that mutex before it sleeps,
        // so the notification cannot fall between the test and the sleep.
        stop_ = true;
    }
    wake_.notify_all();
    // With waiting bounds the loop's thread may be blocked in Push from OnMessage; closing the
    // inbox wakes it. Without this the join below could wait for ever.
    inbox_.Close();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    health_.connected = false;
    health_.ended = true;
    return closeError_;
}

std::string MqttEndpoint::Describe() const { return shown_; }

//-----------------------------------------------------------------------------
// [SECTION] The loop
//-----------------------------------------------------------------------------

void MqttEndpoint::NoteError(std::string text) {
    std::lock_guard lock(mutex_);
    health_.lastError = shown_ + ": " + std::move(text);
}

// The body of the thread: one turn of the outer loop is one connection attempt, with the time the
// connection then lasts. An error leads to a message in health_, a pause and another attempt; a
// stop leads to Goodbye. The callbacks run inside mosquitto_loop, hence on this thread.
void MqttEndpoint::Run() {
    BlockBrokenPipe();
    double backoff = kFirstBackoff;
    while (!stop_) {
        {
            std::lock_guard lock(mutex_);
            // Both describe a single attempt: left over from the last one, they would reset the
            // backoff wrongly or explain a new TLS failure with an old reason.
            upThisAttempt_ = false;
            tlsDetail_.clear();
        }
        // Success means no more than that the attempt is under way. The broker's answer arrives in
        // the loop below and goes to OnConnect, which marks the connection as up.
        int rc = mosquitto_connect_async(mosq_, address_.host.c_str(), address_.port, options_.mqtt.keepAliveSeconds);
        while (rc == MOSQ_ERR_SUCCESS && !stop_) rc = mosquitto_loop(mosq_, kLoopMs, 1);
        // Saved at once, since later calls may overwrite errno and MOSQ_ERR_ERRNO has its reason
        // there.
        const int lostErrno = errno;
        if (rc == MOSQ_ERR_SUCCESS) break;  // Close: Goodbye below
        bool wasUp;
        {
            std::lock_guard lock(mutex_);
            wasUp = upThisAttempt_;  // OnDisconnect may have cleared connected_ already
            connected_ = false;
            health_.connected = false;
            // After a refusal OnConnect has already stored the broker's own reason; the lost
            // connection that follows would cover it with a vaguer one.
            if (!refused_) {
                std::string why;
                switch (rc) {
                    case MOSQ_ERR_ERRNO:
                        why = ErrnoText(lostErrno);
                        break;
                    case MOSQ_ERR_EAI:
                        why = "no such host " + address_.host;
                        break;
                    case MOSQ_ERR_CONN_LOST:
                        why = "the broker went away";
                        break;
                    default:
                        why = mosquitto_strerror(rc);
                        break;
                }
                // tlsDetail_ holds what OnLog caught during this attempt, and may be empty.
                if (rc == MOSQ_ERR_TLS) {
                    health_.lastError = shown_ + ": the TLS handshake failed" +
                                        (tlsDetail_.empty() ? "" : " (" + tlsDetail_ + ")") +
                                        (options_.mqtt.caFile.empty()
                                             ? "; give the CA that signed the broker's certificate (the CA file option)"
                                             : "; check that the CA file holds the CA that signed the broker's "
                                               "certificate, and that it names this host") +
                                        "; trying again";
                } else {
                    health_.lastError = shown_ + (wasUp ? ": connection lost (" : ": cannot reach the broker (") + why +
                                        "); trying again";
                }
            }
        }
        // A connection that was up starts the waits over. After failures they double:
        // kFirstBackoff, then twice that, then four times, up to kMaxBackoff. The doubling comes
        // after the wait, so the first pause is the short one.
        if (wasUp) backoff = kFirstBackoff;
        std::unique_lock lock(mutex_);
        // The predicate lets Close end the pause at once and makes a spurious wake-up go back to
        // sleep.
        wake_.wait_for(lock, std::chrono::duration<double>(backoff), [&] { return stop_.load(); });
        if (!wasUp) backoff = std::min(backoff * 2, kMaxBackoff);
    }
    Goodbye();
}

// Runs on the loop's thread after Run has stopped looping, so it has to turn the network loop
// itself for anything to be sent or acknowledged.
void MqttEndpoint::Goodbye() {
    bool up;
    {
        std::lock_guard lock(mutex_);
        up = connected_;
    }
    // With no connection there is nobody to tell; a publisher whose connection was lost is covered
    // by its will.
    if (!up) return;
    // One deadline for both waits below: if the last messages take 1.5 of the 2 seconds, 0.5 is
    // left for the disconnect.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kGoodbyeSeconds);
    // Turns the loop in steps of up to 20 ms until done() holds. A library error gives false at
    // once; at the deadline done() is asked one last time. done takes mutex_ itself and lets it
    // go, because the callbacks inside mosquitto_loop need it.
    auto loopUntil = [&](auto done) {
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            if (mosquitto_loop(mosq_, 20, 1) != MOSQ_ERR_SUCCESS) return false;
        }
        return done();
    };
    auto allWritten = [&] {
        std::lock_guard lock(mutex_);
        return pending_ == 0;
    };
    if (options_.role == Role::Publish) {
        const TopicRow& s = *TopicRowOf(Channel::Status);
        {
            std::lock_guard lock(mutex_);
            // Counted like any other message, so that allWritten also waits for the "offline".
            pending_++;
        }
        mosquitto_publish(mosq_, nullptr, topics_[static_cast<int>(Channel::Status)].c_str(),
                          static_cast<int>(kOffline.size()), kOffline.data(), s.qos, s.retained);
    }
    // Waits for the messages sent earlier as well as for "offline". A failure is kept for Close to
    // return, and the disconnect is tried all the same.
    if (!loopUntil(allWritten)) {
        std::lock_guard lock(mutex_);
        closeError_ = shown_ + ": the broker did not take the last messages" +
                      (options_.role == Role::Publish ? " (its last will says offline all the same)" : "");
    }
    // After an orderly DISCONNECT the broker discards the will, which is why "offline" had to be
    // published above.
    mosquitto_disconnect(mosq_);
    // OnDisconnect clears connected_ from within the loop. The result is not used: the endpoint
    // closes either way.
    loopUntil([&] {
        std::lock_guard lock(mutex_);
        return !connected_;
    });
}

//-----------------------------------------------------------------------------
// [SECTION] Callbacks (on the loop's thread)
//-----------------------------------------------------------------------------

void MqttEndpoint::OnConnect(mosquitto* mosq, void* self, int rc) {
    // Called from mosquitto_loop for an acceptance as well as a refusal. State changes under
    // mutex_; the subscribing and publishing come after the lock is released, since publish takes
    // it again.
    auto& e = *static_cast<MqttEndpoint*>(self);
    std::string greeting;
    Channel greetingChannel;
    {
        std::lock_guard lock(e.mutex_);
        if (rc != 0) {
            // Tells Run to leave the message below in place when the connection then ends.
            e.refused_ = true;
            e.health_.lastError = e.shown_ + ": the broker refused the connection: " + Refusal(rc);
            if (rc == 4 || rc == 5)
                e.health_.lastError += std::string("; check the user name, and the password in its file or in ") +
                                       kPasswordVariable + (e.passwordGiven_ ? "" : " (no password was given)");
            return;
        }
        e.refused_ = false;
        e.connected_ = true;
        // Stays set when OnDisconnect clears connected_, so Run can still tell a lost connection
        // from one that never came up.
        e.upThisAttempt_ = true;
        e.health_.connected = true;
        e.health_.lastError.clear();
        // The first connection is not a reconnect: three accepted connections count as two.
        if (e.everConnected_) e.health_.reconnects++;
        e.everConnected_ = true;
        e.pending_ = 0;  // a new session: what the library held for the old one is gone with it
        // Copied under the lock, as SetGreeting may replace it from another thread.
        greeting = e.greeting_;
        greetingChannel = e.greetingChannel_;
    }
    // Repeated at each connection, because the broker keeps no subscriptions of a clean session.
    if (e.options_.role == Role::Follow) {
        for (const TopicRow& r : kTopicRows) {
            if (!r.followed) continue;
            mosquitto_subscribe(mosq, nullptr, e.topics_[static_cast<int>(r.channel)].c_str(), r.qos);
        }
    }
    // Publishes retained whatever the channel's row says, so a follower that subscribes later
    // still gets the greeting and the status. A channel without a row sends nothing, and a publish
    // that fails takes its count back.
    auto publish = [&](Channel c, std::string_view text) {
        const TopicRow* r = TopicRowOf(c);
        if (!r) return;
        {
            std::lock_guard lock(e.mutex_);
            e.pending_++;
        }
        if (mosquitto_publish(mosq, nullptr, e.topics_[static_cast<int>(c)].c_str(), static_cast<int>(text.size()),
                              text.data(), r->qos, true) != MOSQ_ERR_SUCCESS) {
            std::lock_guard lock(e.mutex_);
            e.pending_--;
        }
    };
    // Replaces the retained "offline" that the will or an earlier Goodbye may have left on this
    // topic.
    if (e.options_.role == Role::Publish) publish(Channel::Status, kOnline);
    if (!greeting.empty()) publish(greetingChannel, greeting);
}

void MqttEndpoint::OnDisconnect(mosquitto*, void* self, int) {
    auto& e = *static_cast<MqttEndpoint*>(self);
    std::lock_guard lock(e.mutex_);
    e.connected_ = false;
    e.health_.connected = false;
}

void MqttEndpoint::OnMessage(mosquitto*, void* self, const mosquitto_message* m) {
    auto& e = *static_cast<MqttEndpoint*>(self);
    // Read once, before the splitting, so that the lines of one message share one receive time.
    const double now = SteadySeconds();
    // Stays Other when the topic matches no row.
    Channel channel = Channel::Other;
    const std::string_view topic = m->topic ? m->topic : "";
    for (const TopicRow& r : kTopicRows) {
        if (topic == e.topics_[static_cast<int>(r.channel)]) channel = r.channel;
    }
    // A message is whole: its last line needs no newline, and a payload of several
    // lines (mosquitto_pub -f FILE) gives each of them.
    std::uint64_t lines = 0;
    // New for each message, so an over-long or unfinished line cannot run on into the next one.
    LineSplitter splitter(e.options_.maxLineBytes);
    // Counts the line even when the inbox drops it; that loss shows up in ReadHealth's
    // droppedLines. With waiting bounds Push blocks here, and the network loop with it, until the
    // consumer drains.
    auto push = [&](std::string&& line) {
        ++lines;
        e.inbox_.Push(channel, 0, std::move(line), now);
    };
    // mutex_ must not be held around this call, since the second callback takes it. The payload
    // "a\nb" gives "a" here and "b" from Finish: two lines, three bytes received.
    splitter.Feed(std::string_view(static_cast<const char*>(m->payload), static_cast<std::size_t>(m->payloadlen)), push,
                  [&](std::string_view why) {
                      std::lock_guard lock(e.mutex_);
                      e.health_.invalidLines++;
                      e.health_.lastInvalid = std::string(topic) + ": " + std::string(why);
                  });
    splitter.Finish(push);
    std::lock_guard lock(e.mutex_);
    e.health_.bytesReceived += static_cast<std::uint64_t>(m->payloadlen);
    e.health_.linesReceived += lines;
}

// The library calls this for QoS 0 once the message is written, and for QoS 1 once the broker has
// acknowledged it. The test keeps pending_ from passing below zero after OnConnect has reset it.
void MqttEndpoint::OnPublish(mosquitto*, void* self, int) {
    auto& e = *static_cast<MqttEndpoint*>(self);
    std::lock_guard lock(e.mutex_);
    if (e.pending_ > 0) e.pending_--;
}

void MqttEndpoint::OnLog(mosquitto*, void* self, int level, const char* text) {
    // Only errors, and only to explain a failed handshake: the library's lines never
    // reach a log of ours, so nothing it says about a connection can show a credential.
    if (!(level & MOSQ_LOG_ERR) || !text) return;
    auto& e = *static_cast<MqttEndpoint*>(self);
    std::string_view t = text;
    // OpenSSL's text "error:0A000086:SSL routines::certificate verify failed" becomes "certificate
    // verify failed"; a text without "::" is kept whole.
    if (const std::size_t at = t.rfind("::"); at != std::string_view::npos)
        t.remove_prefix(at + 2);  // OpenSSL's reason
    std::lock_guard lock(e.mutex_);
    // A later error in the same attempt replaces an earlier one; Run reads the last.
    e.tlsDetail_ = std::string(t);
}

//-----------------------------------------------------------------------------
// [SECTION] Sending and health
//-----------------------------------------------------------------------------

bool MqttEndpoint::Send(Channel channel, std::string_view line, PeerId) {
    const TopicRow* r = TopicRowOf(channel);
    {
        std::lock_guard lock(mutex_);
        // Nothing is queued while the connection is down, and a slow broker cannot make the
        // backlog grow without end: with maxPending at 100, the line that finds 100 pending is
        // refused and counted.
        if (!r || !connected_ || pending_ >= options_.mqtt.maxPending) {
            health_.sendDropped++;
            return false;
        }
        // Raised before the publish, because OnPublish may run on the loop's thread before
        // mosquitto_publish has returned here. The lock is released in between, so that callbacks
        // can take it.
        pending_++;
    }
    const int rc = mosquitto_publish(mosq_, nullptr, topics_[static_cast<int>(channel)].c_str(),
                                     static_cast<int>(line.size()), line.data(), r->qos, r->retained);
    std::lock_guard lock(mutex_);
    if (rc != MOSQ_ERR_SUCCESS) {
        // OnConnect may have set the count to zero since it was raised above, hence the test.
        if (pending_ > 0) pending_--;
        health_.sendDropped++;
        return false;
    }
    // Says that the library took the line, not that the broker has it.
    health_.linesSent++;
    return true;
}

// Sends nothing now: OnConnect publishes the greeting at the next connection and at each one after
// it, until it is replaced. An empty line means no greeting.
void MqttEndpoint::SetGreeting(Channel channel, std::string line) {
    std::lock_guard lock(mutex_);
    greetingChannel_ = channel;
    greeting_ = std::move(line);
}

Health MqttEndpoint::ReadHealth() const {
    // Asked before mutex_ is taken, so the inbox's lock and this one are not held together.
    const std::uint64_t dropped = inbox_.Dropped();
    std::lock_guard lock(mutex_);
    Health h = health_;
    // Filled into the copy, since the inbox keeps this count and health_ does not.
    h.droppedLines = dropped;
    return h;
}

}  // namespace net

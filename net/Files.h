// Files and standard input/output as transports: a reader that hands a file's (or
// standard input's) lines to the mailbox from a thread of its own, and a writer that
// writes lines to a file or standard output from a thread of its own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "io/File.h"
#include "net/Endpoint.h"
#include "net/Socket.h"

namespace net {

// A file written whole or not at all: the bytes go to a private temporary beside the
// target, every write checked; Commit flushes it to the disk and renames it over the
// target; anything else (Abort, the destructor) removes the temporary and leaves the
// target as it was. The one file writer of the transports.
class AtomicFile {
public:
    static std::unique_ptr<AtomicFile> Create(const std::string& target, std::string* error);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Write(std::string_view data, std::string* error);
    bool Commit(std::string* error);
    void Abort();

private:
    AtomicFile() = default;
    io::FileWriter file_;
};

class FileReader final : public Endpoint {
public:
    // path empty: standard input. Null with *error set when the file cannot be opened.
    static std::unique_ptr<FileReader> Start(const std::string& path, const Options& options, std::string* error);
    ~FileReader() override;

    Mailbox& Inbox() override { return inbox_; }
    bool Send(Channel channel, std::string_view line, PeerId to = kEveryPeer) override;  // false: a reader
    void SetGreeting(Channel, std::string) override {}
    Health ReadHealth() const override;
    std::string Describe() const override;
    std::string Close() override;

private:
    FileReader(const std::string& path, const Options& options, int fd);
    void Run();

    std::string path_;
    Options options_;
    Mailbox inbox_;
    int fd_;
    WakeFd wake_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    Health health_;
};

class FileWriter final : public Endpoint {
public:
    // path empty: standard output. A file appears, whole, at Close; standard output is
    // written as lines come, and what a stalled reader leaves beyond the buffer is dropped.
    static std::unique_ptr<FileWriter> Start(const std::string& path, const Options& options, std::string* error);
    ~FileWriter() override;  // without Close: the file is not written (its temporary removed)

    Mailbox& Inbox() override { return inbox_; }
    bool Send(Channel channel, std::string_view line, PeerId to = kEveryPeer) override;
    void SetGreeting(Channel channel, std::string line) override;  // written first
    Health ReadHealth() const override;
    std::string Describe() const override;
    std::string Close() override;

private:
    FileWriter(const std::string& path, const Options& options, std::unique_ptr<AtomicFile> file);
    void Run();
    void Stop();

    std::string path_;
    Options options_;
    Mailbox inbox_;
    std::unique_ptr<AtomicFile> file_;  // null: standard output
    std::thread thread_;
    bool closed_ = false;

    mutable std::mutex mutex_;  // everything below
    std::condition_variable cv_;
    std::string queue_;  // lines waiting for the thread
    bool stop_ = false;
    Health health_;
    std::string error_;  // the first write error
};

}  // namespace net

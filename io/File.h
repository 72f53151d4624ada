// Files written whole or not at all, and inputs read with care. Plain C++ on POSIX, below
// every layer that writes.
//
//   FileWriter      a file streamed into a private temporary beside its place and renamed
//                   over it when whole; gone without a trace when it is not
//   WriteFile       the same for bytes already in memory, in one call
//   CheckWritable   whether a file could be written there, without touching what is there
//   ReadInputFile   an input that must be a regular file, read up to a size cap
//   SameFile        whether two names are one file (an output must not overwrite an input)
//
// Every failure is a message that names the file and says why, as the C library says it
// ("cannot write 'a.png': No space left on device"). The temporary is the target's name
// with ".XXXXXXXX.part" after it, the X's random and the file created exclusively: two
// runs writing one target never share a temporary, and the last one to finish leaves its
// whole file there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace io {

// The C library's words for an errno ("Read-only file system").
std::string Reason(int error);
// "cannot write 'PATH': REASON"
std::string CannotWrite(const std::string& path, int error);

// Whether a commit waits for the bytes to reach the disk (fsync). A file the user keeps
// does; a writer of many small files that are worth nothing alone may choose not to.
enum class Sync { Yes, No };

class FileWriter {
public:
    FileWriter() = default;
    ~FileWriter();  // an uncommitted temporary is removed
    FileWriter(FileWriter&& other) noexcept;
    FileWriter& operator=(FileWriter&& other) noexcept;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Makes the private temporary beside `path` (beside the file a link names). Empty, or
    // why not; the target is never touched before Commit.
    std::string Open(const std::string& path, Sync sync = Sync::Yes);
    // Every byte, or why not. The first failure sticks: Commit reports it and removes the
    // temporary.
    std::string Write(std::string_view bytes);
    // Flushes, closes and renames the temporary over the target; empty, or why not (the
    // temporary is then gone and the target as it was).
    std::string Commit();
    // Closes and removes the temporary; the target stays as it was.
    void Abandon();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Target() const { return target_; }
    const std::string& Temporary() const { return temporary_; }

private:
    int fd_ = -1;
    Sync sync_ = Sync::Yes;
    std::string target_;  // as the caller named it, for messages
    std::string place_;   // where the file goes: the target, or the file its link names
    std::string temporary_;
    std::string error_;  // the first failure
};

// The bytes as the whole file at `path`: empty, or why not ("cannot write 'PATH': ...").
std::string WriteFile(const std::string& path, std::string_view bytes, Sync sync = Sync::Yes);

// Whether a file can be written at `path`: a private temporary is made beside it and
// removed again, so a file already there stays as it is. Empty, or why not.
std::string CheckWritable(const std::string& path);

// For a writer that writes through a library of its own (the video encoder): an empty
// private temporary beside `path` is made and named in `temporary`; the caller writes it,
// then gives it its place with CommitTemporary (or removes it). Empty, or why not.
std::string MakeTemporary(const std::string& path, std::string& temporary);
std::string CommitTemporary(const std::string& temporary, const std::string& path, Sync sync = Sync::Yes);

// What went wrong reading an input: the errno (0 when it is the file's kind or size) and
// the words for it, without the file's name, which the caller puts in front.
struct ReadFailure {
    int Error = 0;  // ENOENT: there is no such file
    std::string Reason;
    explicit operator bool() const { return !Reason.empty(); }
};

// An input that must be a regular file, read whole: a folder, a FIFO (which would hang),
// a device (/dev/zero never ends) or a socket is refused without reading it, and so is a
// file larger than `maxBytes`.
ReadFailure ReadInputFile(const std::string& path, std::size_t maxBytes, std::string& bytes);

// "16 MiB", "64 KiB", "100 bytes": a size cap as a message says it.
std::string SizeText(std::size_t bytes);

// True when both names exist and are one file (the same device and inode), through links.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace io

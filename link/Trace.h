// A link's input recorded as received, and read back. A recording is JSON Lines, one
// object for each line the link received, with its receive time in seconds:
//
//   {"rx":12.034512,"line":"{\"kind\":\"sample\",\"t\":3.2,\"seq\":7,...}"}   the line as it came
//   {"rx":12.051200,"hex":"7b226b696e64..."}                                  bytes that are not UTF-8
//   {"rx":12.100000,"length":10485760}                                        a line too long to keep
//
// so an invalid line replays as invalid, for the same reason. A trace file may also be a
// stream of messages as a source wrote it (what --publish writes): such a line is
// taken as received at its own t (or at the line before's, when it has none).
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>

namespace live {

std::string RecordLine(std::string_view line, double received);   // one line, no newline
std::string RecordOverLong(std::size_t length, double received);  // a line whose bytes were dropped

struct TraceLine {
    enum Form { Message, OverLong };
    Form What = Message;
    double Rx = 0;           // when it was received, seconds
    std::string Text;        // Message: the line as received
    std::size_t Length = 0;  // OverLong: how long it was
};

// One line of a trace file: a recording's line, or a message as a source wrote it.
TraceLine ReadTraceLine(std::string_view line, double previousRx);

// Lines from a file descriptor (a file, a pipe, standard input), one read at a time, so
// a line that never ends cannot take the memory: past kMaxLineBytes its bytes are
// dropped and only its length is told. A last line without its newline (a writer gone
// mid-line) is a line like any other.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    enum Result { Line, OverLong, End, Failed };
    // Line: `line` holds it (without the newline); OverLong: `length` is its length.
    // Failed: errno says why. `stop`, when set and true after a signal, ends the read.
    Result Next(std::string& line, std::size_t& length, const volatile std::sig_atomic_t* stop = nullptr);

private:
    int fd_;
    std::string buffer_;
    std::size_t at_ = 0;
    bool ended_ = false;
};

}  // namespace live

/*
 * Turns received lines into one-line JSON records and back, and cuts the bytes of a file
 * descriptor into lines of bounded size. RecordLine stores text as it is and falls back to hex
 * when the JSON library refuses the bytes; ReadTraceLine undoes both forms and passes a line it
 * does not recognise on as a message. LineReader keeps unread bytes between calls, so one reader
 * has to serve a descriptor throughout.
 */
#include "link/Trace.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>

#include "link/Model.h"

namespace live {

using ojson = nlohmann::ordered_json;

namespace {

constexpr std::size_t kReadBytes = 1 << 16;

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, because a negative char would give a negative index. Byte 0x7b gives "7", then
    // "b".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// On false, out may hold the bytes decoded before the bad digit, so use it only on true.
bool Unhex(std::string_view hex, std::string& out) {
    if (hex.size() % 2) return false;
    const auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

}  // namespace

std::string RecordLine(std::string_view line, double received) {
    ojson j;
    j["rx"] = received;
    j["line"] = std::string(line);
    try {
        return j.dump();  // strict: bytes that are not UTF-8 throw
    } catch (const ojson::type_error&) {
        // A fresh object, since j still holds the bytes that made dump throw.
        ojson h;
        h["rx"] = received;
        h["hex"] = Hex(line);
        return h.dump();
    }
}

std::string RecordOverLong(std::size_t length, double received) {
    ojson j;
    j["rx"] = received;
    j["length"] = length;
    return j.dump();
}

TraceLine ReadTraceLine(std::string_view line, double previousRx) {
    TraceLine out;
    out.Rx = previousRx;
    out.Text = std::string(line);
    if (line.size() > kMaxLineBytes) return out;  // the link refuses it as it is
    // With exceptions off, bad JSON gives a discarded value, which fails the object test below.
    ojson j = ojson::parse(line.begin(), line.end(), nullptr, false);
    if (!j.is_object()) return out;
    const auto rx = j.find("rx");
    if (rx != j.end() && rx->is_number() && std::isfinite(rx->get<double>())) {
        const auto text = j.find("line"), hex = j.find("hex"), length = j.find("length");
        if (text != j.end() && text->is_string()) {
            out.Rx = rx->get<double>();
            out.Text = text->get<std::string>();
            return out;
        }
        std::string bytes;
        if (hex != j.end() && hex->is_string() && Unhex(hex->get_ref<const std::string&>(), bytes)) {
            out.Rx = rx->get<double>();
            out.Text = std::move(bytes);
            return out;
        }
        // A negative or fractional length does not count as a record, and the line falls through
        // to the message case.
        if (length != j.end() && length->is_number_unsigned()) {
            out.What = TraceLine::OverLong;
            out.Rx = rx->get<double>();
            out.Length = length->get<std::size_t>();
            out.Text.clear();
            return out;
        }
    }
    // A message as a source wrote it: received at its own time.
    if (const auto t = j.find("t"); t != j.end() && t->is_number() && std::isfinite(t->get<double>()))
        out.Rx = t->get<double>();
    return out;
}

LineReader::Result LineReader::Next(std::string& line, std::size_t& length, const volatile std::sig_atomic_t* stop) {
    line.clear();
    length = 0;
    bool over = false;
    for (;;) {
        const std::size_t nl = buffer_.find('\n', at_);
        const std::size_t n = (nl == std::string::npos ? buffer_.size() : nl) - at_;
        // Once over the limit, the text is dropped but length goes on counting up to the newline.
        if (!over && line.size() + n > kMaxLineBytes) {
            over = true;
            line.clear();
            line.shrink_to_fit();
        }
        if (!over) line.append(buffer_, at_, n);
        length += n;
        if (nl != std::string::npos) {
            at_ = nl + 1;
            return over ? OverLong : Line;
        }
        // The rest of the buffer is now in line or counted, so the next read may start at the
        // front.
        buffer_.clear();
        at_ = 0;
        if (ended_) {
            if (length == 0) return End;
            return over ? OverLong : Line;
        }
        // Tested only before a read, so complete lines already buffered are still handed out.
        if (stop && *stop) return End;
        buffer_.resize(kReadBytes);
        const ssize_t got = ::read(fd_, buffer_.data(), kReadBytes);
        if (got < 0) {
            // The resize filled the buffer with zero bytes, which the next pass would take for
            // input.
            buffer_.clear();
            if (errno == EINTR) continue;  // a signal: `stop` says whether to go on
            return Failed;
        }
        buffer_.resize(static_cast<std::size_t>(got));
        if (got == 0) ended_ = true;
    }
}

}  // namespace live

// Bytes in, whole lines out: the one place a stream becomes lines. A line is the bytes
// before a '\n', without a '\r' just before it; blank lines are skipped. A line longer
// than the cap is dropped as soon as it passes the cap (nothing of it is kept) and
// counted, and the splitter resynchronises at the next newline. A peer gone mid-line
// (Cut) leaves no half line; a file's last line may end without a newline (Finish).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace net {

inline constexpr std::size_t kMaxLineBytes = 1024 * 1024;  // the default cap: 1 MiB a line

class LineSplitter {
public:
    explicit LineSplitter(std::size_t maxLine = kMaxLineBytes) : max_(maxLine) {}

    // Calls line(std::string&&) for each whole line in data, invalid(std::string_view
    // reason) for each line dropped.
    template <class OnLine, class OnInvalid>
    void Feed(std::string_view data, OnLine&& line, OnInvalid&& invalid);

    // The stream was cut: a partial line is dropped (reported when it had any byte).
    template <class OnInvalid>
    void Cut(OnInvalid&& invalid);

    // The stream ended cleanly (a file's end): a last line without newline is whole.
    template <class OnLine>
    void Finish(OnLine&& line);

    std::size_t MaxLine() const { return max_; }

private:
    std::size_t max_;
    std::string partial_;
    bool skipping_ = false;  // inside a line already dropped as too long
};

std::string TooLongReason(std::size_t maxLine);  // "a line longer than 1048576 bytes"
inline constexpr std::string_view kCutReason = "a line cut off: the peer went away before its newline";

//-----------------------------------------------------------------------------
// Definitions (templates: the callbacks inline into each transport's read loop)
//-----------------------------------------------------------------------------

template <class OnLine, class OnInvalid>
void LineSplitter::Feed(std::string_view data, OnLine&& line, OnInvalid&& invalid) {
    while (!data.empty()) {
        const std::size_t nl = data.find('\n');
        const std::string_view piece = data.substr(0, nl);
        if (!skipping_) {
            if (partial_.size() + piece.size() > max_) {  // every byte before the newline counts
                partial_.clear();
                partial_.shrink_to_fit();  // a 10 MB line leaves no 1 MiB buffer behind
                skipping_ = true;
                invalid(TooLongReason(max_));
            } else {
                partial_.append(piece);
            }
        }
        if (nl == std::string_view::npos) return;
        data.remove_prefix(nl + 1);
        if (skipping_) {
            skipping_ = false;
            continue;
        }
        if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
        if (!partial_.empty()) {
            std::string whole;
            whole.swap(partial_);
            line(std::move(whole));
        }
    }
}

template <class OnInvalid>
void LineSplitter::Cut(OnInvalid&& invalid) {
    if (!partial_.empty()) invalid(kCutReason);
    partial_.clear();
    skipping_ = false;
}

template <class OnLine>
void LineSplitter::Finish(OnLine&& line) {
    if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
    if (!partial_.empty() && !skipping_) {
        std::string whole;
        whole.swap(partial_);
        line(std::move(whole));
    }
    partial_.clear();
    skipping_ = false;
}

}  // namespace net

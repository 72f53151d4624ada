/*
 * Splits one script line into words and turns words into checked values, keeping nothing between
 * calls. The text functions report a fault as a message, with an empty string for success, while
 * the parsers return false and IntError words the refusal of a whole number. Tokenize itself looks
 * for neither control bytes nor broken UTF-8; CheckText does that on the raw line. The ContentEnd
 * that Tokenize sets serves as the commentAt of CommentWord and CommentHint, which find no comment
 * when it equals the line's length.
 */
#include "script/Words.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "script/Utf8.h"

namespace script {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string CheckText(std::string_view line) {
    for (char ch : line) {
        // Where char is signed, bytes of 0x80 and up are negative and would pass for control bytes
        // without this cast.
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", c);
            return std::string("the line holds the control byte ") + hex;
        }
    }
    if (!IsValidUtf8(line)) return "the line is not UTF-8 text";
    return {};
}

std::string Tokenize(std::string_view line, Tokens& out) {
    out = {};
    std::size_t i = 0;
    const std::size_t n = line.size();
    for (;;) {
        while (i < n && IsSpace(line[i])) ++i;
        // Tested only where a word begins, so a#b stays one word. ContentEnd is set on this path
        // alone; after a fault it is still 0.
        if (i == n || line[i] == '#') {
            out.ContentEnd = i;
            return {};
        }
        Word w;
        w.Begin = i;
        if (line[i] == '"') {
            w.Quoted = true;
            ++i;
            for (;;) {
                if (i == n) return "a string without its closing quote";
                const char c = line[i++];
                if (c == '"') break;
                if (c == '\\') {
                    if (i == n) return "a string without its closing quote";
                    const char e = line[i++];
                    if (e != '"' && e != '\\')
                        return std::string("unknown escape \\") + e + " in a string (only \\\" and \\\\)";
                    w.Text += e;
                } else {
                    w.Text += c;
                }
            }
            // Refuses "a"b, and also "a"#b, where the # does not begin a word.
            if (i < n && !IsSpace(line[i])) return "a space must follow a closing quote";
        } else {
            while (i < n && !IsSpace(line[i])) w.Text += line[i++];
        }
        out.Words.push_back(std::move(w));
    }
}

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

bool ParseInt(std::string_view s, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    if (s.empty()) return false;
    const std::size_t digits = s[0] == '-' ? 1 : 0;
    if (digits == s.size() || s.find_first_not_of("0123456789", digits) != std::string_view::npos) return false;
    // A number too big for 64 bits fails here through ec and leaves out untouched; one merely
    // outside lo to hi has already been written to out when false is returned.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= lo && out <= hi;
}

std::string IntError(std::string_view cmd, std::string_view what, std::int64_t lo, std::int64_t hi,
                     std::string_view got) {
    return std::string(cmd) + ": " + std::string(what) + " takes a whole number from " + std::to_string(lo) + " to " +
           std::to_string(hi) + ", not " + Quote(got);
}

bool ParseNumber(std::string_view s, double& out) {
    std::size_t i = 0;
    // Reports whether at least one digit was consumed, which is what refuses "1." and "1e".
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i > from;
    };
    if (i < s.size() && s[i] == '-') ++i;
    // A leading zero ends the integer part, so "01" stops at the 1 and fails the full-length test
    // below.
    if (i < s.size() && s[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digits()) return false;
    }
    if (i != s.size()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool EndsWith(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t k = 0; k < tail.size(); ++k) {
        char c = s[s.size() - tail.size() + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[k]) return false;
    }
    return true;
}

std::string_view CommentWord(std::string_view line, std::size_t commentAt) {
    std::size_t end = commentAt;
    while (end < line.size() && !IsSpace(line[end])) ++end;
    // Both uses of min keep substr from throwing when commentAt lies past the end; the result is
    // then empty.
    return line.substr(std::min(commentAt, line.size()), end - std::min(commentAt, line.size()));
}

std::string CommentHint(std::string_view line, std::size_t commentAt) {
    if (commentAt >= line.size()) return {};
    return "; # starts a comment, so " + Quote(CommentWord(line, commentAt)) + " was not read";
}

std::string WebColourAsBgr(std::string_view s) {
    if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string_view::npos)
        return {};
    // The pairs are taken last to first: #FF8000 gives 0x0080FF.
    return "0x" + std::string(s.substr(5, 2)) + std::string(s.substr(3, 2)) + std::string(s.substr(1, 2));
}

}  // namespace script

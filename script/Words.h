// A script line's words and the values written in them: what the runner and every
// command share, with no window in sight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace script {

struct Word {
    std::string Text;       // unquoted
    std::size_t Begin = 0;  // in the line, the opening quote included
    bool Quoted = false;
};

struct Tokens {
    std::vector<Word> Words;
    std::size_t ContentEnd = 0;  // where a comment starts, or the line's length
};

bool IsSpace(char c);  // a space or a tab

// Empty when the line is text: UTF-8 without control bytes (a tab is a space); else why not.
std::string CheckText(std::string_view line);

// Splits at spaces and tabs. A word that starts with a double quote runs to the
// closing one (\" and \\ inside); a word that starts with # begins a comment.
// Empty, or what is wrong with the line.
std::string Tokenize(std::string_view line, Tokens& out);

std::string Quote(std::string_view s);  // 'like this', for what was typed

// A whole number in [lo, hi]: an optional minus and decimal digits, nothing else.
bool ParseInt(std::string_view s, std::int64_t lo, std::int64_t hi, std::int64_t& out);

// A JSON number: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, finite.
bool ParseNumber(std::string_view s, double& out);

// "wait: MS takes a whole number from 0 to 86400000, not '-1'"
std::string IntError(std::string_view cmd, std::string_view what, std::int64_t lo, std::int64_t hi,
                     std::string_view got);

bool EndsWith(std::string_view s, std::string_view tail);  // tail in lower case; s in either

// The word a comment starts with ("#FF0000" in "color Shp_Color_Back #FF0000"); empty
// when the line has no comment.
std::string_view CommentWord(std::string_view line, std::size_t commentAt);

// What a comment held back from a line that came out short: the usual reason for a
// missing argument. Empty when the line has no comment.
std::string CommentHint(std::string_view line, std::size_t commentAt);

// A web colour #RRGGBB as the swatches take it, blue first: 0xBBGGRR; empty for anything else.
std::string WebColourAsBgr(std::string_view s);

}  // namespace script

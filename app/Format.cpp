/*
 * Turns numbers into label text and converts strings between UTF-8 and a record of one byte per
 * character. The number path rounds, picks a notation, then applies DecimalSeparator, the only
 * state kept here. ToTextRecord walks its input through DecodeAt; FromTextRecord widens the bytes
 * again but cannot recover characters that became kBlankPlace.
 */
#include "app/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

char DecimalSeparator = '.';

std::string FloatToStrF(double value, int precision, int digits) {
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);
    char buf[128];
    if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    // Round to the significant digits first (locale-free conversions both ways).
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
    double rounded = value;
    std::from_chars(buf, r.ptr, rounded);
    std::string text;
    // Counts integer digits after rounding, since rounding can add one: 999.96 at precision 3
    // becomes 1000, four digits, and is written 1.00e+03.
    if (rounded != 0 && std::floor(std::log10(std::fabs(rounded))) + 1 > precision) {
        r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::scientific, precision - 1);
    } else {
        r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, digits);
    }
    text.assign(buf, r.ptr);
    // A small negative such as -0.004 with two digits prints as -0.00, so the sign is dropped.
    // This must precede the separator swap, because the search expects a '.'.
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    std::replace(text.begin(), text.end(), '.', DecimalSeparator);
    return text;
}

namespace {

// The code point of the UTF-8 sequence at s[i] and its length; length 0 when none starts there.
std::pair<char32_t, std::size_t> DecodeAt(const std::string& s, std::size_t i) {
    const auto b = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    if (lead < 0x80) return {lead, 1};
    std::size_t n = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range (overlongs and surrogates excluded)
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        // After F4, a second byte above 8F would pass U+10FFFF.
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return {0, 0};
    }
    // Checked before any continuation byte is read, so a sequence cut off by the string's end is
    // rejected.
    if (i + n > s.size()) return {0, 0};
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char c = b(i + k);
        if (k == 1 ? (c < lo || c > hi) : (c & 0xC0) != 0x80) return {0, 0};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, n};
}

}  // namespace

std::string ToTextRecord(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto [cp, n] = DecodeAt(utf8, i);
        if (n == 0) {
            out += static_cast<char>(kBlankPlace);
            // Skips one byte only, so decoding resumes at the next byte and a valid character
            // there is kept.
            ++i;
            continue;
        }
        out += static_cast<char>(cp < 0x100 ? static_cast<unsigned char>(cp) : kBlankPlace);
        i += n;
    }
    return out;
}

std::string FromTextRecord(const std::string& latin1) {
    std::string out;
    out.reserve(latin1.size() * 2);
    for (const char c : latin1) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            // Codes 80 to FF fit in two bytes: E9 gives C3 A9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

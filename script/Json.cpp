/*
 * Builds, writes and searches a JSON value kept in a variant. Add grows objects, WriteTo walks the
 * tree recursively for both Write and WriteScalar, and FindJsonPath walks it part by part for a
 * script. Strings pass through JsonQuote, which shares its UTF-8 check with IsValidUtf8. Member
 * and FindJsonPath return pointers into the tree, so these hold only while the tree is alive and
 * unchanged.
 */
#include "script/Json.h"

#include <charconv>
#include <cmath>

double Json::AsNumber() const {
    if (const auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
    return static_cast<double>(std::get<float>(v_));
}

// A value that is not yet an object is replaced by an empty one, which is how a default Json turns
// into an object; a number or an array held before is lost. The returned reference is good until
// the next Add, which may reallocate the vector.
Json& Json::Add(std::string key, Json value) {
    if (!IsObject()) v_ = Object{};
    auto& o = std::get<Object>(v_);
    o.emplace_back(std::move(key), std::move(value));
    return o.back().second;
}

// A linear search, so of two equal keys the one added first is found.
const Json* Json::Member(std::string_view key) const {
    const auto* o = std::get_if<Object>(&v_);
    if (!o) return nullptr;
    for (const auto& [k, v] : *o) {
        if (k == key) return &v;
    }
    return nullptr;
}

namespace {

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when there is none
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate, > U+10FFFF).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // 0xC0 and 0xC1 are left out, as they could only start overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // The second byte settles the special cases: E0 below A0 would be overlong, ED above 9F a
        // surrogate (ED A0 80 is U+D800), F0 below 90 overlong, and F4 above 8F beyond U+10FFFF.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past the end of a cut sequence.
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    }
    return n;
}

// Two spaces a level. n must not be negative, since the cast would make it enormous; WriteTo calls
// this only when it is not writing on one line.
void Indent(std::string& out, int n) { out.append(static_cast<std::size_t>(n) * 2, ' '); }

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8Length(text, i);
        if (!n) return false;
        i += n;
    }
    return true;
}

std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n' || c == '\r' || c == '\t') {
            out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
            ++i;
        } else if (const std::size_t n = Utf8Length(text, i)) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // Advances by one byte only, so a valid character right after a bad byte survives. A
            // text ending in the cut sequence E2 82 gives two replacement characters.
            out += "\\ufffd";
            ++i;
        }
    }
    out += '"';
    return out;
}

// The -1 is handed down to every nested value, which keeps the whole tree on one line.
std::string Json::WriteScalar() const {
    std::string out;
    WriteTo(out, -1);
    return out;
}

std::string Json::Write() const {
    std::string out;
    WriteTo(out, 0);
    out += '\n';
    return out;
}

// indent < 0: everything on one line.
void Json::WriteTo(std::string& out, int indent) const {
    char buf[64];
    if (IsNull()) {
        out += "null";
    } else if (const auto* b = std::get_if<bool>(&v_)) {
        out += *b ? "true" : "false";
    } else if (const auto* i = std::get_if<std::int64_t>(&v_)) {
        out.append(buf, std::to_chars(buf, buf + sizeof buf, *i).ptr);
    } else if (const auto* f = std::get_if<float>(&v_)) {
        if (std::isfinite(*f)) {
            // The text does not tell a float from an integer: 2.0f is written as 2.
            out.append(buf, std::to_chars(buf, buf + sizeof buf, *f).ptr);
        } else {
            out += "null";  // JSON has no infinities
        }
    } else if (const auto* s = std::get_if<std::string>(&v_)) {
        out += JsonQuote(*s);
    } else if (const auto* a = std::get_if<Array>(&v_)) {
        // Arrays of plain values stay on one line: a pod's 25 slots read as one row.
        bool flat = indent < 0;
        if (!flat) {
            flat = true;
            // One nested array or object is enough to put every element on its own line. An empty
            // array stays flat and is written as [].
            for (const Json& e : *a) flat = flat && !e.IsArray() && !e.IsObject();
        }
        out += '[';
        for (std::size_t k = 0; k < a->size(); ++k) {
            if (k) out += flat ? ", " : ",";
            if (!flat) {
                out += '\n';
                Indent(out, indent + 1);
            }
            (*a)[k].WriteTo(out, flat ? -1 : indent + 1);
        }
        if (!flat && !a->empty()) {
            out += '\n';
            Indent(out, indent);
        }
        out += ']';
    } else {
        const auto& o = std::get<Object>(v_);
        out += '{';
        for (std::size_t k = 0; k < o.size(); ++k) {
            if (k) out += indent < 0 ? ", " : ",";
            if (indent >= 0) {
                out += '\n';
                Indent(out, indent + 1);
            }
            out += JsonQuote(o[k].first);
            out += ": ";
            o[k].second.WriteTo(out, indent < 0 ? -1 : indent + 1);
        }
        if (indent >= 0 && !o.empty()) {
            out += '\n';
            Indent(out, indent);
        }
        out += '}';
    }
}

// On success the error text is left untouched, so callers must test the pointer and not the
// string.
const Json* FindJsonPath(const Json& root, std::string_view path, std::string& error) {
    const Json* at = &root;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t dot = path.find('.', begin);
        const std::string_view part = path.substr(begin, dot == std::string_view::npos ? path.npos : dot - begin);
        // The path up to the part being looked up, for the messages. In "state.FoupSlots.3" the
        // last part begins at 16, so this is the first 15 characters, "state.FoupSlots"; for the
        // first part it is empty.
        const std::string_view where = path.substr(0, begin ? begin - 1 : 0);
        const std::string owner = where.empty() ? std::string("the dump") : "'" + std::string(where) + "'";
        // Catches an empty path, a dot at either end and two dots in a row.
        if (part.empty()) {
            error = "empty part in the path '" + std::string(path) + "'";
            return nullptr;
        }
        if (at->IsObject()) {
            at = at->Member(part);
            if (!at) {
                error = owner + " has no '" + std::string(part) + "'";
                return nullptr;
            }
        } else if (at->IsArray()) {
            std::size_t index = 0;
            const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
            const bool digits = part.find_first_not_of("0123456789") == std::string_view::npos;
            // The part must be digits to its end, so "-1" and "2x" fail, as does a number too
            // large for std::size_t. Leading zeros pass: "007" is 7.
            if (!digits || ec != std::errc() || end != part.data() + part.size()) {
                error = owner + " is an array; '" + std::string(part) + "' is no index";
                return nullptr;
            }
            if (index >= at->AsArray().size()) {
                error = owner + " has " + std::to_string(at->AsArray().size()) + " elements; there is no " +
                        std::string(part);
                return nullptr;
            }
            at = &at->AsArray()[index];
        } else {
            error = owner + " is a single value; it has no '" + std::string(part) + "'";
            return nullptr;
        }
        if (dot == std::string_view::npos) return at;
        begin = dot + 1;
    }
}

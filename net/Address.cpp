// Transport names: parsed into a record, or a message naming what is wrong and what to
// write instead.
#include "net/Address.h"

#include <cctype>
#include <charconv>

namespace net {

namespace {

// Turns a transport's written name into an Address or a ListenAddress, and turns these records
// back into text. ParseAddress settles names without a scheme first, then cuts the rest into
// authority and path for SplitHostPort and CheckLevel. Both helpers return an empty string for
// success or a reason, which the parser puts behind the shown name and stores in error.
// ParseListen shares SplitHostPort, so a listener's host and port obey the same rules. After an
// error the record may be partly filled, so test ok() before using it.
constexpr std::string_view kForms =
    "write FILE.jsonl, -, tcp://HOST:PORT, mqtt://HOST:PORT/PREFIX/TOOL or mqtts://HOST:PORT/PREFIX/TOOL";

struct Scheme1 {
    std::string_view name;
    Scheme scheme;
    std::uint16_t defaultPort;  // 0: the port must be written
};
constexpr Scheme1 kSchemes[] = {
    {"tcp", Scheme::Tcp, 0},
    {"mqtt", Scheme::Mqtt, 1883},
    {"mqtts", Scheme::Mqtts, 8883},
};

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// std::isalnum is undefined for negative values, which a signed char holds for non-ASCII bytes,
// hence the cast.
bool HostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'; }

// HOST[:PORT] -> host, port; the port written or defaultPort (0: required). Empty when
// fine, else what is wrong (the caller puts the whole name in front). example is the
// name as it should be written, for the messages.
std::string SplitHostPort(std::string_view hp, std::uint16_t defaultPort, std::string_view example, std::string& host,
                          std::uint16_t& port) {
    std::string_view portText;
    bool hasPort = false;
    // In the bracket form colons belong to the host, so a port is looked for only after ']':
    // "[::1]:5000" gives host "::1" and rest ":5000".
    if (!hp.empty() && hp.front() == '[') {
        const std::size_t close = hp.find(']');
        if (close == std::string_view::npos) return "the IPv6 address has no closing ']'";
        host = std::string(hp.substr(1, close - 1));
        for (char c : host) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.' && c != '%')
                return "the IPv6 address " + Quote(host) + " is not one, write it as [::1]";
        }
        if (host.empty()) return "the IPv6 address between '[' and ']' is empty";
        std::string_view rest = hp.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return "after ']' comes ':PORT'";
            hasPort = true;
            portText = rest.substr(1);
        }
    } else {
        // Cutting at the last colon means that a colon left in h can only come from an unbracketed
        // IPv6 address: "::1" leaves ":" and is refused below. Without a colon, npos makes substr
        // take the whole text.
        const std::size_t colon = hp.rfind(':');
        std::string_view h = hp.substr(0, colon);
        if (colon != std::string_view::npos) {
            hasPort = true;
            portText = hp.substr(colon + 1);
        }
        if (h.find(':') != std::string_view::npos) return "an IPv6 address goes in brackets, as [::1]:5000";
        host = std::string(h);
        if (host.empty()) return "the host is missing, as in " + std::string(example);
        for (char c : host) {
            if (!HostChar(c)) return "the host " + Quote(host) + " is not a host name or address";
        }
    }
    // hasPort tells "h", which may take the default, from "h:", which goes on and is refused for
    // its empty port.
    if (!hasPort) {
        if (defaultPort == 0) return "give the port, as in " + std::string(example);
        port = defaultPort;
        return {};
    }
    unsigned value = 0;
    // from_chars accepts no sign or leading space for an unsigned value, and the test of end
    // refuses trailing text such as "80x". Digits too many for unsigned still leave end at the end
    // of the text, so they fall through to the range message, as 70000 does.
    const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
    if (portText.empty() || ec == std::errc::invalid_argument || end != portText.data() + portText.size())
        return "the port must be a number from 1 to 65535";
    if (ec == std::errc::result_out_of_range || value < 1 || value > 65535) return "the port must be 1 to 65535";
    port = static_cast<std::uint16_t>(value);
    return {};
}

// A topic level of ours: not empty, no wildcard, nothing that looks like an option.
std::string CheckLevel(std::string_view level) {
    if (level.empty()) return "a topic level is empty (two '/' in a row, or one at the end)";
    for (char c : level) {
        if (c == '+' || c == '#') return "the topic level " + Quote(level) + " holds a wildcard ('+' or '#')";
        if (c == '?') return "options are not part of the address: give them beside it";
        // Without the cast, UTF-8 bytes above 0x7F could be negative and count as control
        // characters; with it, non-ASCII levels pass.
        if (static_cast<unsigned char>(c) < 0x20 || c == ' ')
            return "the topic level " + Quote(level) + " holds a space or a control character";
    }
    return {};
}

// Shown in front of a message: the name as written, but a password masked.
std::string Shown(std::string_view text, std::size_t schemeEnd) {
    const std::size_t at = text.find('@', schemeEnd);
    const std::size_t slash = text.find('/', schemeEnd);
    if (at == std::string_view::npos || (slash != std::string_view::npos && slash < at)) return std::string(text);
    const std::size_t colon = text.find(':', schemeEnd);
    if (colon == std::string_view::npos || colon > at) return std::string(text);
    return std::string(text.substr(0, colon + 1)) + "***" + std::string(text.substr(at));
}

}  // namespace

AddressResult ParseAddress(std::string_view text) {
    AddressResult r;
    Address& a = r.address;
    if (text.empty()) {
        r.error = "the transport's name is empty: " + std::string(kForms);
        return r;
    }
    // Tested before the file case, which would otherwise take "-" as a path.
    if (text == "-") {
        a.scheme = Scheme::Stdio;
        return r;
    }
    // A scheme is letters, digits, '+', '-', '.' after a first letter, then "://".
    std::size_t n = 0;
    while (n < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[n])) || text[n] == '+' || text[n] == '-' || text[n] == '.'))
        ++n;
    // Whatever lacks a scheme's shape becomes a path without further checks, so "localhost:5000"
    // is a file name here. When n reaches the end, substr returns an empty view and does not
    // throw.
    if (n == 0 || !std::isalpha(static_cast<unsigned char>(text[0])) || text.substr(n, 3) != "://") {
        a.scheme = Scheme::File;
        a.path = std::string(text);
        return r;
    }
    const std::string_view schemeName = text.substr(0, n);
    const Scheme1* scheme = nullptr;
    for (const Scheme1& s : kSchemes) {
        if (s.name == schemeName) scheme = &s;
    }
    // Built before the scheme is checked, so the unknown-transport message uses the masked form
    // too.
    const std::string shown = Shown(text, n + 3);
    if (!scheme) {
        r.error = shown + ": unknown kind of transport " + Quote(schemeName) + "; " + std::string(kForms);
        return r;
    }
    a.scheme = scheme->scheme;
    std::string_view rest = text.substr(n + 3);
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);

    const bool mqtt = a.scheme != Scheme::Tcp;
    const std::string example =
        mqtt ? std::string(schemeName) + "://localhost:" + std::to_string(scheme->defaultPort) + "/fab/tool1"
             : "tcp://localhost:5000";
    // The user has to come off before SplitHostPort runs, since '@' is not a host character.
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view user = authority.substr(0, at);
        if (!mqtt) {
            r.error = shown + ": a TCP link has no user; " + "write " + example;
            return r;
        }
        // The colon alone is enough: "bob:@h" is refused too, and ":pw@h" gets this message and
        // not the one about an empty user.
        if (user.find(':') != std::string_view::npos) {
            r.error = shown +
                      ": a password does not belong in the address, where every user of the machine can read it; "
                      "put it in a password file or in the environment variable KELVORIN_MQTT_PASSWORD";
            return r;
        }
        if (user.empty()) {
            r.error = shown + ": the user before '@' is empty";
            return r;
        }
        a.user = std::string(user);
        authority.remove_prefix(at + 1);
    }
    if (std::string why = SplitHostPort(authority, scheme->defaultPort, example, a.host, a.port); !why.empty()) {
        r.error = shown + ": " + why;
        return r;
    }
    if (!mqtt) {
        if (slash != std::string_view::npos) r.error = shown + ": a TCP address ends at its port; write " + example;
        return r;
    }
    // The last '/' parts the tool from the prefix: "fab/bay3/tool1" gives "fab/bay3" and "tool1".
    // A lone "tool1" has no prefix and is refused.
    const std::size_t last = path.rfind('/');
    if (path.empty() || last == std::string_view::npos) {
        r.error = shown + ": give a topic prefix and the tool after the port, as in " + example;
        return r;
    }
    a.prefix = std::string(path.substr(0, last));
    a.tool = std::string(path.substr(last + 1));
    // Checks each level of prefix and tool, so neither is empty on success. At the last level to
    // is npos and substr clips the huge count. After a trailing '/', from equals the size, which
    // substr allows, and the empty level is refused.
    for (std::size_t from = 0;;) {
        const std::size_t to = path.find('/', from);
        if (std::string why = CheckLevel(path.substr(from, to - from)); !why.empty()) {
            r.error = shown + ": " + why;
            return r;
        }
        if (to == std::string_view::npos) break;
        from = to + 1;
    }
    return r;
}

ListenResult ParseListen(std::string_view text) {
    ListenResult r;
    const std::string example = "5000 (this machine only) or 127.0.0.1:5000";
    if (text.empty()) {
        r.error = "the listening port is missing: write [HOST:]PORT, as " + example;
        return r;
    }
    // Caught early because SplitHostPort would take the scheme's colon for part of an IPv6 address
    // and ask for brackets.
    if (text.find("://") != std::string_view::npos) {
        r.error = std::string(text) + ": a listener takes [HOST:]PORT, as " + example;
        return r;
    }
    std::string_view hp = text;
    // A leading '[' is kept out of the bare case so that a broken bracket form gets the bracket
    // messages. front() is valid because empty text has already returned.
    const bool bare = hp.find(':') == std::string_view::npos && hp.front() != '[';
    ListenAddress& a = r.address;
    std::string why;
    if (bare) {
        // A port alone: loopback.
        std::string ignored;
        why = SplitHostPort("127.0.0.1:" + std::string(hp), 0, example, ignored, a.port);
    } else {
        if (hp.front() == ':') {
            r.error = std::string(text) + ": the host before ':' is empty; write " + example;
            return r;
        }
        why = SplitHostPort(hp, 0, "127.0.0.1:5000", a.host, a.port);
        a.hostNamed = true;
    }
    if (!why.empty()) r.error = std::string(text) + ": " + why;
    return r;
}

std::string FormatListen(const ListenAddress& a) {
    // In a parsed host only an IPv6 address has a colon, and parsing removed its brackets, so they
    // go back here: "::1" with 5000 gives "[::1]:5000".
    const bool v6 = a.host.find(':') != std::string::npos;
    return (v6 ? "[" + a.host + "]" : a.host) + ":" + std::to_string(a.port);
}

std::string FormatAddress(const Address& a) {
    switch (a.scheme) {
        case Scheme::File:
            return a.path;
        case Scheme::Stdio:
            return "-";
        default:
            break;
    }
    std::string s = a.scheme == Scheme::Tcp ? "tcp://" : a.scheme == Scheme::Mqtt ? "mqtt://" : "mqtts://";
    if (!a.user.empty()) s += a.user + "@";
    s += FormatListen(ListenAddress{a.host, a.port, true});
    if (a.scheme != Scheme::Tcp) s += "/" + a.prefix + "/" + a.tool;
    return s;
}

}  // namespace net

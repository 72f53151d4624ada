// The defaults, and the tool file over them.
#include "vtool/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "vtool/Commands.h"

namespace vtool {

namespace {

using json = nlohmann::json;

// Reads a JSON tool file into Settings, checking each value, and writes Settings back in the same
// form. ReadToolFile loads the text and ParseToolFile parses it, then runs Read on a copy of the
// caller's settings. The checking helpers throw Bad at the first wrong field, which ParseToolFile
// turns into the returned message, so the caller's settings change only when the whole file is
// good. Speeds and accelerations are in scene units in the file and track-bar units in Settings;
// ToBar converts on the way in and ToolFileJson divides on the way out.
constexpr const char* kRobotKeys[2] = {"ATM", "VAC"};

// The tool file's durations, and how far each may go.
struct Duration {
    // The key names both the JSON member and the path in error messages; the member pointer lets
    // one loop in Read fill all these fields.
    const char* key;
    std::int64_t Settings::*field;
    std::int64_t min, max;
};
// Both bounds are inclusive. The sampling interval must be at least 1 ms, while the travel times
// may be 0 and go up to ten minutes.
constexpr Duration kDurations[] = {
    {"sample_ms", &Settings::SampleMs, 1, 1000},  {"valve_ms", &Settings::ValveMs, 0, 600'000},
    {"pins_ms", &Settings::PinsMs, 0, 600'000},   {"dock_ms", &Settings::DockMs, 0, 600'000},
    {"align_ms", &Settings::AlignMs, 0, 600'000},
};

// Track-bar positions per scene unit of axis a (motion::Axis order: R1, T, Z, X).
double PerUnit(int a) { return kAxisRanges[a].perUnit; }
// A speed or acceleration in scene units as track-bar units, to a millionth of one, so
// that a tool file written from settings reads back as the same settings.
double ToBar(double value, int a) { return std::round(value * PerUnit(a) * 1e6) / 1e6; }

// Thrown by the checks below and caught in ParseToolFile. `path` is the dotted key, such as
// "axes.ATM.R1.speed", and is empty when the file's top level itself is wrong.
struct Bad {
    std::string path, why;
};

std::int64_t WholeNumber(const json& v, const std::string& path, std::int64_t lo, std::int64_t hi) {
    // The type is tested first, so a string or 5.0 is refused before any conversion. Large
    // unsigned values are compared as unsigned, since converting one beyond the signed range would
    // turn it negative; `hi` must therefore not be negative itself.
    if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) ||
        v.get<std::int64_t>() < lo || v.get<std::int64_t>() > hi)
        throw Bad{path,
                  "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " + v.dump()};
    return v.get<std::int64_t>();
}

double Positive(const json& v, const std::string& path) {
    // A list or object is named by its type in the message instead of being dumped with all its
    // contents.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() <= 0 || v.get<double>() > 1e9)
        throw Bad{path, "a number above 0, not " + (v.is_structured() ? std::string("an ") + v.type_name() : v.dump())};
    return v.get<double>();
}

// A speed or an acceleration: above 0, and not so small that no track-bar unit is left of it.
double Limit(const json& v, const std::string& path, int a) {
    // The check on the rounded value is separate because a positive input can still vanish: at 10
    // bar units per scene unit, 1e-9 becomes 1e-8 and rounds to 0.
    const double bar = ToBar(Positive(v, path), a);
    if (bar <= 0) throw Bad{path, "a number above 0, not " + v.dump() + " (too small to move the axis)"};
    return bar;
}

// Refuses unknown keys, so a misspelt setting is reported instead of being silently ignored. It
// checks names only; the values are left to the caller.
void Only(const json& object, const std::string& path, std::initializer_list<const char*> keys) {
    if (!object.is_object()) throw Bad{path, "an object, not " + std::string(object.type_name())};
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        std::string list;
        // The loop runs through all the keys even after a match, because the message needs the
        // complete list.
        for (const char* k : keys) {
            known |= key == k;
            list += list.empty() ? k : std::string(", ") + k;
        }
        if (!known) throw Bad{path.empty() ? key : path + "." + key, "no such setting (here: " + list + ")"};
    }
}

// Fields are written as they are checked, so a throw part-way leaves `s` half changed; callers
// must pass a copy they can discard. Keys absent from the file keep the value `s` came with.
void Read(const json& file, Settings& s) {
    Only(file, "", {"sample_ms", "queue", "valve_ms", "pins_ms", "dock_ms", "align_ms", "carriers", "axes"});
    for (const Duration& d : kDurations)
        if (file.contains(d.key)) s.*d.field = WholeNumber(file.at(d.key), d.key, d.min, d.max);
    if (file.contains("queue")) s.QueueDepth = static_cast<int>(WholeNumber(file.at("queue"), "queue", 0, 1000));
    if (file.contains("carriers")) {
        const json& c = file.at("carriers");
        if (!c.is_array()) throw Bad{"carriers", "a list of load ports, such as [\"LP1\", \"LP2\"]"};
        // A given list replaces the earlier choice instead of adding to it: [] leaves both ports
        // empty, and naming a port twice is the same as once.
        s.Carriers = {false, false};
        for (const json& port : c) {
            if (port == "LP1")
                s.Carriers[0] = true;
            else if (port == "LP2")
                s.Carriers[1] = true;
            else
                throw Bad{"carriers", "LP1 or LP2, not " + port.dump()};
        }
    }
    if (file.contains("axes")) {
        const json& axes = file.at("axes");
        Only(axes, "axes", {"ATM", "VAC"});
        for (int robot = 0; robot < 2; ++robot) {
            if (!axes.contains(kRobotKeys[robot])) continue;
            const std::string at = std::string("axes.") + kRobotKeys[robot];
            const json& r = axes.at(kRobotKeys[robot]);
            Only(r, at, {"R1", "T", "Z", "X"});
            // The index `a` selects the key, the unit scale and the slot in s.Axes alike, so
            // kAxisRanges must stay in motion::Axis order. Speed and acceleration are independent,
            // and either may be given alone.
            for (int a = 0; a < 4; ++a) {
                const std::string key(kAxisRanges[a].axis);
                if (!r.contains(key)) continue;
                const json& limits = r.at(key);
                Only(limits, at + "." + key, {"speed", "accel"});
                if (limits.contains("speed"))
                    s.Axes[robot][a].Speed = Limit(limits.at("speed"), at + "." + key + ".speed", a);
                if (limits.contains("accel"))
                    s.Axes[robot][a].Accel = Limit(limits.at("accel"), at + "." + key + ".accel", a);
            }
        }
    }
}

}  // namespace

// Only the axis limits need filling in; the other fields already have their defaults from the
// member initialisers.
Settings DefaultSettings() {
    Settings s;
    for (int robot = 0; robot < 2; ++robot)
        for (int a = 0; a < 4; ++a)
            s.Axes[robot][a] = motion::TransferLimits(static_cast<motion::Robot>(robot), static_cast<motion::Axis>(a));
    return s;
}

std::string ParseToolFile(std::string_view text, const std::string& name, Settings& out) {
    json file;
    try {
        file = json::parse(text.begin(), text.end(), nullptr, true, true);  // comments allowed
    } catch (const json::parse_error& e) {
        // The byte the parser stopped at, as a line number.
        const std::size_t upTo = std::min<std::size_t>(e.byte, text.size());
        const long line =
            1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(upTo ? upTo - 1 : 0), '\n');
        std::string why = e.what();
        // Drops the library's bracketed exception tag from the front of its message.
        if (const std::size_t at = why.find("] "); at != std::string::npos) why = why.substr(at + 2);
        return name + ":" + std::to_string(line) + ": not JSON: " + why;
    }
    // Working on a copy of `out` gives the file's values their base and keeps `out` intact if Read
    // throws.
    Settings s = out;
    try {
        Read(file, s);
    } catch (const Bad& bad) {
        return name + ": " + (bad.path.empty() ? "" : bad.path + ": ") + bad.why;
    }
    out = s;
    return {};
}

std::string ReadToolFile(const std::string& path, Settings& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot read: " + std::strerror(errno);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return path + ": cannot read: " + std::strerror(errno);
    return ParseToolFile(text.str(), path, out);
}

nlohmann::ordered_json ToolFileJson(const Settings& s) {
    nlohmann::ordered_json j;
    j["sample_ms"] = s.SampleMs;
    j["queue"] = s.QueueDepth;
    j["valve_ms"] = s.ValveMs;
    j["pins_ms"] = s.PinsMs;
    j["dock_ms"] = s.DockMs;
    j["align_ms"] = s.AlignMs;
    // Created as an array even when no port has a carrier, since a missing key would read back as
    // no change instead of as two empty ports.
    j["carriers"] = nlohmann::ordered_json::array();
    for (int p = 0; p < 2; ++p)
        if (s.Carriers[p]) j["carriers"].push_back(p == 0 ? "LP1" : "LP2");
    for (int robot = 0; robot < 2; ++robot)
        for (int a = 0; a < 4; ++a) {
            const std::string key(kAxisRanges[a].axis);
            // Undoes ToBar's scaling; its rounding on the next read absorbs the small error this
            // division may leave.
            j["axes"][kRobotKeys[robot]][key] = {{"speed", s.Axes[robot][a].Speed / PerUnit(a)},
                                                 {"accel", s.Axes[robot][a].Accel / PerUnit(a)}};
        }
    return j;
}

}  // namespace vtool

// Reading a tool description: nlohmann-json parses, and every field is checked here
// against the rules docs/tool.schema.json states for editors and scripts.
#include "flow/Tool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace flow {

namespace {

using Json = nlohmann::json;

// Turns a JSON tool description into a checked Tool, or into one message that says what to change.
// ReadToolFile loads the bytes and hands them to ReadTool, which parses them and picks
// ReadPublished or ReadWhole by the robot field present. The helpers below throw a Fault at the
// first wrong field, and ReadTool catches it and puts the file's name in front. Names are compared
// only after the whole tool is read. Times are written in seconds and kept as whole milliseconds;
// the functions at the end turn them back into text.
constexpr double kMaxSeconds = 1e6;             // a time longer than eleven days is a typo
constexpr std::size_t kMaxFileBytes = 1 << 20;  // a description is a few hundred bytes
constexpr std::size_t kMaxNameLength = 40;

// A refused field: where, and what to write instead.
struct Fault {
    // The path is written as in "steps[0].process"; an empty path means the document as a whole.
    std::string path, reason;
};

// The offending value for a message. The replace handler keeps dump from throwing on bad UTF-8,
// and long values are cut to 37 bytes plus three dots, so that a whole nested object does not
// flood the line.
std::string Shown(const Json& v) {
    std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

// Gives "a", "a and b" or "a, b and c".
std::string Join(const std::vector<std::string>& words) {
    std::string s;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i) s += i + 1 == words.size() ? " and " : ", ";
        s += words[i];
    }
    return s;
}

// An empty path stands for the top level, so At("", "lot") is plain "lot" and not ".lot".
std::string At(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
std::string At(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Refuses fields that are not listed, so a misspelt optional field is reported instead of quietly
// falling back to its default. A new field must therefore be added to the caller's list as well as
// read.
const Json& Object(const Json& v, const std::string& path, const std::vector<std::string>& fields) {
    if (!v.is_object()) throw Fault{path, "must be an object {...}, not " + Shown(v)};
    for (const auto& [key, value] : v.items()) {
        if (std::find(fields.begin(), fields.end(), key) == fields.end())
            throw Fault{At(path, key), "unknown field; the fields here are " + Join(fields)};
    }
    return v;
}

// Null means the key is absent. A key written with the value null still gives a pointer, and the
// type checks then refuse it. The pointer looks into the document and is valid only as long as
// that is.
const Json* Member(const Json& object, const std::string& key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const Json& Required(const Json& object, const std::string& path, const std::string& key, const std::string& what) {
    const Json* v = Member(object, key);
    if (!v) throw Fault{At(path, key), "missing; give " + what};
    return *v;
}

// Asks for a number first, because reading a string as double would throw nlohmann's own
// exception, which ReadTool does not turn into a message. The result is rounded to the
// millisecond: 2.5 gives 2500 and 0.0004 gives 0.
Ms Seconds(const Json& v, const std::string& path) {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > kMaxSeconds)
        throw Fault{path, "must be a number of seconds from 0 to 1000000, not " + Shown(v)};
    return std::llround(v.get<double>() * 1000.0);
}

Ms TimeField(const Json& object, const std::string& path, const std::string& key, const std::string& what) {
    return Seconds(Required(object, path, key, what + " in seconds"), At(path, key));
}

// A missing time counts as 0, but one that is given must pass the same checks as a required one.
Ms OptionalTime(const Json& object, const std::string& path, const std::string& key) {
    const Json* v = Member(object, key);
    return v ? Seconds(*v, At(path, key)) : 0;
}

// Takes 2 and also 2.0, but not 2.5. The range is checked on the double before the cast, so a huge
// number is refused and never overflows the int.
int WholeNumber(const Json& v, const std::string& path, int lo, int hi) {
    const bool whole = v.is_number_integer() || (v.is_number_float() && std::isfinite(v.get<double>()) &&
                                                 v.get<double>() == std::floor(v.get<double>()));
    if (!whole || v.get<double>() < lo || v.get<double>() > hi) {
        const std::string range = hi >= 1000000 ? "of at least " + std::to_string(lo)
                                                : "from " + std::to_string(lo) + " to " + std::to_string(hi);
        // The common mistake gets the plain sentence: zero chambers, zero wafers.
        if (whole && v.get<double>() < lo)
            throw Fault{path, "must be a whole number of at least " + std::to_string(lo) + ", not " + Shown(v)};
        throw Fault{path, "must be a whole number " + range + ", not " + Shown(v)};
    }
    return static_cast<int>(v.get<double>());
}

std::string NameValue(const Json& v, const std::string& path) {
    if (!v.is_string()) throw Fault{path, "must be a name in quotes, not " + Shown(v)};
    const std::string s = v.get<std::string>();
    if (s.empty() || s.size() > kMaxNameLength) throw Fault{path, "must be 1 to 40 characters long"};
    // Compares as unsigned char, because the bytes of letters beyond ASCII would be negative in a
    // signed char and look like control characters.
    for (const unsigned char c : s)
        if (c < 0x20 || c == 0x7f) throw Fault{path, "must hold no control characters"};
    return s;
}

// The fallback is not checked here, so callers pass names that already meet the rules or are built
// from names that do.
std::string Name(const Json& object, const std::string& path, const std::string& fallback) {
    const Json* v = Member(object, "name");
    return v ? NameValue(*v, At(path, "name")) : fallback;
}

// The swap time is required with two arms and refused with one, so a description cannot carry a
// time that would have no effect.
Robot ReadRobot(const Json& v, const std::string& path, const std::string& fallbackName) {
    const Json& o = Object(v, path, {"name", "arms", "pick", "place", "move", "swap"});
    Robot r;
    r.name = Name(o, path, fallbackName);
    r.arms = WholeNumber(Required(o, path, "arms", "1 (the backward sequence) or 2 (swap)"), At(path, "arms"), 1, 2);
    r.pick = TimeField(o, path, "pick", "the time to take a wafer from a station");
    r.place = TimeField(o, path, "place", "the time to put a wafer down");
    r.move = TimeField(o, path, "move", "the time to move from one station to another");
    if (r.arms == 2) {
        r.swap = TimeField(o, path, "swap", "the time to turn from one arm to the other at a station");
    } else if (Member(o, "swap")) {
        throw Fault{At(path, "swap"), "a robot with one arm does not swap; leave swap out or set arms to 2"};
    }
    return r;
}

std::vector<Step> ReadSteps(const Json& top) {
    // The path passed on is empty because steps sits at the top level, so a fault reads "steps:
    // missing".
    const Json& v =
        Required(top, "", "steps", "the process steps in route order, [{\"chambers\": 1, \"process\": 60}]");
    if (!v.is_array()) throw Fault{"steps", "must be a list [...] of steps, not " + Shown(v)};
    if (v.empty()) throw Fault{"steps", "must list at least one process step"};
    if (v.size() > kMaxSteps) throw Fault{"steps", "must list at most " + std::to_string(kMaxSteps) + " steps"};
    std::vector<Step> steps;
    // Counts chambers over all the steps, so that default names run on from one step to the next.
    int chamberNumber = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string path = At("steps", i);
        const Json& o = Object(v[i], path, {"name", "chambers", "names", "process", "clean"});
        Step s;
        const int m = WholeNumber(Required(o, path, "chambers", "the number of parallel chambers"),
                                  At(path, "chambers"), 1, kMaxChambers);
        if (const Json* names = Member(o, "names")) {
            const std::string p = At(path, "names");
            if (!names->is_array()) throw Fault{p, "must be a list of the chambers' names, not " + Shown(*names)};
            // The list must match chambers exactly, since its length is what decides how many
            // chambers the step gets below.
            if (names->size() != static_cast<std::size_t>(m))
                throw Fault{
                    p, "names " + std::to_string(names->size()) + " chambers, but chambers is " + std::to_string(m)};
            for (std::size_t k = 0; k < names->size(); ++k) s.chambers.push_back(NameValue((*names)[k], At(p, k)));
            // Chambers with names of their own still use up numbers: after a step with two named
            // chambers, the next unnamed one is PM3.
            chamberNumber += m;
        } else {
            for (int k = 0; k < m; ++k) s.chambers.push_back("PM" + std::to_string(++chamberNumber));
        }
        // A step without a name is called after its chambers, as in "PM1/PM2".
        std::string fallback;
        for (const auto& c : s.chambers) fallback += (fallback.empty() ? "" : "/") + c;
        s.name = Name(o, path, fallback);
        s.process = TimeField(o, path, "process", "the process time");
        s.clean = OptionalTime(o, path, "clean");
        steps.push_back(std::move(s));
    }
    return steps;
}

// Only a missing lot gets the default; one out of range is refused.
int ReadLot(const Json& top) {
    const Json* v = Member(top, "lot");
    return v ? WholeNumber(*v, "lot", 1, kMaxLot) : kDefaultLot;
}

// Every resource a Gantt chart shows under its name, and every step, named once.
void CheckNamesUnique(const Tool& t) {
    std::map<std::string, std::string> seen;  // name -> the field that named it first
    // Names are entered in a fixed order, so the later field is the one refused and the message
    // points back to the earlier one. The default names take part too, so a robot called PM1
    // clashes with an unnamed first chamber.
    const auto add = [&](const std::string& name, const std::string& path) {
        const auto [it, fresh] = seen.emplace(name, path);
        if (!fresh) throw Fault{path, "\"" + name + "\" already names " + it->second + "; give each its own name"};
    };
    // The published form gives names only to its robot and chambers, so the load lock's filled-in
    // name is not compared.
    if (t.published) {
        add(t.robots[0].name, "robot.name");
    } else {
        add(t.robots[0].name, "robots.atm.name");
        add(t.robots[1].name, "robots.vac.name");
        if (t.aligner) add(t.aligner->name, "aligner.name");
        add(t.loadLock.name, "loadlock.name");
    }
    for (std::size_t i = 0; i < t.steps.size(); ++i)
        for (std::size_t k = 0; k < t.steps[i].chambers.size(); ++k)
            add(t.steps[i].chambers[k], At(At(At("steps", i), "names"), k));
    // Steps have a set of their own because a step with one unnamed chamber takes that chamber's
    // name. In the shared map, PM1 the step would clash with PM1 the chamber.
    std::set<std::string> steps;
    for (std::size_t i = 0; i < t.steps.size(); ++i)
        if (!steps.insert(t.steps[i].name).second)
            throw Fault{At(At("steps", i), "name"), "\"" + t.steps[i].name + "\" names two steps"};
}

// Call it only when top has a robot field: operator[] on a const object requires the key to exist.
// ReadTool makes sure of that.
Tool ReadPublished(const Json& top) {
    // Called for its check alone. The $schema field is allowed for editors and not read.
    Object(top, "", {"$schema", "name", "lot", "robot", "steps"});
    Tool t;
    t.published = true;
    t.name = Name(top, "", "tool");
    t.lot = ReadLot(top);
    t.robots.push_back(ReadRobot(top["robot"], "robot", "robot"));
    t.loadLock.name = "LL";
    t.steps = ReadSteps(top);
    return t;
}

// Has the same need as ReadPublished, here for the robots field.
Tool ReadWhole(const Json& top) {
    Object(top, "", {"$schema", "name", "lot", "robots", "aligner", "loadlock", "steps"});
    Tool t;
    t.published = false;
    t.name = Name(top, "", "tool");
    t.lot = ReadLot(top);
    const Json& robots = top["robots"];
    if (!robots.is_object())
        throw Fault{"robots", "must be an object {\"atm\": {...}, \"vac\": {...}}, not " + Shown(robots)};
    for (const auto& [key, value] : robots.items()) {
        if (key != "atm" && key != "vac")
            throw Fault{At("robots", key),
                        "unknown robot; the robots are atm (the front end's) and vac (the "
                        "transfer module's)"};
    }
    // The atmospheric robot must go in first and the vacuum one second; CheckNamesUnique and the
    // simulation find them by position.
    t.robots.push_back(ReadRobot(Required(robots, "robots", "atm", "the front end's robot"), "robots.atm", "ATM"));
    t.robots.push_back(
        ReadRobot(Required(robots, "robots", "vac", "the transfer module's robot"), "robots.vac", "VAC"));
    // Without this field the tool has no aligner. When it is present its time is required and only
    // its name has a default.
    if (const Json* a = Member(top, "aligner")) {
        const Json& o = Object(*a, "aligner", {"name", "time"});
        t.aligner = Aligner{Name(o, "aligner", "ALG"), TimeField(o, "aligner", "time", "the aligner's time")};
    }
    const Json& l = Object(Required(top, "", "loadlock", "the load lock's pump and vent times"), "loadlock",
                           {"name", "pump", "vent"});
    t.loadLock.name = Name(l, "loadlock", "LL1");
    t.loadLock.pump =
        TimeField(l, "loadlock", "pump", "the time from the front end's arm leaving to the vacuum arm reaching in");
    t.loadLock.vent =
        TimeField(l, "loadlock", "vent", "the time from the vacuum arm leaving to the front end's arm reaching in");
    t.steps = ReadSteps(top);
    return t;
}

// "line 3, column 14" for the byte offset of a parse error.
std::string Where(std::string_view text, std::size_t byte) {
    // nlohmann counts the bytes read, so the character at fault is one before that. An error at
    // the end of the text is held to the text's size.
    const std::size_t pos = std::min(byte > 0 ? byte - 1 : 0, text.size());
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + pos, '\n'));
    // Searches from the byte before the fault, so a newline that is itself the fault counts on the
    // line it ends. For a brace, a newline, a space and an x, with byte 4 at the x, pos is 3, the
    // newline is at 1, and the result is "2:2".
    const std::size_t lineStart = text.rfind('\n', pos == 0 ? 0 : pos - 1);
    const std::size_t column = lineStart == std::string_view::npos || pos == 0 ? pos + 1 : pos - lineStart;
    return std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace

// Returns either a tool or an error text. The file argument is used only in messages; nothing is
// opened here.
ToolOrError ReadTool(std::string_view text, const std::string& file) {
    ToolOrError out;
    // Checked before parsing, so an oversized text costs no parse.
    if (text.size() > kMaxFileBytes) {
        out.error = file + ": too large for a tool description (over 1 MB)";
        return out;
    }
    Json top;
    try {
        top = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // nlohmann's text after its own "parse error at line L, column C: ".
        if (const std::size_t at = what.find("column "); at != std::string::npos) {
            if (const std::size_t colon = what.find(": ", at); colon != std::string::npos)
                what = what.substr(colon + 2);
        }
        out.error = file + ":" + Where(text, e.byte) + ": not valid JSON: " + what;
        return out;
    }
    try {
        if (!top.is_object()) throw Fault{"", "must be a JSON object {...}"};
        const bool published = top.contains("robot"), whole = top.contains("robots");
        // Equal when both fields are present or both are missing; exactly one of them decides the
        // form.
        if (published == whole)
            throw Fault{"", std::string(published ? "has both" : "has neither") +
                                " \"robot\" (the published single-cluster form) and \"robots\" (the whole tool); "
                                "give one (docs/tool.schema.json)"};
        Tool t = published ? ReadPublished(top) : ReadWhole(top);
        // Needs the finished tool, default names included. A clash throws before out.tool is set,
        // so a refused tool is not handed out.
        CheckNamesUnique(t);
        out.tool = std::move(t);
    } catch (const Fault& f) {
        // Reads like "tool.json: steps[0].chambers: missing; give ...", without the middle part
        // when the path is empty.
        out.error = file + ": " + (f.path.empty() ? "" : f.path + ": ") + f.reason;
    }
    return out;
}

// Reads the file to its end and leaves all checks of the content to ReadTool. Failures of the
// system calls come back as an error text, not as an exception.
ToolOrError ReadToolFile(const std::string& path) {
    const auto refuse = [&](int error) {
        ToolOrError out;
        out.error = path + ": cannot read the tool description: " + std::strerror(error);
        return out;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return refuse(errno);
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal cut the read short before any data came; trying again loses nothing.
            if (errno == EINTR) continue;
            // Saved first, because close may set errno itself and the message would then name the
            // wrong cause.
            const int error = errno;
            ::close(fd);
            return refuse(error);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Stops a huge or endless input after at most one buffer beyond the limit. The text is
        // then over the limit, which is what makes ReadTool refuse it.
        if (text.size() > kMaxFileBytes) break;  // ReadTool says it is too large
    }
    ::close(fd);
    return ReadTool(text, path);
}

// A refusal here is a mistake in the program and not in a user's file, so it throws instead of
// returning the error text.
Tool DefaultTool() {
    ToolOrError t = ReadTool(DefaultToolJson(), "default.json");
    if (!t.tool) throw std::logic_error("the built-in tool description is refused: " + t.error);
    return *t.tool;
}

// The way back from whole milliseconds: 2500 gives 2.5. The overload above that takes a Json goes
// the other way.
double Seconds(Ms t) { return static_cast<double>(t) / 1000.0; }

std::string FormatSeconds(double s, int decimals) {
    char buffer[64];
    // to_chars: the point is '.', whatever locale the front end has set.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, s, std::chars_format::fixed, decimals);
    // Given when the digits do not fit the buffer, so callers always get some text.
    if (ec != std::errc()) return "?";
    std::string out(buffer, end);
    // A small negative can round to nothing: -0.0004 with 3 decimals becomes "-0.000" and loses
    // its sign. "-0.100" keeps it, because the 1 is found.
    if (out.starts_with("-") && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);  // "-0.000"
    return out;
}

}  // namespace flow

// The mapping file: read, checked section by section, and applied to messages.
#include "link/Mapping.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

namespace live {

using nlohmann::json;

namespace {

// Load gives up once the text passes 1048576 bytes, so a path that points at some huge file by
// mistake does not fill the memory.
constexpr std::size_t kMaxMappingBytes = 1u << 20;

// A JSON value for an error message, at most 40 bytes long: a dump of 41 becomes its first 37
// bytes and three dots. The replace handler matters because the default one throws on text that is
// not UTF-8.
std::string Shown(const json& v) {
    std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

// The names a mapping may give: every key below the top of a sample, and the places,
// valves, modules and ports events name.
const std::set<std::string, std::less<>>& ModelNames() {
    // Built on the first call and kept. The names come from the field table, so a sample row added
    // there is a name a mapping may give without a change here.
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> n;
        for (const FieldRow& row : Fields()) {
            if (row.kind != Kind::Sample) continue;
            std::string_view p = row.path;
            const std::size_t first = p.find('.');
            if (first == std::string_view::npos) continue;  // t, seq: the top
            p.remove_prefix(first + 1);
            // Takes the rest of the path apart at its dots. "robots.VAC.wafers.R1" has lost
            // "robots" by now and adds VAC, wafers and R1; the set swallows repeats, such as the
            // R1 of both robots.
            while (!p.empty()) {
                const std::size_t dot = p.find('.');
                n.emplace(p.substr(0, dot));
                if (dot == std::string_view::npos) break;
                p.remove_prefix(dot + 1);
            }
        }
        for (track::Place p = 0; p < track::kPlaces; ++p) n.insert(track::PlaceName(p));
        return n;
    }();
    return names;
}

const std::set<std::string, std::less<>>& ModelWords() {
    static const std::set<std::string, std::less<>> words = [] {
        // online and offline stand in no event row, so they have to be written here. The event
        // rows then add on, off, docked and undocked; a word given twice counts once.
        std::set<std::string, std::less<>> w = {"open", "closed", "moving", "up", "mid", "down", "online", "offline"};
        for (const EventRow& e : EventKinds()) {
            // pick and place have no state list, and a string_view must not be made from a null
            // pointer.
            if (!e.states) continue;
            std::string_view s = e.states;
            while (!s.empty()) {
                const std::size_t bar = s.find('|');
                w.emplace(s.substr(0, bar));
                if (bar == std::string_view::npos) break;
                s.remove_prefix(bar + 1);
            }
        }
        return w;
    }();
    return words;
}

std::string Listing(const std::set<std::string, std::less<>>& set) {
    std::string out;
    for (const std::string& s : set) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// "LINE:COLUMN" of a byte offset (1-based both), for a parse error.
std::string LineColumn(std::string_view text, std::size_t byte) {
    // Counts bytes, not characters. For "{\n  x" and byte 4 it passes the brace, the newline and
    // two spaces and gives "2:3". An offset past the end stops at the end of the text.
    int line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace

// The arrays are declared as zeros, and a scale of 0 would turn each axis value into its bare
// offset; 1 and 0 leave a value as it is.
Mapping::Mapping() {
    scale_.fill(1.0);
    offset_.fill(0.0);
}

std::optional<Mapping> Mapping::Load(const std::string& path, std::string& error) {
    // The pointer closes the file on each return below; its deleter is not called when fopen gave
    // null.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        error = path + ": cannot read the mapping: " + std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buf[1 << 14];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        text.append(buf, n);
        if (text.size() > kMaxMappingBytes) {
            error = path + ": the mapping is larger than 1 MiB";
            return std::nullopt;
        }
    }
    // fread returns 0 at the end and on an error alike, so ferror alone tells a complete file from
    // a cut one. On Linux a directory opens and then fails here.
    if (std::ferror(f.get())) {
        error = path + ": cannot read the mapping: " + std::strerror(errno);
        return std::nullopt;
    }
    return Parse(text, path, error);
}

// Stops at the first fault, and the half-filled map never leaves the function. The parsed object
// keeps its keys sorted, so of several faults the one reported is the first by key, not the first
// in the file.
std::optional<Mapping> Mapping::Parse(std::string_view text, const std::string& origin, std::string& error) {
    const auto fail = [&](const std::string& why) {
        error = origin + ": " + why;
        return std::nullopt;
    };
    json m;
    try {
        m = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        std::string what = e.what();  // "[json.exception.parse_error.101] parse error at line 3, column 31: ..."
        if (const std::size_t close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        // The parser's own line and column are cut off, as LineColumn puts them right after the
        // origin.
        if (what.starts_with("parse error at line ")) what = what.substr(what.find(": ") + 2);
        // The parser counts bytes from 1 and LineColumn takes an offset from 0, hence the step
        // back; the test keeps a byte of 0 from wrapping round.
        error = origin + ":" + LineColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": not JSON: " + what;
        return std::nullopt;
    } catch (const json::exception& e) {
        return fail(std::string("not JSON: ") + e.what());
    }
    if (!m.is_object()) return fail("a mapping is one JSON object, not " + Shown(m));

    Mapping map;
    for (const auto& [section, body] : m.items()) {
        // Skipped before the object check below, so a comment may be a string, a list or anything
        // else.
        if (section == "comment") continue;  // a note for the reader
        if (section != "axes" && section != "names" && section != "states" && section != "slots" && section != "wafers")
            return fail("'" + section + "' is no section of a mapping (axes, names, states, slots, wafers, comment)");
        if (!body.is_object()) return fail(section + ": must be an object, not " + Shown(body));
        for (const auto& [key, v] : body.items()) {
            const std::string at = section + "." + key;
            if (section == "axes") {
                // The key is a whole dotted path in the model's names, not the controller's: the
                // conversion goes by the field's index, after the keys of a sample have been
                // renamed.
                const FieldRow* row = FindField(Kind::Sample, key);
                if (!row || (row->type != FieldType::Length && row->type != FieldType::Angle)) {
                    std::string axes;
                    for (const FieldRow& r : Fields())
                        if (r.type == FieldType::Length || r.type == FieldType::Angle)
                            axes += (axes.empty() ? "" : ", ") + std::string(r.path);
                    return fail(at + ": '" + key + "' is no axis of the model (" + axes + ")");
                }
                if (!v.is_object()) return fail(at + ": must be an object with scale and offset, not " + Shown(v));
                // A part left out keeps the constructor's value, so an axis with only an offset
                // has the scale 1.
                for (const auto& [name, number] : v.items()) {
                    if (name != "scale" && name != "offset")
                        return fail(at + "." + name + ": an axis has a scale and an offset, nothing else");
                    // The type is asked before the value is taken: get<double>() throws on a
                    // string, and nothing here would catch it.
                    if (!number.is_number() || !std::isfinite(number.get<double>()))
                        return fail(at + "." + name + ": must be a number, not " + Shown(number));
                    if (name == "scale" && number.get<double>() == 0)
                        return fail(at + ".scale: must not be 0 (it would hold the axis still)");
                    (name == "scale" ? map.scale_ : map.offset_)[row->index] = number.get<double>();
                }
            } else if (section == "names" || section == "states") {
                const bool names = section == "names";
                if (!v.is_string()) return fail(at + ": must be a string, not " + Shown(v));
                const std::string& to = v.get_ref<const std::string&>();
                const auto& allowed = names ? ModelNames() : ModelWords();
                // Only the target is checked. The key is the controller's own word and may be
                // anything, and two keys may share one target.
                if (!allowed.contains(to))
                    return fail(at + ": '" + to + "' is no " + (names ? "name" : "state word") + " of the model (" +
                                Listing(allowed) + ")");
                (names ? map.names_ : map.words_)[key] = to;
            } else if (section == "slots") {
                if (key != "first") return fail(at + ": the slots section has only \"first\"");
                if (!v.is_number_integer() || (v.get<std::int64_t>() != 0 && v.get<std::int64_t>() != 1))
                    return fail(at + ": must be 0 or 1 (the number the controller gives a FOUP's first slot), not " +
                                Shown(v));
                map.firstSlot_ = static_cast<int>(v.get<std::int64_t>());
            } else {  // wafers
                if (key != "prefix" && key != "as") return fail(at + ": the wafers section has \"prefix\" and \"as\"");
                if (!v.is_string()) return fail(at + ": must be a string, not " + Shown(v));
                (key == "prefix" ? map.waferPrefix_ : map.waferAs_) = v.get<std::string>();
            }
        }
        // Asked once the section is read through, because "as" sorts before "prefix" and a test
        // inside the loop would come too early.
        if (section == "wafers" && map.waferPrefix_.empty() && !map.waferAs_.empty())
            return fail("wafers.prefix: missing: \"as\" replaces a prefix, which must be named");
    }
    // waferAs_ needs no test of its own, since it cannot be set without a prefix. ParseMessage
    // skips the mapping altogether when this holds, so a new setting must be added to the
    // condition or it is ignored.
    map.identity_ = map.names_.empty() && map.words_.empty() && map.firstSlot_ == 1 && map.waferPrefix_.empty();
    for (int i = 0; i < kNumberFields; ++i) map.identity_ = map.identity_ && map.scale_[i] == 1 && map.offset_[i] == 0;
    return map;
}

// One lookup, never a chain: with A to B and B to C, A becomes B. That also lets two names be
// swapped.
std::string Mapping::Name(const std::string& name) const {
    const auto it = names_.find(name);
    return it == names_.end() ? name : it->second;
}

std::string Mapping::Word(const std::string& word) const {
    const auto it = words_.find(word);
    return it == words_.end() ? word : it->second;
}

// With the prefix "LOT7." and an empty "as", "LOT7.12" becomes "12"; an id with another start
// passes unchanged.
std::string Mapping::WaferId(const std::string& id) const {
    if (waferPrefix_.empty() || !id.starts_with(waferPrefix_)) return id;
    std::string out = waferAs_ + id.substr(waferPrefix_.size());
    return out.empty() ? id : out;  // an id that is all prefix keeps its name
}

namespace {

// Every key of an object (and the objects in it) renamed; slot numbers moved to the
// model's, which counts from 1.
std::string RenameIn(json& object, const std::string& path, bool slots,
                     const std::map<std::string, std::string, std::less<>>& names, int firstSlot) {
    // Filled apart from the old object, so a swap such as ATM to VAC and VAC to ATM does not run
    // into its own results.
    json renamed = json::object();
    for (auto& [key, value] : object.items()) {
        std::string to = key;
        if (slots) {
            // With a first slot of 0, "0" becomes "1" and "24" becomes "25". At most three digits
            // reach stoi, which throws when a number does not fit an int. A key that is not all
            // digits stays as it is, and ReadSlots refuses it.
            if (firstSlot != 1 && !key.empty() && key.find_first_not_of("0123456789") == std::string::npos &&
                key.size() < 4)
                to = std::to_string(std::stoi(key) - firstSlot + 1);
        } else if (const auto it = names.find(key); it != names.end()) {
            to = it->second;
        }
        // Without this the second field would silently replace the first, for instance when a
        // sample has both "TR1", mapped to VAC, and a "VAC" of its own.
        if (renamed.contains(to))
            return path + ": two fields name " + to + " (one of them is '" + key + "', renamed by the mapping)";
        // The test for "slots" is on the new name, so a controller's own word for it works once
        // mapped. What lies inside a slot is not renamed.
        if (value.is_object() && !slots)
            if (std::string why = RenameIn(value, path + "." + to, to == "slots", names, firstSlot); !why.empty())
                return why;
        renamed[to] = std::move(value);
    }
    // Replaced only after the loop, which still walks the old object. On a clash the old object is
    // left with some values moved out, so the caller has to drop the sample.
    object = std::move(renamed);
    return {};
}

}  // namespace

std::string Mapping::RenameKeys(json& sample) const {
    // The top keys, such as "robots" and "kind", keep their names; renaming starts one level below
    // them.
    for (auto& [section, value] : sample.items())
        if (value.is_object())
            if (std::string why = RenameIn(value, section, false, names_, firstSlot_); !why.empty()) return why;
    return {};
}

}  // namespace live

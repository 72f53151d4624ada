// A JSON Schema check of the keywords the command schema uses ($ref into $defs, oneOf,
// type, enum, const, properties, required, additionalProperties, minimum, maximum,
// minProperties, maxLength), enough to hold requests and answers against the schema
// file. Returns "" when the value fits, otherwise where it does not.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace schema {

using nlohmann::json;

// Walks a value and its schema side by side and stops at the first keyword the value breaks,
// giving back a path such as ".axes.T" and the reason. Check calls itself for references, object
// members and oneOf branches, and asks IsType about type names, where an unknown name fits
// nothing. The root schema is handed down unchanged, so that a reference met at any depth resolves
// against the whole document.
inline bool IsType(const json& v, const std::string& type) {
    if (type == "object") return v.is_object();
    if (type == "array") return v.is_array();
    if (type == "string") return v.is_string();
    if (type == "integer") return v.is_number_integer();
    if (type == "number") return v.is_number();
    if (type == "boolean") return v.is_boolean();
    if (type == "null") return v.is_null();
    return false;
}

inline std::string Check(const json& v, const json& s, const json& root, const std::string& at = "") {
    if (s.contains("$ref")) {
        const std::string ref = s.at("$ref");
        // A $ref stands in for the whole schema, so keywords beside it are not looked at. Dropping
        // the leading '#' turns "#/$defs/x" into the JSON pointer "/$defs/x"; at() throws if root
        // has no such entry.
        return Check(v, root.at(json::json_pointer(ref.substr(1))), root, at);
    }
    if (s.contains("type")) {
        const json& t = s.at("type");
        bool ok = false;
        // A single type name is wrapped in a one-element array, so one loop serves both forms.
        for (const json& one : t.is_array() ? t : json::array({t})) ok = ok || IsType(v, one);
        if (!ok) return at + ": not of type " + t.dump();
    }
    if (s.contains("const") && v != s.at("const")) return at + ": not " + s.at("const").dump();
    if (s.contains("enum")) {
        bool ok = false;
        for (const json& e : s.at("enum")) ok = ok || v == e;
        if (!ok) return at + ": not one of " + s.at("enum").dump();
    }
    if (v.is_number()) {
        if (s.contains("minimum") && v.get<double>() < s.at("minimum").get<double>()) return at + ": below minimum";
        if (s.contains("maximum") && v.get<double>() > s.at("maximum").get<double>()) return at + ": above maximum";
    }
    if (v.is_string() && s.contains("maxLength") && v.get<std::string>().size() > s.at("maxLength").get<std::size_t>())
        return at + ": too long";
    // These keywords bind objects only; another kind of value passes them, and it is "type" that
    // turns it away.
    if (v.is_object()) {
        if (s.contains("minProperties") && v.size() < s.at("minProperties").get<std::size_t>()) return at + ": too few";
        if (s.contains("required"))
            for (const json& r : s.at("required"))
                if (!v.contains(r.get<std::string>())) return at + ": lacks " + r.get<std::string>();
        for (const auto& [key, value] : v.items()) {
            if (s.contains("properties") && s.at("properties").contains(key)) {
                if (std::string why = Check(value, s.at("properties").at(key), root, at + "." + key); !why.empty())
                    return why;
            } else if (s.value("additionalProperties", true) == false) {
                return at + ": no property " + key;
            }
        }
    }
    if (s.contains("oneOf")) {
        int fits = 0;
        std::string why;
        for (const json& one : s.at("oneOf")) {
            const std::string w = Check(v, one, root, at);
            fits += w.empty();
            if (!w.empty() && why.empty()) why = w;
        }
        // Exactly one branch must fit, so 0 and 2 both fail. Only with 0 is the first branch's
        // reason added.
        if (fits != 1) return at + ": fits " + std::to_string(fits) + " of oneOf" + (fits ? "" : " (" + why + ")");
    }
    return {};
}

}  // namespace schema

/*
 * Holds the table of finding kinds and turns one finding into a single JSON object, with keys in
 * the order they are set and optional fields left out when they hold their unset value.
 */
#include "link/Findings.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace live {

namespace {

// clang-format off
constexpr FindingKind kFindingKinds[] = {
    // name              what
    {"invalid",          "a line that is no valid message: not JSON, a wrong type, a value out of range; not applied"},
    {"time-backwards",   "a sample older than the one before it: not applied"},
    {"sequence-gap",     "a sample whose seq is not the last one plus 1 (after 4294967295 comes 0): samples lost or repeated"},
    {"interlock",        "a pose that breaks an interlock rule, once as it is raised (the tool's monitor, after each applied batch)"},
    {"wafer-twice",      "one wafer id in two places at once"},
    {"wafer-lost",       "a wafer id that was on an arm or in a station and is nowhere now"},
};
// clang-format on

}  // namespace

std::span<const FindingKind> FindingKinds() { return kFindingKinds; }

std::string FindingJson(const Finding& f) {
    nlohmann::ordered_json j;
    j["line"] = f.Line;
    // JSON has no NaN, so an unknown time is left out rather than written as null.
    if (std::isfinite(f.T)) j["t"] = f.T;
    j["finding"] = f.What;
    if (f.Seq >= 0) j["seq"] = f.Seq;
    if (!f.Wafer.empty()) j["wafer"] = f.Wafer;
    if (!f.Where.empty()) j["where"] = f.Where;
    if (!f.Rule.empty()) j["rule"] = f.Rule;
    j["message"] = f.Message;
    // An indent of -1 keeps the object on one line. Text that is not valid UTF-8 gets replacement
    // characters; the default handler would throw instead.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace live

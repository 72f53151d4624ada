// How the virtual tool moves: each robot axis's top speed and acceleration, how long the
// valves, lift pins, docking and the aligner take, how deep a queue is, how often the
// drawn tool follows a motion, and which load ports hold a FOUP at the start. The
// defaults come from the transfer's own speeds (motion/Profile.h); a tool file (JSON,
// docs/commands.md "The tool file") changes any of them.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "motion/Profile.h"

namespace vtool {

struct Settings {
    // [ATM, VAC][R1, T, Z, X] (motion::Axis order), in track-bar units.
    std::array<std::array<motion::AxisLimits, 4>, 2> Axes{};
    std::int64_t SampleMs = motion::kTransferTickMs;  // the drawn tool follows a motion at this interval
    int QueueDepth = 8;                               // commands that may wait for a busy robot, valve, module or port
    // A valve's and the lift pins' travel (Moving, Mid on the way): the transfer's four ticks.
    std::int64_t ValveMs = 4 * motion::kTransferTickMs, PinsMs = 4 * motion::kTransferTickMs;
    std::int64_t DockMs = 10 * motion::kTransferTickMs, AlignMs = 10 * motion::kTransferTickMs;  // one step each
    std::array<bool, 2> Carriers{true, true};  // a FOUP on LP1, LP2 when the session starts
    friend bool operator==(const Settings&, const Settings&) = default;
};

Settings DefaultSettings();

// The settings of a tool file's text over the defaults. "" on success; otherwise what is
// wrong, as "NAME:LINE: what" for JSON that does not parse or "NAME: field.path: what
// to write" for a wrong field; `out` is then left as it was.
std::string ParseToolFile(std::string_view text, const std::string& name, Settings& out);
// The same for a file; a file that cannot be read is told as "NAME: cannot read: why".
std::string ReadToolFile(const std::string& path, Settings& out);

// The settings as a tool file gives them (speeds in scene units), for the page and `status`.
nlohmann::ordered_json ToolFileJson(const Settings& s);

}  // namespace vtool

// The main window's state as one JSON object: what a script dumps and checks.
//   frames    frames presented since the program started
//   controls  every named control, the form ("Form1") and the timers, by name
//   state     every scene-state field under its own name
//   lights    the eight light slots
//   playback  paused, speed, step, ticks and caption of the transfer (app/Playback.h)
//   wafers    the wafer tracker: counts, throughput, each wafer by ID with its history
//   interlocks the rules broken now
//   events    the event log: its count, the animation clock and the last kDumpEvents
//   overlay   the interlock overlay's switch and what it outlines now
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/Tool.h"

// Objects keep their keys in the order they were added, so a dump reads like the form.
// Numbers with a fraction are floats, as the scene state holds them, so the writer prints
// each in the shortest form that reads back as the same float (0.1, -2.5, 15.0).
using DumpJson =
    nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

constexpr int kDumpEvents = 20;

DumpJson DumpForm(const Tool& tool);
// The dump with only the section of that name (a path's first part), which is all a
// path into it needs; the whole dump when no section has that name.
DumpJson DumpSection(const Tool& tool, std::string_view name);

// The dump as its file holds it: indented by two, ending in a newline. Non-finite floats
// are null (JSON has no infinities) and bytes that are not UTF-8 (an edit may hold any)
// are U+FFFD, so the text is JSON whatever the state holds.
std::string WriteDump(const DumpJson& dump);

// One value on one line, as a message shows it: a float in its shortest form ("-2",
// "0.1", as a script writes it), anything else as the dump writes it.
std::string DumpText(const DumpJson& value);

// The value at a dot-separated path: object keys by name, array elements by index
// ("state.FoupSlots.0.24"). Null with `error` saying which part failed.
const DumpJson* FindDumpPath(const DumpJson& root, std::string_view path, std::string& error);

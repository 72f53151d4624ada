// A mapping file: how a real controller's units and names fit the model, so the
// controller stays as it is. One JSON object, every section optional:
//
//   {
//     "axes":   {"robots.VAC.T": {"scale": 0.001, "offset": -90}},   model = value x scale + offset
//     "names":  {"TR1": "VAC", "PMA": "PM1", "theta": "T"},           the controller's name: the model's
//     "states": {"OPEN": "open", "CLOSE": "closed"},                  the controller's word: the model's
//     "slots":  {"first": 0},                                         the number of a FOUP's first slot
//     "wafers": {"prefix": "LOT7.", "as": ""}                         a wafer id's start replaced
//   }
//
// Names rename every key below the top of a sample (robots, axes, arms, valves, modules,
// ports, stations) and the `where`, `from` and `to` of an event. A file that is not such
// an object is refused with the file, the field and what is wrong.
#pragma once

#include <array>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "link/Model.h"

namespace live {

class Mapping {
public:
    Mapping();  // the identity: the model's own names and units

    // The file read and checked; nullopt and why ("map.json: axes.robots.VAC.T.scale: must
    // be a number, not \"x\"") when it cannot be used.
    static std::optional<Mapping> Load(const std::string& path, std::string& error);
    static std::optional<Mapping> Parse(std::string_view text, const std::string& origin, std::string& error);

    // Applied by the parser, in this order: keys renamed (and slot numbers moved), then
    // each value as its field reads it.
    std::string RenameKeys(nlohmann::json& sample) const;  // "" or why not (two keys naming one field)
    std::string Name(const std::string& name) const;
    std::string Word(const std::string& word) const;
    std::string WaferId(const std::string& id) const;
    double Axis(NumberField field, double value) const { return value * scale_[field] + offset_[field]; }
    bool Identity() const { return identity_; }

private:
    std::array<double, kNumberFields> scale_{}, offset_{};
    std::map<std::string, std::string, std::less<>> names_, words_;
    int firstSlot_ = 1;
    std::string waferPrefix_, waferAs_;
    bool identity_ = true;
};

}  // namespace live

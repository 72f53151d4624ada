// The interlock rules and the engine that runs them.
#include "track/Interlocks.h"

#include <iterator>

namespace track {

namespace {

//-----------------------------------------------------------------------------
// Checks
//-----------------------------------------------------------------------------

// The station robot r's arm is out at, or null.
const StationRow* OutAt(const Look& l, int robot) {
    const Reach& r = l.reach[robot];
    // Null means either a retracted arm or one extended with no station in front of it.
    // FacingNoStation has to tell the two apart and so reads the reach itself.
    return r.extended && r.station >= 0 ? &kStationRows[r.station] : nullptr;
}

// Every index but the three named ones gives GateValve4, so kNoValve must be ruled out before the
// call, as ValveNotOpen does.
Mark ValveMark(int valve) {
    switch (valve) {
        case kDV: return Mark::DoorValve;
        case kGV1: return Mark::GateValve1;
        case kGV3: return Mark::GateValve3;
        default: return Mark::GateValve4;
    }
}

bool ValveNotOpen(const Look& l, int robot, Finding& f) {
    const StationRow* st = OutAt(l, robot);
    // The order matters: the row must exist and have a valve before its index is used on l.valve.
    // Only kValveOpen passes, so a valve still moving is a breach too.
    if (!st || st->valve == kNoValve || l.valve[st->valve] == kValveOpen) return false;
    f.arm = ArmName(robot);
    f.station = st->name;
    f.valve = ValveName(st->valve);
    f.mark = ValveMark(st->valve);
    return true;
}

bool FoupNotReady(const Look& l, int robot, Finding& f) {
    const StationRow* st = OutAt(l, robot);
    // A negative port marks a station that is not a load port. At a load port both the FOUP and
    // the dock are needed.
    if (!st || st->port < 0 || (l.foup[st->port] && l.dock[st->port])) return false;
    f.arm = ArmName(robot);
    f.station = st->name;
    // Absence is told first: with no FOUP the answer is "absent", whatever the dock says. With a
    // FOUP there, only the dock can have failed.
    f.why = l.foup[st->port] ? "not docked" : "absent";
    f.mark = st->mark;
    return true;
}

bool FacingNoStation(const Look& l, int robot, Finding& f) {
    // The counterpart of OutAt: extended, but with a negative station. f.station stays empty,
    // which makes CheckInterlocks name the arm alone as the place.
    if (!l.reach[robot].extended || l.reach[robot].station >= 0) return false;
    f.arm = ArmName(robot);
    f.mark = robot == 0 ? Mark::Efem : Mark::TransferModule;
    return true;
}

// The place an arm's wafer would go at its station: the served slot at a load port.
Place TargetPlace(const Look& l, const StationRow& st) {
    if (st.port < 0) return st.place;
    // A slot number outside the FOUP gives kNowhere, which callers must test for before they use
    // the result as an index.
    return l.atmSlot >= 0 && l.atmSlot < kFoupSlotCount ? SlotPlace(st.port, l.atmSlot) : kNowhere;
}

bool TwoWafers(const Look& l, int robot, Finding& f) {
    const StationRow* st = OutAt(l, robot);
    // An empty hand ends the check, so an arm that reaches in to pick up a wafer is no breach.
    if (!st || !l.wafer[HandOf(robot)]) return false;
    const Place target = TargetPlace(l, *st);
    if (target == kNowhere || !l.wafer[target]) return false;
    f.arm = ArmName(robot);
    f.station = st->name;
    f.place = PlaceText(target);
    f.mark = st->mark;
    return true;
}

// These three arrays are indexed by the same module number, 0 for PM1 and 1 for PM2, and must be
// kept in step.
constexpr Place kModulePlace[2] = {kPm1, kPm2};
constexpr Mark kModuleMark[2] = {Mark::ProcessModule1, Mark::ProcessModule2};
const char* const kModuleName[2] = {"PM1", "PM2"};

// The VAC arm is in the module, under or at its wafer: the pins must hold the wafer up.
bool PinsNotUp(const Look& l, int pm, Finding& f) {
    const StationRow* st = OutAt(l, 1);
    // Anything but kPinUp counts, pins at mid height included. The arm must be out at this very
    // module, so a wafer in the other one does not matter.
    if (!st || st->place != kModulePlace[pm] || !l.wafer[kModulePlace[pm]] || l.pins[pm] == kPinUp) return false;
    f.arm = "VAC";
    f.station = st->name;
    f.pm = kModuleName[pm];
    f.mark = kModuleMark[pm];
    return true;
}

bool LiftedUnderPlasma(const Look& l, int pm, Finding& f) {
    // No arm is needed for this one: a wafer, plasma, and pins anywhere but fully down are enough.
    if (!l.wafer[kModulePlace[pm]] || !l.plasma[pm] || l.pins[pm] == kPinDown) return false;
    f.pm = kModuleName[pm];
    f.mark = kModuleMark[pm];
    return true;
}

// The load lock is open to the air through DV and to the vacuum through GV1: never both
// at once. One load lock: the check has one unit, the first.
bool LoadLockOpenBothWays(const Look& l, int unit, Finding& f) {
    // Tested against closed and not against open, so a moving valve counts as a way through: DV
    // open with GV1 moving is a breach. CheckInterlocks asks each rule for units 0 and 1, and
    // without the unit test the same breach would be listed twice.
    if (unit != 0 || l.valve[kDV] == kValveClose || l.valve[kGV1] == kValveClose) return false;
    // The load lock's name goes into pm because CheckInterlocks takes the place of a Modules rule
    // from that field.
    f.pm = "L/L1";
    f.mark = Mark::LoadLock;
    return true;
}

// clang-format off
constexpr Rule kRules[] = {
    {"valve-not-open", "an arm extended at a station whose valve is not open",
     Rule::Robots, ValveNotOpen, "{arm} arm reaches into {station} through {valve}, which is not open"},
    {"foup-not-ready", "the ATM arm extended into a load port whose FOUP is absent or undocked",
     Rule::Robots, FoupNotReady, "{arm} arm reaches into {station}, whose FOUP is {why}"},
    {"pins-not-up", "a wafer on a process module's pins, not up, while the VAC arm is in it",
     Rule::Modules, PinsNotUp, "{pm} wafer handed over with the lift pins not up"},
    {"lifted-under-plasma", "a process module's wafer off its stage while the plasma is on",
     Rule::Modules, LiftedUnderPlasma, "{pm} wafer lifted while the plasma is on"},
    {"two-wafers", "an arm carrying a wafer into a place that holds one",
     Rule::Robots, TwoWafers, "{arm} arm carries a wafer into {place}, which holds one"},
    {"facing-no-station", "an arm extended where no station is taught",
     Rule::Robots, FacingNoStation, "{arm} arm extended facing no station"},
    {"load-lock-open-both-ways", "the load lock's DV and GV1 both not closed",
     Rule::Modules, LoadLockOpenBothWays, "{pm} open to the air and the vacuum at once: DV and GV1 are both not closed"},
};
// clang-format on

//-----------------------------------------------------------------------------
// Hand-overs
//-----------------------------------------------------------------------------

// The station row of robot r that reaches place p.
const StationRow* StationOf(int robot, Place p) {
    for (const StationRow& st : kStationRows)
        if (static_cast<int>(st.robot) == robot && StationHolds(st, p)) return &st;
    // The robot has no station that holds this place; CheckHandOver then falls back on the place's
    // own name.
    return nullptr;
}

bool NothingToPick(const Look& l, int robot, Place p, bool pick, Finding& f) {
    // This rule speaks only for a pick and NothingToPlace only for a place, so one hand-over
    // breaks at most one of them.
    if (!pick || l.wafer[p]) return false;
    f.arm = ArmName(robot);
    f.place = PlaceText(p);
    return true;
}

bool NothingToPlace(const Look& l, int robot, Place p, bool pick, Finding& f) {
    // What counts here is the arm's own hand; p only names the target in the message.
    if (pick || l.wafer[HandOf(robot)]) return false;
    f.arm = ArmName(robot);
    f.place = PlaceText(p);
    return true;
}

// clang-format off
constexpr HandOverRule kHandOverRules[] = {
    {"nothing-to-pick", "an arm sent to pick from a place that holds no wafer",
     NothingToPick, "{arm} arm finds no wafer to pick in {place}"},
    {"nothing-to-place", "an arm sent to place a wafer it does not carry",
     NothingToPlace, "{arm} arm carries no wafer to place on {place}"},
};
// clang-format on

std::string Fill(std::string_view text, const Finding& f) {
    const std::pair<std::string_view, const std::string*> blanks[] = {
        {"{arm}", &f.arm}, {"{station}", &f.station}, {"{valve}", &f.valve},
        {"{place}", &f.place}, {"{pm}", &f.pm}, {"{why}", &f.why}};
    std::string out;
    while (!text.empty()) {
        bool filled = false;
        for (const auto& [blank, value] : blanks) {
            if (text.starts_with(blank)) {
                // The value goes straight to out and is not scanned again, so braces inside it
                // would stay as they are. With arm "ATM", "{arm} arm" loses its first five
                // characters and becomes "ATM arm".
                out += *value;
                text.remove_prefix(blank.size());
                filled = true;
                break;
            }
        }
        // A character that starts no known blank is copied as it stands, so a misspelt blank shows
        // up unfilled in the message. Each pass takes at least one character, which ends the loop.
        if (!filled) {
            out += text.front();
            text.remove_prefix(1);
        }
    }
    return out;
}

}  // namespace

// The spans point at constant tables that live as long as the program, so callers may keep them.
std::span<const Rule> InterlockRules() { return kRules; }
std::span<const HandOverRule> HandOverRules() { return kHandOverRules; }

std::vector<Breach> CheckHandOver(const Look& look, int robot, Place place, bool pick) {
    std::vector<Breach> out;
    for (const HandOverRule& rule : kHandOverRules) {
        Finding f;
        if (!rule.broken(look, robot, place, pick, f)) continue;
        const StationRow* st = StationOf(robot, place);
        // Filled in here because the hand-over checks set only the arm and the place. Without a
        // station row the place's own name is used and the mark falls on the EFEM.
        f.station = st ? st->name : PlaceName(place);
        f.mark = st ? st->mark : Mark::Efem;
        out.push_back({rule.name, f.arm + " at " + f.station, Fill(rule.message, f), f.mark});
    }
    return out;
}

// Works from the look alone and keeps nothing between calls, so the same look gives the same list,
// in table order and then by unit.
std::vector<Breach> CheckInterlocks(const Look& look) {
    std::vector<Breach> out;
    for (const Rule& rule : kRules) {
        // A unit is a robot for a Robots rule and a process module for a Modules rule; there are
        // two of either, so one loop serves both.
        for (int unit = 0; unit < 2; ++unit) {
            // A fresh Finding for each check, so that a field left empty means this rule did not
            // set it. The choice of where below depends on that.
            Finding f;
            if (!rule.broken(look, unit, f)) continue;
            // A Modules rule gives the module, such as "PM1". A Robots rule gives the arm and its
            // station, or just "VAC" when the arm faces none.
            const std::string where = rule.units == Rule::Modules ? f.pm
                                      : f.station.empty()         ? f.arm
                                                                  : f.arm + " at " + f.station;
            out.push_back({rule.name, where, Fill(rule.message, f), f.mark});
        }
    }
    return out;
}

}  // namespace track

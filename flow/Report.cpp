// The reports. Numbers are written with a '.' whatever the locale (FormatSeconds, and
// nlohmann-json for JSON).
#include "flow/Report.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace flow {

namespace {

using Json = nlohmann::json;

double Rounded(double x) { return std::round(x * 1e6) / 1e6; }  // no 24.200000000000003 in the JSON

// Pads on the right and never cuts: text already at or over the width comes back whole.
std::string Pad(std::string s, std::size_t width) {
    // Width in characters: the names are ASCII or UTF-8; count code points.
    std::size_t chars = 0;
    // In UTF-8 each byte after a character's first has the form 10xxxxxx, so masking with 0xC0
    // gives 0x80 and the byte is not counted: C3 A9 is two bytes but one character. The loop
    // variable is unsigned so that bytes above 0x7F don't go negative.
    for (const unsigned char c : s) chars += (c & 0xC0) != 0x80;
    if (chars < width) s.append(width - chars, ' ');
    return s;
}

// Counts bytes, unlike Pad, which is enough for the ASCII numbers and percentages passed to it.
// Longer text is kept whole and pushes the columns after it to the right.
std::string Right(const std::string& s, std::size_t width) {
    return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

// A part of 1 in a whole of 4 gives "25 %". A whole of zero gives "-", which avoids dividing by
// it.
std::string Share(Ms part, Ms whole) {
    return whole > 0 ? FormatSeconds(100.0 * static_cast<double>(part) / static_cast<double>(whole), 0) + " %" : "-";
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b", while PM1 stays bare.
std::string Csv(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string q = "\"";
    for (const char c : field) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

}  // namespace

// The analysis and the schedule are dereferenced unconditionally, so both must be set; only the
// sweep may be missing.
std::string TextReport(const Results& r) {
    const Analysis& a = *r.analysis;
    const Schedule& s = *r.schedule;
    std::string out = r.tool->name + " (" + r.file + "): lot of " + std::to_string(a.lot) + " wafers\n\n";

    std::vector<std::string> sources;
    // Numbers the sources in order of first use, so terms citing A, B, A get [1], [2], [1]. The
    // list is complete only once every term is written, which is why it is printed after the
    // table.
    const auto sourceNumber = [&](const std::string& source) {
        auto it = std::find(sources.begin(), sources.end(), source);
        if (it == sources.end()) it = sources.insert(sources.end(), source);
        return std::to_string(it - sources.begin() + 1);
    };
    // Starts at the length of the heading "term", so the column never gets narrower than its
    // title.
    std::size_t width = 4;
    for (const Term& t : a.terms) width = std::max(width, t.name.size());
    out += "  " + Pad("term", width) + "  s/wafer  formula\n";
    for (std::size_t i = 0; i < a.terms.size(); ++i) {
        const Term& t = a.terms[i];
        out += std::string(static_cast<int>(i) == a.deciding ? "* " : "  ") + Pad(t.name, width) + "  " +
               Right(FormatSeconds(t.seconds), 7) + "  " + t.formula + " [" + sourceNumber(t.source) + "]\n";
    }
    out += "\n";
    for (std::size_t i = 0; i < sources.size(); ++i) out += "  [" + std::to_string(i + 1) + "] " + sources[i] + "\n";

    out += "\nCycle time   " + FormatSeconds(a.cycle) + " s a wafer, " + Deciding(a) + "\n";
    out += "Throughput   " + FormatSeconds(a.wph, 1) + " wafers/h\n";
    out += "First wafer  " + FormatSeconds(a.firstWafer) + " s, alone through the empty tool\n";
    out += "Lot of " + std::to_string(a.lot) + "    " + FormatSeconds(a.lotTime) + " s, the first wafer and " +
           std::to_string(a.lot - 1) + " more at the cycle\n";

    out += "\nSimulated, the lot of " + std::to_string(s.lot) + ":\n";
    // The steady cycle is in milliseconds, hence 1000 for seconds and 3.6e6 for an hour: 60000
    // gives 60 s and 60 wafers/h. Zero stands for no steady cycle and must not reach the division.
    out += "  steady cycle " +
           (s.steadyCycle > 0 ? FormatSeconds(s.steadyCycle / 1000.0) + " s a wafer (" +
                                    FormatSeconds(3.6e6 / s.steadyCycle, 1) + " wafers/h)"
                              : std::string("none: no repeating pattern")) +
           "\n";
    // The schedule's times are Ms and go through Seconds; the analysis's above are already in
    // seconds.
    out += "  first wafer  " + FormatSeconds(Seconds(s.firstWafer)) + " s\n";
    out += "  lot          " + FormatSeconds(Seconds(s.end)) + " s\n\n";
    std::size_t nameWidth = 8;
    for (const Track& t : s.tracks) nameWidth = std::max(nameWidth, t.name.size());
    out += "  " + Pad("resource", nameWidth) + "        busy       blocked          idle\n";
    for (const Track& t : s.tracks) {
        // The shares are of this track's own three sums, not of the lot's length, so they add up
        // to 100 % apart from rounding.
        const Ms whole = t.busy + t.blocked + t.idle;
        out += "  " + Pad(t.name, nameWidth);
        for (const Ms part : {t.busy, t.blocked, t.idle})
            out += Right(FormatSeconds(Seconds(part), 1), 8) + Right(Share(part, whole), 6);
        out += "\n";
    }

    if (r.sweep) {
        const SweepResult& w = *r.sweep;
        out += "\nWhat if: " + w.stepName + "'s process time from " + FormatSeconds(w.from) + " to " +
               FormatSeconds(w.to) + " s\n";
        out += "  process s  cycle s   wafers/h  simulated s  deciding\n";
        // The widths 9, 9, 11 and 13 match the heading's columns, so change both together. A
        // simulated cycle of 0 shows as "-".
        for (const SweepPoint& p : w.points)
            out += "  " + Right(FormatSeconds(p.process), 9) + Right(FormatSeconds(p.cycle), 9) +
                   Right(FormatSeconds(p.wph, 1), 11) +
                   Right(p.simulated > 0 ? FormatSeconds(p.simulated) : std::string("-"), 13) + "  " + p.deciding +
                   "\n";
        if (w.hasKnee) {
            out += "  knee at " + FormatSeconds(w.knee) + " s (" + FormatSeconds(w.kneeWph, 1) +
                   " wafers/h): " + w.below + " below, " + w.above + " above\n";
        } else {
            out += "  no knee in this range: " + w.below + " throughout\n";
        }
    }
    return out;
}

// Needs the same inputs as TextReport. The library's default object sorts its keys, so the order
// of the assignments does not show in the output.
std::string JsonReport(const Results& r) {
    const Analysis& a = *r.analysis;
    const Schedule& s = *r.schedule;
    Json j;
    j["tool"] = r.tool->name;
    j["file"] = r.file;
    j["cycle"] = Rounded(a.cycle);
    j["wph"] = Rounded(a.wph);
    j["bound"] = a.bound;
    j["bottleneck"] = a.bottleneck;
    j["deciding"] = Deciding(a);
    // Null, not 0, when no steady cycle was found, so a reader can't take it for a cycle time.
    j["simulated"] = s.steadyCycle > 0 ? Json(Rounded(s.steadyCycle / 1000.0)) : Json(nullptr);
    j["lot"] = a.lot;
    j["firstWafer"] = Rounded(a.firstWafer);
    j["lotTime"] = Rounded(a.lotTime);
    // Made an array explicitly so that an empty list is written as [] and not as null.
    Json terms = Json::array();
    for (const Term& t : a.terms) {
        Json rows = Json::array();
        // A brace list made only of pairs that start with a string becomes a JSON object, so each
        // row is {"what": ..., "seconds": ...}.
        for (const Row& row : t.rows) rows.push_back({{"what", row.what}, {"seconds", Rounded(row.seconds)}});
        terms.push_back({{"name", t.name},
                         {"kind", t.kind == TermKind::Robot     ? "robot"
                                  : t.kind == TermKind::Chamber ? "chamber"
                                                                : "load lock"},
                         {"resource", t.resource},
                         {"seconds", Rounded(t.seconds)},
                         {"divisor", t.divisor},
                         {"formula", t.formula},
                         {"source", t.source},
                         {"rows", rows}});
    }
    j["terms"] = terms;
    Json resources = Json::array();
    for (const Track& t : s.tracks)
        resources.push_back({{"name", t.name},
                             {"kind", t.kind},
                             {"busy", Rounded(Seconds(t.busy))},
                             {"blocked", Rounded(Seconds(t.blocked))},
                             {"idle", Rounded(Seconds(t.idle))}});
    // The steady cycle is copied from j["simulated"], which must be set before this; reading a
    // missing key here would insert null.
    j["simulation"] = {{"lot", s.lot},
                       {"steadyCycle", j["simulated"]},
                       {"firstWafer", Rounded(Seconds(s.firstWafer))},
                       {"lotTime", Rounded(Seconds(s.end))},
                       {"resources", resources}};
    // Without a sweep the key "sweep" is absent altogether, while a sweep without a knee has the
    // key with a null knee.
    if (r.sweep) {
        const SweepResult& w = *r.sweep;
        Json points = Json::array();
        for (const SweepPoint& p : w.points)
            points.push_back({{"process", Rounded(p.process)},
                              {"cycle", Rounded(p.cycle)},
                              {"wph", Rounded(p.wph)},
                              {"simulated", p.simulated > 0 ? Json(Rounded(p.simulated)) : Json(nullptr)},
                              {"deciding", p.deciding}});
        j["sweep"] = {{"step", w.stepName},
                      {"from", Rounded(w.from)},
                      {"to", Rounded(w.to)},
                      {"knee", w.hasKnee ? Json(w.knee) : Json(nullptr)},
                      {"kneeWph", w.hasKnee ? Json(Rounded(w.kneeWph)) : Json(nullptr)},
                      {"below", w.below},
                      {"above", w.above},
                      {"points", points}};
    }
    // With its default settings dump throws on text that is not valid UTF-8, so the names must be
    // UTF-8.
    return j.dump(2) + "\n";
}

// Writes one line per interval, track by track, so the lines are not in overall time order. Wafers
// count from 0 inside and from 1 here: 0 becomes W1, and a negative number leaves the field empty.
std::string ScheduleCsv(const Schedule& s) {
    // The heading's order must match the fields joined in the loop below.
    std::string out = "resource,kind,start,end,state,activity,wafer\r\n";
    for (const Track& t : s.tracks)
        for (const Interval& i : t.intervals)
            out += Csv(t.name) + "," + Csv(t.kind) + "," + FormatSeconds(Seconds(i.start)) + "," +
                   FormatSeconds(Seconds(i.end)) + "," + StateName(i.state) + "," + Csv(i.what) + "," +
                   (i.wafer >= 0 ? "W" + std::to_string(i.wafer + 1) : std::string()) + "\r\n";
    return out;
}

}  // namespace flow

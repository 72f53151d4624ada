// What a link or a trace shows to be wrong, each kind one row of kFindingKinds
// (link/Findings.cpp); written as JSON Lines, one finding an object:
//   {"line":12,"t":3.25,"finding":"sequence-gap","seq":20,"message":"seq 20 after 17: 2 samples missing"}
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>

namespace live {

struct FindingKind {
    const char* name;
    const char* what;  // for a reader
};
std::span<const FindingKind> FindingKinds();

struct Finding {
    std::string What;       // a kind's name
    std::int64_t Line = 0;  // the line of the link or trace it came from (1-based); 0 for none
    double T = std::numeric_limits<double>::quiet_NaN();  // the source's time, where known
    std::string Message;                                  // a sentence for a reader
    std::string Wafer, Where, Rule;  // as the kind has them: a wafer id, a place or station, an interlock rule
    std::int64_t Seq = -1;           // a sample's sequence number, where it matters
};

std::string FindingJson(const Finding& f);  // one line, no newline

}  // namespace live

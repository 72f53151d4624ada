// The tool's own state in the sample model, so a controller developer can subscribe to
// it and a second Kelvorin following the first shows the same picture. Every sample
// says everything the model holds; axes are the sliders' positions in model units
// (position / positions per unit), so they come back to the very same positions.
#pragma once

#include <cstdint>
#include <string>

#include "app/Snapshot.h"
#include "app/Tool.h"

namespace live {

class Publisher {
public:
    // The hello that opens the stream, one line with its newline.
    static std::string Hello(const std::string& toolId, const std::string& source);

    // The tool as it stands at t (seconds on the publisher's clock): a sample when it
    // differs from the last one published (always the first time), then an event for
    // each the tool's log gained since, in the model's words. Lines with their newlines,
    // appended to out; true when anything was.
    bool Publish(const Tool& tool, double t, std::string& out);

    std::uint32_t Sequence() const { return seq_; }  // the next sample's

private:
    std::uint32_t seq_ = 0;
    std::string last_;  // the last sample without t and seq
    bool started_ = false;
    std::int64_t events_ = 0;  // the tool's events already told
};

// A sample of the snapshot at t with sequence number seq: one line, no newline.
std::string SampleLine(const ToolSnapshot& snap, double t, std::uint32_t seq);

}  // namespace live

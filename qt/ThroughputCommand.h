// kelvorin --throughput TOOL.json [--sweep STEP FROM TO] [--gantt OUT] [--json]: the tool's
// cycle time, what decides it, the simulated lot and the what-if sweep, printed as a table
// (or JSON), the Gantt chart written if asked; no window, no display. Exit code 0, 1 for
// a tool file that cannot be read or is refused (or a chart that cannot be written), 2
// for a sweep step the tool does not have.
#pragma once

#include <QString>

#include "flow/Analysis.h"

struct CommandLine;

constexpr int kCommandLineSweepPoints = 21;

int RunThroughput(const CommandLine& options);

// The title the Gantt chart carries, here and in the panel.
QString GanttTitle(const flow::Tool& tool, const flow::Analysis& a);

// The transfer filmed off screen: `kelvorin --headless --record OUT ...`. The headless
// window runs the set-up script, the transfer is started (or resumed), and frames are
// taken on the animation clock: frame k is the picture presented at k / fps seconds after
// the start, read the way `snapshot` reads it, so the video plays at the transfer's real
// speed however long a frame took to render. The writer (qt/VideoWriter.h) encodes on a
// thread of its own meanwhile.
#pragma once

#include <cstdint>
#include <string>

struct CommandLine;

// The frames that cover `ticks` of the transfer: Tim_Animation's interval in ms, the
// speed in quarter ticks per firing (app/PlaybackState.h), at `fps` frames a second;
// a part of a frame's time counts as a frame.
std::int64_t RecordingFrames(std::int64_t ticks, int intervalMs, int speedQuarters, int fps);
// When frame k is taken, in whole ms of the clock after the start. Each time comes from k
// itself (not from adding a rounded step), so 1000 / fps never drifts; the clock's timers
// fall on whole ms, so the picture at the whole ms below is the picture at the exact time.
std::int64_t FrameTimeMs(std::int64_t frame, int fps);

// The whole recording, its options already checked (qt/CommandLine.h); the program's exit
// code: 0 done, 1 a failure (the output cannot be written, the set-up script fails, the
// encoder fails), 128 + the signal when a stop signal (SIGINT, SIGTERM, SIGHUP, SIGPIPE:
// io/Interrupt.h) stopped it, in the set-up script's waits as between frames. Whatever
// ends it early leaves no file behind, the event log of --events included. With
// --progress the video's temporary is named first ("temporary PATH"), so that the window
// that runs it can remove it should it have to kill the recorder.
int RecordVideo(const CommandLine& options);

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

#include "app/Tool.h"
#include "script/Json.h"

constexpr int kDumpEvents = 20;

Json DumpForm(const Tool& tool);

// The main window's state as one JSON object: what a script dumps and checks.
//   frames    frames presented since the program started
//   controls  every named control, the form ("Form1") and the timers, by name
//   state     every scene-state field under its own name
//   lights    the eight light slots
//   playback  paused, speed, step, ticks and caption of the transfer (app/Playback.h)
#pragma once

#include "app/Form1.h"
#include "script/Json.h"

Json DumpForm(const TForm1& form);

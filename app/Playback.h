// Playback of the transfer beyond "Anime Start" / "Anime Stop": pause and resume where
// the run stands, single ticks and single steps, a seek to any step of the cycle, a
// speed factor, and the line that says which step is playing. None of it replaces the
// specified buttons: a run is still started and stopped by Btn_AnimationStart, x2 still
// halves Tim_Animation's interval, and at speed 1 every firing of Tim_Animation plays
// exactly one tick, as specified.
//
// A pause is Tim_Animation disabled while the run goes on (AnimRunning stays true), so
// nothing of the run's state changes; "Anime Stop" during a pause stops the run as ever.
// A seek replays the deterministic engine from the reset "Anime Start" makes, with the
// view drawing nowhere, and then draws once.
#pragma once

#include <string>

#include "app/PlaybackState.h"

class Tool;

namespace playback {

// The speeds offered, slowest first, in quarters of the specified speed.
constexpr int kSpeedQuarters[] = {1, 2, 4, 8, 16};
std::string SpeedName(int quarters);  // "1/4", "1/2", "1", "2", "4"

bool Running(const Tool& t);  // a run has been started and not stopped
bool Paused(const Tool& t);   // a run is on but Tim_Animation stands still

// Each returns false, changing nothing, when it does not apply (and why, in `why`).
bool Pause(Tool& t, std::string* why = nullptr);   // needs a run that plays
bool Resume(Tool& t, std::string* why = nullptr);  // needs a paused run
void PlayPause(Tool& t);  // no run: "Anime Start"; playing: pause; paused: resume
// One tick, as a firing of Tim_Animation at speed 1 plays it (drawing as it draws).
// A run that plays is paused first; with no run, one is started, paused.
void StepTick(Tool& t);
// To the first tick of the next step of the table, drawn once at the end.
void StepToNextStep(Tool& t);
// To the first tick of table row `step` (0..100) in the cycle under way; the run keeps
// playing or stays paused; with no run, one is started, paused. False for a step
// outside the table.
bool Seek(Tool& t, int step, std::string* why = nullptr);
bool SetSpeed(Tool& t, int quarters, std::string* why = nullptr);

// Where the run stands, for the status bar and the dump: the transfer's step line while
// it runs ("Step 27/101 · ... · slot 3/25 · cycle 1"), the robot test's phase while that
// runs, both when both do, and "" when neither does.
std::string Caption(const Tool& t);
int StepNumber(const Tool& t);  // the step playing, counted from 1 (AnimStep + 1)

}  // namespace playback

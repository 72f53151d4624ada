// The window's playback memory and the one rule Tim_Animation's handler applies to it
// (app/Playback.h has the playback controls themselves).
#pragma once

#include <cstdint>

// The window's playback memory: not part of the scene state, so the specified dump's
// `state` is untouched; the dump shows it under `playback`.
struct PlaybackState {
    int SpeedQuarters = 4;   // ticks per firing of Tim_Animation, in quarters: 1, 2, 4, 8 or 16
    int Credit = 0;          // quarter ticks owed to the run from earlier firings
    std::int64_t Ticks = 0;  // ticks played since the run started (cycles and steps follow from it)
    // The two controls the run moves that its reset leaves alone, as they stood when the
    // run started: a seek puts them back before it replays.
    int StartAlgAngle = 0;  // Tkb_ALG_Angle's position
    int StartAtmSlot = 0;   // Cmb_RBT1_Slot's item
};

namespace playback {

// How many ticks one firing of Tim_Animation plays: the speed's quarters are added to
// the credit and every whole tick in it is paid out (1 at speed 1, 0 or 1 below it).
inline int TicksForFiring(PlaybackState& p) {
    constexpr int kQuartersPerTick = 4;
    p.Credit += p.SpeedQuarters;
    const int ticks = p.Credit / kQuartersPerTick;
    p.Credit %= kQuartersPerTick;
    return ticks;
}

}  // namespace playback

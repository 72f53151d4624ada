// The drawing library's state: one plain record per rendering context. Everything the
// library remembers from one call to the next is a field of it: the light table, what the
// context last received of it, the sends and the holds, the values a frame carries into
// the next, the surface and what the context was told outside the frames.
//
// The record of the context being drawn into sits in one place and is reached through
// GL(); LightTable (gl/Lights.h) names its table. A second context, an off-screen surface
// beside the window's view say, has a record of its own, kept by its owner and put in
// that place while it is drawn into (GLStateSwap). A frame drawn later than it was asked
// for is drawn under a copy of the record taken when it was asked for (GLReplay).
//
// Besides the record the library keeps only two tables of computed numbers in
// gl/Curved.cpp (rim angles' sines and cosines, a circle's divisions). They change no
// result, and any record would compute the very same numbers, so every record shares them.
#pragma once

#include <cstdint>

#include "gl/Carried.h"
#include "gl/Context.h"
#include "gl/Lights.h"
#include "gl/Surface.h"

struct GLState {
    LightTableT Lights{};     // the light table; all zero at start: every slot off, black, no spot
    SentLights Sent;          // the last table the context received, and the model-view it was sent under
    std::uint64_t Sends = 0;  // ApplyLights calls under this record
    int Holds = 0;            // open LightSendHolds
    bool HeldSend = false;    // a sending setter ran inside them
    CarriedState Carried;     // what the context's drawing leaves for the next frame, noted as sent
    Surface* View = nullptr;  // GLInit's surface; null before it and after GLRelease
    ContextSetup Setup;       // the clear colour, viewport and projection last told
    friend bool operator==(const GLState&, const GLState&) = default;
};

namespace glstate {
extern GLState current;  // reached through GL()
}

inline GLState& GL() { return glstate::current; }  // the record of the context being drawn into

// Puts `record` in the library's place for as long as it lives, and the record it replaces
// in `record`'s; at its end the two change places again, so `record` keeps what the
// drawing left in it and the first record is as it was. The context follows the record:
// if one was current, the first record's surface is released and the second's made
// current (a fresh record has none until GLInit), and the other way round at the end.
class GLStateSwap {
public:
    explicit GLStateSwap(GLState& record);
    ~GLStateSwap();
    GLStateSwap(const GLStateSwap&) = delete;
    GLStateSwap& operator=(const GLStateSwap&) = delete;

private:
    GLState& record_;
    bool wasCurrent_;  // some context was current as the swap began
};

// Draws a frame later than it was asked for, under `then`, the record as it was asked for.
// While it lives the library draws with then's light table, and the current context holds
// then's clear colour, viewport and projection and the lights it held then, with the
// values carried out of the frame before (noted, perhaps never sent) sent into it. At its
// end the present table, setup and lights are put back; what the frame leaves to carry on
// and the sends it made stay, as a frame drawn at once would have left them. With no
// context current (a frame walked, gl/Carried.h) only the light table is then's.
class GLReplay {
public:
    explicit GLReplay(const GLState& then);
    ~GLReplay();
    GLReplay(const GLReplay&) = delete;
    GLReplay& operator=(const GLReplay&) = delete;

private:
    LightTableT lights_;  // the present ones, put back at the end
    ContextSetup setup_;
    SentLights sent_;
    bool context_;  // a context was current: its setup and lights were replaced
};

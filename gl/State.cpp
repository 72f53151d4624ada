/*
 * Exchanges or overrides the contents of the one state record for a scope's lifetime; its address
 * stays fixed, so references such as LightTable remain valid.
 */
#include "gl/State.h"

#include <utility>

// Both are set before any code runs: a table read from another file's start-up code is there.
constinit GLState glstate::current{};
constinit LightTableT& LightTable = glstate::current.Lights;

GLStateSwap::GLStateSwap(GLState& record) : record_(record), wasCurrent_(GLIsCurrent()) {
    std::swap(GL(), record_);
    if (!wasCurrent_) return;
    // After the swap record_ holds the first record, so this releases the first surface.
    if (record_.View) record_.View->Release();
    if (GL().View) GL().View->MakeCurrent();
}

GLStateSwap::~GLStateSwap() {
    // Read before swapping back, since drawing may have changed View after the constructor ran.
    Surface* second = GL().View;
    std::swap(GL(), record_);
    if (second) second->Release();
    if (wasCurrent_ && GL().View) GL().View->MakeCurrent();
}

GLReplay::GLReplay(const GLState& then)
    : lights_(GL().Lights), setup_(GL().Setup), sent_(GL().Sent), context_(GLIsCurrent()) {
    if (context_) {
        GLRestoreSetup(then.Setup);
        if (!(GL().Sent == then.Sent)) SendLightsAgain(then.Sent);
        SendCarried();
    }
    GL().Lights = then.Lights;
}

GLReplay::~GLReplay() {
    if (context_) {
        GLRestoreSetup(setup_);
        // Compared afresh: the frame itself may have sent other lights.
        if (!(GL().Sent == sent_)) SendLightsAgain(sent_);
    }
    GL().Lights = lights_;
}

#include "scene/Warm.h"

#include <GL/gl.h>

#include "gl/Carried.h"
#include "gl/Lights.h"
#include "gl/State.h"
#include "scene/Frame.h"
#include "scene/Layout.h"

namespace {

// The plasma glows as the window's ReadControls sends them (slots 2 and 3).
void Glow(LightTableT& table, int pm, bool on) {
    LightParam& l = table[2 + pm];
    l.Enabled = on;
    l.Spot = true;
    l.SpotDirX = 0.0f;
    l.SpotDirY = -1.0f;
    l.SpotDirZ = 0.0f;
    l.SpotCutoff = 20.0f;
    l.SpotExponent = 2.0f;
    l.PosX = kProcessModule[pm].x;
    l.PosY = kProcessModule[pm].y;
    l.PosZ = kPlasmaGlowZ;
    l.PosW = 1.0f;
    l.Ambient = 0.5f;
    l.Diffuse = 0.3f;
    if (!l.Color) l.Color = 0xFF00FF;
}

// The combinations the transfer meets beside the one on screen: either plasma glow, or
// both. (Drawing more, wafers everywhere or frame-only drawing, compiled shaders the
// transfer never uses, and frame-only drawing after the lit ones made Mesa compile those
// again: measured on llvmpipe.)
struct Variant {
    bool pm1, pm2;  // the plasma glows
};
constexpr Variant kVariants[] = {{true, false}, {false, true}, {true, true}};

}  // namespace

void WarmFrames(const SceneState& s, Surface* view) {
    if (!s.DrawFill && s.DrawFrame) return;  // frame-only drawing has no lights: nothing to warm
    if (!view || !view->MakeCurrent()) return;
    const GLState saved = GL();
    for (const Variant& v : kVariants) {
        SceneState w = s;
        LightTableT lights = saved.Lights;
        Glow(lights, 0, v.pm1);
        Glow(lights, 1, v.pm2);
        w.PmPlasma = {v.pm1, v.pm2};
        w.LightingOn = true;
        GL().Lights = lights;
        DrawFrame(w);
    }
    glFinish();  // the compiling happens now, not at the first tick
    // The context as the record says it was: its lights, its carried values, its setup.
    if (saved.Sent.Sent) {
        SendLightsAgain(saved.Sent);
    } else {  // nothing was sent before: every light off, as a new context has them
        GL().Lights = {};
        ApplyLights();
    }
    GL() = saved;
    SendCarried();
    GLRestoreSetup(saved.Setup);
    view->Release();
}

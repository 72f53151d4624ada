// The light table: eight slots. 0 and 1 are the user lights, 2 and 3 the plasma glows
// of PM1 and PM2, 4 to 7 stay off. Slot i drives GL_LIGHT0 + i.
#pragma once

#include <array>
#include <cstdint>

#include "gl/Color.h"

struct LightParam {
    bool Enabled;                            // the slot's light is on
    float PosX, PosY, PosZ;                  // scene axes (z is height); a direction when PosW is 0
    float PosW;                              // 1 point light, 0 directional light
    float Ambient;                           // 0..1
    float Diffuse;                           // 0..1
    bool Spot;                               // the light is a spot
    float SpotDirX, SpotDirY, SpotDirZ;      // OpenGL axes (y up), sent unchanged
    float SpotCutoff;                        // degrees
    float SpotExponent;
    TColor Color;                            // 0x00BBGGRR
    friend bool operator==(const LightParam&, const LightParam&) = default;
};

constexpr int kLightSlots = 8;
using LightTableT = std::array<LightParam, kLightSlots>;

extern LightTableT& LightTable;  // the table of the record in place (gl/State.h)

struct ShapeParam;

bool AnyLightEnabled();                                                  // true when any slot is on
// The three setters below send the whole table at once, unless a LightSendHold is open;
// a slot outside 0..7 changes and sends nothing.
void SetLightEnabled(int slot, bool on);
void SetLightPos(int slot, float x, float y, float z, float w);          // scene axes
void SetLightColor(int slot, TColor color, float ambient, float diffuse);
void SetLightSpot(int slot, bool on, float dx, float dy, float dz, float cutoff, float exponent);  // not sent
void ApplyLights();  // sends the table to the current context, positions under the current model-view
std::uint64_t LightTableSends();  // ApplyLights calls under the record so far, for the frame benchmark

// The last table the context received and the model-view it was sent under (positions
// and spot directions are fixed by it). Text drawn before a frame sends its own table
// is lit by this one; a frame drawn later than it was asked for is lit as it would have
// been by sending it again.
struct SentLights {
    LightTableT Table{};
    std::array<float, 16> ModelView{};  // column by column, as OpenGL gives it
    bool Sent = false;                  // false: nothing since GLInit
    friend bool operator==(const SentLights&, const SentLights&) = default;
};
const SentLights& LightsSent();
void SendLightsAgain(const SentLights& s);  // s's table under s's model-view; the matrix and LightTable stay
void ForgetSentLights();                    // a new context has received nothing

// While a hold is open the sending setters only store; when the outermost hold closes,
// the table is sent once if any of them ran. Each send restates the whole table, so
// one send at the end draws the same as the run of sends it replaces.
class LightSendHold {
public:
    LightSendHold();
    ~LightSendHold();
    LightSendHold(const LightSendHold&) = delete;
    LightSendHold& operator=(const LightSendHold&) = delete;
};

void SetColor(TColor c);                             // plain colour, alpha 1
void SetMaterial(TColor c, float alpha);             // diffuse material, front and back
void SetShapeColor(bool outline, const ShapeParam& s);  // fill or outline colour: material when lit, else plain

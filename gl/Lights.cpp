#include "gl/Lights.h"

LightTableT LightTable{};

namespace {
LightParam* Slot(int slot) { return slot >= 0 && slot < kLightSlots ? &LightTable[slot] : nullptr; }
}  // namespace

bool AnyLightEnabled() {
    for (const LightParam& l : LightTable) {
        if (l.Enabled) return true;
    }
    return false;
}

void SetLightEnabled(int slot, bool on) {
    if (LightParam* l = Slot(slot)) l->Enabled = on;
}

void SetLightPos(int slot, float x, float y, float z, float w) {
    if (LightParam* l = Slot(slot)) {
        l->PosX = x;
        l->PosY = y;
        l->PosZ = z;
        l->PosW = w;
    }
}

void SetLightColor(int slot, TColor color, float ambient, float diffuse) {
    if (LightParam* l = Slot(slot)) {
        l->Color = color;
        l->Ambient = ambient;
        l->Diffuse = diffuse;
    }
}

void SetLightSpot(int slot, bool on, float dx, float dy, float dz, float cutoff, float exponent) {
    if (LightParam* l = Slot(slot)) {
        l->Spot = on;
        l->SpotDirX = dx;
        l->SpotDirY = dy;
        l->SpotDirZ = dz;
        l->SpotCutoff = cutoff;
        l->SpotExponent = exponent;
    }
}

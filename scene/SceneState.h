// The scene state: everything a frame is drawn from. The window's controls are its only
// source (TForm1::ReadControls copies them in); code that wants another pose, valve state
// or view changes the control, and the field follows at the next read. A frame reads
// nothing else (scene/Frame.h).
//
// Track bars hold integers. ReadControls alone turns them into scene units, each by
// one fixed factor, computed in extended precision and stored as float:
//   angles x 0.1 (degrees), zoom and shifts x 0.01, Trans x 0.1, light positions x 0.1,
//   light levels x 0.01, text position x 0.01, text width x 0.1,
//   robot R1 and R2 x 0.01, Z x 0.0001, T x 0.1 (degrees), X x 0.001, aligner angle x 1.
// Combo-box values are item indexes (-1: nothing selected). Colours are 0x00BBGGRR.
#pragma once

#include <array>
#include <cstdint>

#include "gl/Color.h"
#include "gl/TextParam.h"
#include "gl/Texture.h"
#include "motion/Equipment.h"
#include "motion/Teach.h"

struct SceneState {
    // View
    std::uint32_t ViewWidth = 0, ViewHeight = 0;  // view size in device pixels
    float XAngle = 0, ZAngle = 0;                 // degrees
    float Zoom = 0;
    float XShift = 0, YShift = 0, ZShift = 0;
    float Alpha = 0;                              // 0..1; 1 while no light is in use
    std::int32_t Resolution = 0;                  // segments of a full circle
    bool Ortho = false;
    std::array<bool, 4> MouseDrag{};              // [2 x shift + button]: rotate, zoom, shift across, shift in depth
    std::int32_t MouseLastX = 0, MouseLastY = 0;  // view pixels at the last press or move
    bool LightingOn = false;                      // at least one light slot in use
    bool DrawFloor = false, DrawFill = false, DrawFrame = false;
    bool SuppressEvents = false;                  // mutes the four equipment and axis handlers
    bool AnimRunning = false;
    std::int32_t AnimStep = 0, AnimTick = 0, AnimSlot = 0;
    TColor BackColor = 0, FrameColor = 0;

    // Text
    float TextVibrateOffset = 0;  // added to the text height while TextVibrate is on
    bool TextVibrate = false;
    TextParam Text;

    // Robots: [0] RBT1 "ATM", [1] RBT2 "VAC"
    std::array<float, 2> RbtR1{}, RbtR2{}, RbtZ{}, RbtX{};
    std::array<float, 2> RbtT{};  // degrees
    std::array<std::int32_t, 2> RbtSlot{};
    std::array<bool, 2> RbtDualArm{};
    std::array<std::array<bool, 2>, 2> RbtWafer{};  // [robot][arm]
    std::array<TColor, 2> RbtBodyColor{}, RbtHandColor{};
    bool RbtMultiDraw = false;
    bool RbtTestRunning = false;
    std::int32_t RbtTestPhase = 0, RbtTestTick = 0;
    bool RbtTestRotate = false;
    TeachTableT TeachTable{};  // filled once at construction

    // Equipment: [0] LP1 / PM1 / GV1 and so on
    bool DrawEFEM = false;
    std::array<bool, 2> LpFoup{}, LpDock{};
    FoupSlotsT FoupSlots{};  // [FOUP][slot]
    bool AlgWafer = false;
    float AlgAngle = 0;  // degrees
    bool LlChamber = false;
    std::array<bool, 2> LlWafer{};
    std::int32_t LlDoorValve = 0;  // ValveState
    bool TmChamber = false;
    std::array<std::int32_t, 4> GateValve{};  // ValveState
    std::array<bool, 2> PmDraw{};
    std::array<std::int32_t, 2> PmPin{};  // PinState
    std::array<bool, 2> PmWafer{}, PmPlasma{};
    TColor FoupColor = 0, TmPlateColor = 0, ChamberColor = 0, WaferColor = 0;
    std::array<TextureImage, 10> Textures{};  // slot 0 the EFEM panel, slot 1 the wafer pattern

    friend bool operator==(const SceneState&, const SceneState&) = default;
};

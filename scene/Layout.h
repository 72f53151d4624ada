// Where every module of the tool stands: scene units, z is height, the floor is z = 0.
// Centres of footprints; the module drawings place their parts relative to these.
#pragma once

#include "scene/ViewFit.h"

struct LayoutPoint {
    float x, y;
};

constexpr LayoutPoint kEfemCentre = {0.15f, 0.0f};        // x -0.25..0.55, y -0.2..0.2, z 0..1.0
constexpr LayoutPoint kRbt1Foot = {0.15f, 0.0f};          // the "ATM" robot; its X travel is added
constexpr float kRbt1FootZ = 0.0f;
constexpr LayoutPoint kLoadPort[2] = {{0.0f, 0.3f}, {0.3f, 0.3f}};  // LP1, LP2
constexpr LayoutPoint kAligner = {-0.35f, 0.0f};          // against the EFEM's -x face
constexpr LayoutPoint kDoorValve = {0.0f, -0.22f};        // DV, between the EFEM and the load lock
constexpr LayoutPoint kLoadLock = {0.0f, -0.34f};         // x -0.1..0.1, y -0.44..-0.24
constexpr LayoutPoint kGateValve1 = {0.0f, -0.46f};       // GV1, toward the load lock
constexpr LayoutPoint kTransferModule = {0.0f, -0.73f};   // chamber x -0.25..0.25, y -0.98..-0.48
constexpr LayoutPoint kRbt2Foot = {0.0f, -0.73f};         // the "VAC" robot; its X travel is added
constexpr float kRbt2FootZ = 0.05f;
constexpr LayoutPoint kGateValve3 = {0.0f, -1.0f};        // GV3, toward PM1
constexpr LayoutPoint kGateValve4 = {0.27f, -0.73f};      // GV4, toward PM2, turned 90 degrees
constexpr LayoutPoint kProcessModule[2] = {{0.0f, -1.17f}, {0.44f, -0.73f}};  // PM1, PM2
constexpr float kProcessModuleTurn[2] = {0.0f, -90.0f};   // each module's +y side faces the transfer module
constexpr float kProcessModuleCentreZ = 0.475f;           // chamber centre height
constexpr float kPlasmaGlowZ = 1.275f;                    // each plasma glow hangs above its module's centre
constexpr float kRobotScale = 1.3f;                       // model units to scene units

// Every slit valve of the tool: door valve and gate valves alike.
constexpr float kValveWidth = 0.2f, kValveDepth = 0.04f, kValveHeight = 0.06f;
constexpr float kValveCentreZ = 0.475f;
constexpr float kValveBar = 0.0166667f;  // frame bar width, one sixtieth

// Every wafer lying in a module: a thin disc.
constexpr float kWaferRadius = 0.065f;
constexpr float kWaferThickness = 0.0005f;
constexpr int kWaferTexture = 1;  // texture slot of the wafer pattern
constexpr int kPanelTexture = 0;  // texture slot of the EFEM panel picture

// The box the whole tool stands in, FOUPs, robots at every taught pose and the valves
// included (tests/scene/ViewFitTest.cpp checks it against what the frame draws); the
// view's fit frames it.
constexpr view::Box kToolBounds = {-0.46f, 0.65f, -1.38f, 0.41f, -0.01f, 1.01f};

// The tool's equipment vocabulary, shared by the motion, the tracker and the drawing:
// how many slots a FOUP has, and the states a valve or a pair of lift pins takes.
#pragma once

#include <array>

constexpr int kFoupSlotCount = 25;
using FoupSlotsT = std::array<std::array<bool, kFoupSlotCount>, 2>;  // [FOUP][slot]: a wafer lies there

// Valve combo boxes: 0 "Open", 1 "Close", 2 "Moving". Lift-pin combo boxes: 0 "Up", 1 "Mid", 2 "Down".
enum ValveState { kValveOpen = 0, kValveClose = 1, kValveMoving = 2 };
enum PinState { kPinUp = 0, kPinMid = 1, kPinDown = 2 };

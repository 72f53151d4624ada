// What a broken rule points at, and what the overlay outlines for it: the valves an arm
// passes and the stations it reaches.
#pragma once

enum class Mark {
    DoorValve,
    GateValve1,
    GateValve3,
    GateValve4,
    LoadPort1,
    LoadPort2,
    Aligner,
    LoadLock,
    ProcessModule1,
    ProcessModule2,
    Efem,
    TransferModule
};

const char* MarkName(Mark m);  // "DV", "GV1", "GV3", "GV4", "LP1", "LP2", "ALG", "L/L1", "PM1", "PM2", "EFEM", "TM"

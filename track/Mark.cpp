/*
 * Gives each mark its short label, a fixed string the caller need not free.
 */
#include "track/Mark.h"

const char* MarkName(Mark m) {
    switch (m) {
        case Mark::DoorValve:
            return "DV";
        case Mark::GateValve1:
            return "GV1";
        case Mark::GateValve3:
            return "GV3";
        case Mark::GateValve4:
            return "GV4";
        case Mark::LoadPort1:
            return "LP1";
        case Mark::LoadPort2:
            return "LP2";
        case Mark::Aligner:
            return "ALG";
        case Mark::LoadLock:
            return "L/L1";
        case Mark::ProcessModule1:
            return "PM1";
        case Mark::ProcessModule2:
            return "PM2";
        case Mark::Efem:
            return "EFEM";
        case Mark::TransferModule:
            return "TM";
    }
    // The switch has no default, so compilers that warn about unhandled enumerators can point out
    // a new mark; a value outside the enum gets an empty string.
    return "";
}

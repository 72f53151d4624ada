// One line per control of the bottom panel: what it sets and in what unit or scale, for
// the tooltips the front end shows. A table by control name, so each line can be held
// against the control it names (and tests/app/ControlHintsTest.cpp finds a line for
// every control a user can touch).
#pragma once

#include <string_view>

struct ControlHint {
    const char* name;  // the control's name
    const char* text;  // what it sets, its unit or scale
};

const ControlHint* ControlHints(int& count);
const char* FindControlHint(std::string_view name);  // null for a name without a line

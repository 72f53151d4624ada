// Dialogs the form asks: it sets the starting value, calls Execute and reads the answer.
// Who answers is a service: the Qt front end shows a real dialog, tests and scripts
// answer directly. With no answerer set, a dialog is cancelled.
#pragma once

#include <functional>
#include <string>

#include "ui/Controls.h"

class TColorDialog : public TObject {
public:
    TColor Color = clBlack;  // in: the colour shown first; out: the colour chosen
    bool Execute() { return Answer ? Answer(*this) : false; }  // true: confirmed
    std::function<bool(TColorDialog&)> Answer;
};

class TOpenDialog : public TObject {
public:
    std::string FileName;  // out: the file chosen
    bool Execute() { return Answer ? Answer(*this) : false; }
    std::function<bool(TOpenDialog&)> Answer;
};

// A main window on the virtual clock, created and shown as the program does it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/Form1.h"

struct FormFixture : ::testing::Test {
    VirtualTimerHost clock;
    std::unique_ptr<Tool> tool;
    TForm1* form = nullptr;  // the tool's panel

    // Constructs, runs the create event and, unless told not to, the show event.
    void Start(bool show = true, Surface* view = nullptr) {
        FormEnvironment env;
        env.Timers = &clock;
        env.View = view;
        tool = std::make_unique<Tool>(env);
        form = &tool->Panel();
        form->OnCreate(form);
        if (show) form->OnShow(form);
    }
    void SetUp() override { Start(); }
    void TearDown() override { tool.reset();
        form = nullptr; }
    int Frames() const { return form->FramesDrawn(); }
};

// A main window on the virtual clock, created and shown as the program does it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/Form1.h"

struct FormFixture : ::testing::Test {
    VirtualTimerHost clock;
    std::unique_ptr<TForm1> form;

    // Constructs, runs the create event and, unless told not to, the show event.
    void Start(bool show = true, Surface* view = nullptr) {
        FormEnvironment env;
        env.Timers = &clock;
        env.View = view;
        form = std::make_unique<TForm1>(env);
        form->OnCreate(form.get());
        if (show) form->OnShow(form.get());
    }
    void SetUp() override { Start(); }
    void TearDown() override { form.reset(); }
    int Frames() const { return form->FramesDrawn(); }
};

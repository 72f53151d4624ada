// The tool core as tests outside app/ drive it: a tool on the virtual clock, and its
// controls by the names the panel gives them (a name that is no control of that kind
// fails the test, naming it).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/Tool.h"

template <class C>
C* Ctl(const Tool& tool, std::string_view name) {
    if (C* c = tool.Find<C>(name)) return c;
    throw std::logic_error("the tool has no control named " + std::string(name) + " of the kind the test asks for");
}

inline TTimer* Timer(const Tool& tool, std::string_view name) {
    if (TTimer* t = tool.FindTimer(name)) return t;
    throw std::logic_error("the tool has no timer named " + std::string(name));
}

// A tool on the virtual clock, created and shown as the program does it.
struct ToolFixture : ::testing::Test {
    VirtualTimerHost clock;
    std::unique_ptr<Tool> tool;

    // Constructs, runs the create event and, unless told not to, the show event.
    void Start(bool show = true, Surface* view = nullptr) {
        FormEnvironment env;
        env.Timers = &clock;
        env.View = view;
        tool = std::make_unique<Tool>(env);
        TForm& form = tool->Form();
        form.OnCreate(&form);
        if (show) form.OnShow(&form);
    }
    void SetUp() override { Start(); }
    void TearDown() override { tool.reset(); }
    int Frames() const { return tool->FramesDrawn(); }
};

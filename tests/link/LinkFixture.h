// A tool on the virtual clock for the link to drive, and samples written by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/Tool.h"
#include "gl/EglSurface.h"
#include "tests/ToolFixture.h"

// One sample line: t, seq and the rest of the object as written ("" for nothing more).
inline std::string SampleText(double t, unsigned long long seq, const std::string& body = "") {
    char head[96];
    std::snprintf(head, sizeof head, "{\"kind\":\"sample\",\"t\":%.6f,\"seq\":%llu", t, seq);
    return std::string(head) + (body.empty() ? "" : "," + body) + "}";
}

// A tool as the program makes it, optionally on an off-screen view for pictures.
struct LinkTool {
    VirtualTimerHost clock;
    std::unique_ptr<EglSurface> view;
    std::unique_ptr<Tool> tool;

    explicit LinkTool(bool withView = false) {
        FormEnvironment env;
        env.Timers = &clock;
        if (withView) {
            view = std::make_unique<EglSurface>(160, 120);
            env.View = view.get();
            env.Present = Presenting::OncePerEvent;
        }
        tool = std::make_unique<Tool>(env);
        TForm& form = tool->Form();
        form.OnCreate(&form);
        form.OnShow(&form);
        clock.Advance(100);
        tool->PresentPending();
    }
    ~LinkTool() { tool.reset(); }
    int Bar(const char* name) const { return Ctl<TTrackBar>(*tool, name)->Position(); }
    int Item(const char* name) const { return Ctl<TComboBox>(*tool, name)->ItemIndex(); }
    bool Box(const char* name) const { return Ctl<TCheckBox>(*tool, name)->Checked(); }
};

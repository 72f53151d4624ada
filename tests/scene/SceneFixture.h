// A created main window whose module drawings run inside a feedback capture.
// The window has no surface of its own: it draws into the fixture's off-screen context.
// Both user lights are switched off so feedback colours are the plain colours drawn.
#pragma once

#include <memory>

#include "app/Form1.h"
#include "tests/gl/Feedback.h"

struct SceneFixture : GlFixture {
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        GlFixture::SetUp();
        form = std::make_unique<TForm1>();
        form->OnCreate(form.get());
        form->Chk_Light1->SetChecked(false);
        form->Chk_Light2->SetChecked(false);
        form->ReadControls();
        ResetState();
    }
    void TearDown() override {
        form.reset();
        GlFixture::TearDown();
    }

    // A record as the module drawings start theirs.
    ShapeParam Preset() {
        ShapeParam s{};
        form->InitModuleShape(s);
        return s;
    }
};

// The vertices of one colour (0x00BBGGRR) among the captured primitives of one kind.
inline std::vector<FbVertex> OfColour(const std::vector<FbPrimitive>& ps, FbPrimitive::Kind kind, TColor c) {
    const Vec3f want = ColorToVec3(c);
    std::vector<FbVertex> out;
    for (const auto& p : ps) {
        if (p.kind != kind) continue;
        for (const auto& v : p.v)
            if (std::fabs(v.r - want.r) < 1e-3f && std::fabs(v.g - want.g) < 1e-3f && std::fabs(v.b - want.b) < 1e-3f)
                out.push_back(v);
    }
    return out;
}

struct Extent {  // scene axes
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minH = 1e9f, maxH = -1e9f;
    bool Empty() const { return minX > maxX; }
};

inline Extent ExtentOf(const std::vector<FbVertex>& vs) {
    Extent e;
    for (const auto& v : vs) {
        e.minX = std::min(e.minX, v.x);
        e.maxX = std::max(e.maxX, v.x);
        e.minY = std::min(e.minY, v.z);
        e.maxY = std::max(e.maxY, v.z);
        e.minH = std::min(e.minH, v.y);
        e.maxH = std::max(e.maxH, v.y);
    }
    return e;
}

// The tooltip table: a line for every control of the panel a user can touch, and no
// line for a control that does not exist.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/ControlHints.h"
#include "tests/app/FormFixture.h"

namespace {

using Hints = FormFixture;

TEST_F(Hints, EveryControlOfThePanelHasALineAndEveryLineAControl) {
    int touched = 0;
    std::function<void(TWinContainer&)> visit = [&](TWinContainer& parent) {
        for (TControl* c : parent.Children()) {
            switch (c->Kind()) {
                case ControlKind::TrackBar:
                case ControlKind::CheckBox:
                case ControlKind::ComboBox:
                case ControlKind::Shape:
                case ControlKind::Button:
                case ControlKind::Edit:
                    ++touched;
                    EXPECT_NE(FindControlHint(c->Name()), nullptr) << c->Name();
                    break;
                default:
                    break;
            }
            if (auto* box = dynamic_cast<TWinContainer*>(c)) visit(*box);
        }
    };
    visit(*form->Pnl_Bottom);
    int count = 0;
    const ControlHint* hints = ControlHints(count);
    EXPECT_EQ(count, touched);
    for (int i = 0; i < count; ++i) EXPECT_NE(form->FindControl(hints[i].name), nullptr) << hints[i].name;
}

}  // namespace

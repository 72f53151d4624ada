// The control tables held against the window itself: every track bar has a row, and its
// value label shows the position over the row's divisor; each toggling button shows the
// row's captions as it is clicked.
#include <gtest/gtest.h>

#include <set>

#include "app/ControlTables.h"
#include "app/Format.h"
#include "tests/app/FormFixture.h"

namespace {

using ControlTables = FormFixture;

TEST_F(ControlTables, EveryTrackBarsLabelShowsItsPositionOverTheDivisor) {
    std::set<const TTrackBar*> rows;
    for (const TrackScale& row : TrackScales()) {
        auto* bar = tool->Find<TTrackBar>(row.Bar);
        const auto* label = tool->Find<TLabel>(row.Label);
        ASSERT_NE(bar, nullptr) << row.Bar;
        ASSERT_NE(label, nullptr) << row.Label;
        SCOPED_TRACE(bar->Name());
        EXPECT_TRUE(rows.insert(bar).second) << "two rows";
        EXPECT_EQ(FindTrackScale(bar->Name()), &row);
        // Near both ends: every digit the label shows is in use, and a sign.
        for (const int position : {bar->Max() - 3, bar->Min() + 3}) {
            bar->SetPosition(position);
            ASSERT_EQ(bar->Position(), position);
            EXPECT_EQ(label->Caption(),
                      FloatToStrF(static_cast<double>(position) / row.Divisor, 15, TrackScaleDigits(row.Divisor)));
        }
    }
    for (const auto& c : form->Components()) {
        if (c->Kind() != ControlKind::TrackBar) continue;
        EXPECT_TRUE(rows.count(static_cast<TTrackBar*>(c.get()))) << c->Name();
    }
    EXPECT_EQ(FindTrackScale("Tkb_Nothing"), nullptr);
    EXPECT_EQ(TrackScaleDigits(1), 0);
    EXPECT_EQ(TrackScaleDigits(10000), 4);
}

TEST_F(ControlTables, ToggleCaptionsAreTheOnesTheClicksShow) {
    for (const ToggleCaptions& row : ButtonToggleCaptions()) {
        auto* button = tool->Find<TButton>(row.Button);
        ASSERT_NE(button, nullptr) << row.Button;
        SCOPED_TRACE(button->Name());
        EXPECT_EQ(button->Caption(), row.Idle);
        button->Click();
        EXPECT_EQ(button->Caption(), row.Running);
        button->Click();
        EXPECT_EQ(button->Caption(), row.Idle);
    }
}

}  // namespace

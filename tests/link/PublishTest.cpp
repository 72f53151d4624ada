// Publish: a second tool following the first through its published samples holds the
// same controls at every tick of the transfer, the stream speaks the model, and an
// unchanged tool publishes nothing new.
#include <gtest/gtest.h>

#include "link/Link.h"
#include "link/Publish.h"
#include "tests/link/LinkFixture.h"

namespace {

// Gives the lines without their newlines. Text after the last newline is dropped, so a published
// line that was not ended would be missing from the result.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        out.push_back(text.substr(at, nl - at));
    return out;
}

TEST(LinkPublish, AMirrorHoldsTheSourcesControlsAtEveryTick) {
    // Only the source's clock is advanced in the loop and only its button is clicked, so whatever
    // moves in the mirror has come through the link.
    LinkTool source, mirror;
    live::Link link(*mirror.tool);
    live::Publisher publisher;
    Ctl<TButton>(*source.tool, "Btn_AnimationStart")->Click();
    // Publish appends to out, so the hello goes ahead of the first sample. It has to bring its own
    // newline, or the two would run together into one line and be refused.
    std::string out = live::Publisher::Hello("kelvorin", "test");
    int compared = 0;
    for (int tick = 0; tick < 1100; ++tick) {  // a whole cycle
        source.clock.Advance(50);
        publisher.Publish(*source.tool, source.clock.Now() / 1000.0, out);
        for (const std::string& line : Lines(out)) {
            const live::Received r = link.Receive(line, source.clock.Now() / 1000.0);
            ASSERT_NE(r.What, live::Received::Invalid) << r.Why << "\n" << line;
            // Only samples move the mirror's controls here. Driving after each one, before the
            // comparison, keeps the two tools at the same tick.
            if (r.Of == live::Kind::Sample) {
                ASSERT_EQ(link.DriveLatest(), "");
            }
        }
        out.clear();
        for (const live::FieldRow& row : live::Fields()) {
            if (!row.control) continue;
            const TControl* a = source.tool->FindControl(row.control);
            const TControl* b = mirror.tool->FindControl(row.control);
            // The cast on the source's control finds its kind. Both tools are built alike, so the
            // control of the same name in the mirror has the same kind and a static_cast is
            // enough.
            if (const auto* bar = dynamic_cast<const TTrackBar*>(a)) {
                ASSERT_EQ(static_cast<const TTrackBar*>(b)->Position(), bar->Position())
                    << row.control << " tick " << tick;
            } else if (const auto* combo = dynamic_cast<const TComboBox*>(a)) {
                ASSERT_EQ(static_cast<const TComboBox*>(b)->ItemIndex(), combo->ItemIndex()) << row.control;
            } else if (const auto* box = dynamic_cast<const TCheckBox*>(a)) {
                ASSERT_EQ(static_cast<const TCheckBox*>(b)->Checked(), box->Checked())
                    << row.control << " tick " << tick;
            }
        }
        ASSERT_EQ(mirror.tool->State().FoupSlots, source.tool->State().FoupSlots) << "tick " << tick;
        ++compared;
    }
    EXPECT_EQ(compared, 1100);
    EXPECT_EQ(link.HealthAt(source.clock.Now() / 1000.0).Gaps, 0);
    EXPECT_GT(link.HealthAt(source.clock.Now() / 1000.0).Events, 20) << "picks, places, valves, pins, plasma";
    EXPECT_EQ(mirror.tool->Tracking().Wafers().InTool(), source.tool->Tracking().Wafers().InTool());
}

TEST(LinkPublish, TheStreamSpeaksTheModel) {
    LinkTool source;
    live::Publisher publisher;
    std::string out;
    publisher.Publish(*source.tool, 0, out);
    EXPECT_EQ(Lines(out).size(), 1u) << "one sample: the tool as it stands";
    // Nothing may be appended here and no number used up: the first sample had seq 0, and the one
    // published after the valve moves has seq 1, not 2.
    EXPECT_FALSE(publisher.Publish(*source.tool, 0.05, out)) << "nothing changed, nothing new";
    Ctl<TComboBox>(*source.tool, "Cmb_TM_GV3")->SelectAsUser(kValveOpen);
    out.clear();
    ASSERT_TRUE(publisher.Publish(*source.tool, 0.1, out));
    // The order matters: the sample with the new state comes first, then the event that tells of
    // the change.
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 2u) << out;
    EXPECT_NE(lines[0].find(R"("valves":{"DV":"closed","GV1":"closed","GV3":"open","GV4":"closed"})"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find(R"("seq":1)"), std::string::npos);
    EXPECT_EQ(lines[1], R"({"kind":"event","t":0.1,"event":"valve","where":"GV3","state":"open"})");
    for (const std::string& line : lines) {
        const live::Parsed p = live::ParseMessage(line);
        EXPECT_TRUE(p.Ok) << p.Why;
    }
    const live::Parsed hello = live::ParseMessage(live::Publisher::Hello("kelvorin", "Kelvorin 0.1.0"));
    ASSERT_TRUE(hello.Ok) << hello.Why;
    EXPECT_EQ(hello.Msg.Hi.Source, "Kelvorin 0.1.0");
}

}  // namespace

// The change rules of the controls: clamp, compare, store, raise once.
#include <gtest/gtest.h>

#include "ui/Controls.h"

namespace {

// Puts controls into a known state, acts on them through their setters, and compares both the
// stored values and the number of events raised. The recorder supplies the handlers: one counts
// calls, the other lists the properties announced to an observer. It is attached once the starting
// state is set where only the later act should count. The track bar rules run from a table, the
// other controls have a test each, and a fixture with two panels and a button checks alignment,
// anchoring and resize events.
struct Recorder {
    int events = 0;
    std::vector<Prop> announced;
    // The handler keeps a pointer to this recorder, so the recorder must stay alive and in place
    // while the control can still raise events.
    TNotifyEvent Count() {
        return [this](TObject*) { ++events; };
    }
    PropertyObserver Watch() {
        return [this](TControl&, Prop p) { announced.push_back(p); };
    }
};

// The first three numbers set the bar up and are not counted; wantEvents covers act alone. As act
// is a plain function pointer, its lambdas cannot capture anything.
struct TrackCase {
    const char* name;
    int min, max, position;       // before
    void (*act)(TTrackBar&);      // what code does
    int wantMin, wantMax, wantPosition;
    int wantEvents;
};

// In MinAboveMaxRaisesMax the bar starts at 0..10 with position 5; SetMin(20) lifts the maximum to
// 20 as well, and the position follows to 20. Three values change, yet one event is raised, since
// only a change of position counts. RangeKeepingPositionRaisesNothing shows the other side: -250
// still lies in -1000..500, so there is no event.
const TrackCase kTrackCases[] = {
    {"PositionInRange", -900, 900, 150, [](TTrackBar& t) { t.SetPosition(300); }, -900, 900, 300, 1},
    {"SamePositionRaisesNothing", -900, 900, 150, [](TTrackBar& t) { t.SetPosition(150); }, -900, 900, 150, 0},
    {"PositionAboveMaxClamps", -900, 900, 150, [](TTrackBar& t) { t.SetPosition(5000); }, -900, 900, 900, 1},
    {"PositionBelowMinClamps", -900, 900, 150, [](TTrackBar& t) { t.SetPosition(-5000); }, -900, 900, -900, 1},
    {"ClampToCurrentRaisesNothing", -900, 900, 900, [](TTrackBar& t) { t.SetPosition(901); }, -900, 900, 900, 0},
    {"MinAbovePositionMovesIt", -4000, 500, -250, [](TTrackBar& t) { t.SetMin(10); }, 10, 500, 10, 1},
    {"MaxBelowPositionMovesIt", -4000, 500, -250, [](TTrackBar& t) { t.SetMax(-1000); }, -4000, -1000, -1000, 1},
    {"RangeKeepingPositionRaisesNothing", -4000, 500, -250, [](TTrackBar& t) { t.SetMin(-1000); }, -1000, 500, -250, 0},
    {"MinAboveMaxRaisesMax", 0, 10, 5, [](TTrackBar& t) { t.SetMin(20); }, 20, 20, 20, 1},
    {"MaxBelowMinLowersMin", 0, 10, 5, [](TTrackBar& t) { t.SetMax(-3); }, -3, -3, -3, 1},
};

void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

class TrackBarRule : public ::testing::TestWithParam<TrackCase> {};

TEST_P(TrackBarRule, ClampsAndRaisesOnlyOnChange) {
    const TrackCase& c = GetParam();
    TTrackBar t("t", nullptr);
    // The range goes in first, so that the starting position is clamped against the range of this
    // case.
    t.SetRange(c.min, c.max);
    t.SetPosition(c.position);
    Recorder r;
    // Attached after the set-up, so its changes are not counted.
    t.OnChange = r.Count();
    c.act(t);
    EXPECT_EQ(t.Min(), c.wantMin);
    EXPECT_EQ(t.Max(), c.wantMax);
    EXPECT_EQ(t.Position(), c.wantPosition);
    EXPECT_EQ(r.events, c.wantEvents);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackBarRule, ::testing::ValuesIn(kTrackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrackBar, HandlerSeesTheNewPositionAndCanNest) {
    // A handler that moves another slider runs that slider's handler before it returns.
    TTrackBar a("a", nullptr), b("b", nullptr);
    a.SetRange(0, 100);
    b.SetRange(0, 100);
    // Finding "b=60" between the two lines of a shows that the nested handler runs inside
    // SetPosition, not queued for later; "a=30" shows the new value is stored before the handler
    // is called.
    std::vector<std::string> order;
    a.OnChange = [&](TObject*) {
        order.push_back("a=" + std::to_string(a.Position()));
        b.SetPosition(a.Position() * 2);
        order.push_back("a done");
    };
    b.OnChange = [&](TObject*) { order.push_back("b=" + std::to_string(b.Position())); };
    a.SetPosition(30);
    EXPECT_EQ(order, (std::vector<std::string>{"a=30", "b=60", "a done"}));
}

TEST(CheckBox, CodeAndUserRaiseClickOnlyOnChange) {
    TCheckBox c("c", nullptr);
    Recorder r;
    c.OnClick = r.Count();
    // A new box is unchecked, so this sets the value it already has.
    c.SetChecked(false);
    EXPECT_EQ(r.events, 0);
    c.SetChecked(true);
    EXPECT_EQ(r.events, 1);
    c.SetChecked(true);
    EXPECT_EQ(r.events, 1);
    c.Toggle();  // a user's click goes through the same setter
    EXPECT_FALSE(c.Checked());
    EXPECT_EQ(r.events, 2);
}

TEST(ComboBox, CodeSelectsSilentlyUserPickRaises) {
    TComboBox c("c", nullptr);
    c.SetItems({"Open", "Close", "Moving"});
    Recorder r;
    c.OnChange = r.Count();
    c.SetItemIndex(1);
    EXPECT_EQ(c.ItemIndex(), 1);
    EXPECT_EQ(c.Text(), "Close");
    EXPECT_EQ(r.events, 0);
    // The user's path raises OnChange, while SetItemIndex above left the count at zero.
    c.SelectAsUser(2);
    EXPECT_EQ(c.ItemIndex(), 2);
    EXPECT_EQ(r.events, 1);
    c.SelectAsUser(2);  // picking the shown item again is still a pick
    EXPECT_EQ(r.events, 2);
}

TEST(ComboBox, OutOfRangeIndexSelectsNothing) {
    TComboBox c("c", nullptr);
    c.SetItems({"S", "M", "L"});
    // 3 is the first index past the three items, and -2 lies below the -1 that stands for no
    // selection.
    for (int bad : {3, 99, -2}) {
        // Selects a valid item first, so that the bad index is seen to clear a selection and not
        // merely to find none.
        c.SetItemIndex(1);
        c.SetItemIndex(bad);
        EXPECT_EQ(c.ItemIndex(), -1) << bad;
        EXPECT_EQ(c.Text(), "");
    }
    c.SetItemIndex(2);
    c.SetItems({"1", "2"});  // new items clear the selection
    EXPECT_EQ(c.ItemIndex(), -1);
}

TEST(Edit, TextIsCutToMaxLengthInCharacters) {
    TEdit e("e", nullptr);
    e.SetMaxLength(20);
    Recorder r;
    e.OnChange = r.Count();
    e.SetText("Robot Test");
    EXPECT_EQ(r.events, 1);
    e.SetText("Robot Test");
    EXPECT_EQ(r.events, 1);
    e.SetText("abcdefghijklmnopqrstuvwxyz");
    // The 26 letters are cut to the first 20, and the cut text still differs from the old one, so
    // one event follows.
    EXPECT_EQ(e.Text(), "abcdefghijklmnopqrst");
    EXPECT_EQ(r.events, 2);
    // Characters, not bytes: a two-byte character is kept whole or dropped whole.
    e.SetText(std::string(19, 'x') + "\xC3\xA9\xC3\xA9");
    // The input has 21 characters in 23 bytes; 20 characters are kept, in 21 bytes. A cut at 20
    // bytes would split the first two-byte character.
    EXPECT_EQ(e.Text(), std::string(19, 'x') + "\xC3\xA9");
}

TEST(Observer, HearsEveryChangeButNeverRaisesEvents) {
    TTrackBar t("t", nullptr);
    Recorder events, props;
    t.OnChange = events.Count();
    t.Observer = props.Watch();
    t.SetRange(0, 20);
    t.SetPosition(4);
    t.SetPosition(4);
    t.SetEnabled(false);
    t.SetCaption("x");
    // The second SetPosition(4) adds no entry, and SetRange announces Range without Position, as
    // the position did not move.
    EXPECT_EQ(props.announced, (std::vector<Prop>{Prop::Range, Prop::Position, Prop::Enabled, Prop::Caption}));
    EXPECT_EQ(events.events, 1);
}

// A window with a bottom-aligned panel, a client-aligned view and a right-anchored button.
struct LayoutFixture : ::testing::Test {
    TForm form{"Form"};
    TPanel* bottom = form.Make<TPanel>("Bottom", nullptr);
    TPanel* view = form.Make<TPanel>("View", nullptr);
    TButton* exit = form.Make<TButton>("Exit", bottom);
    std::vector<int> viewHeights;
    void SetUp() override {
        form.SetClientSize(598, 537);
        bottom->Align = TAlign::alBottom;
        bottom->SetBounds({0, 304, 598, 233});
        view->Align = TAlign::alClient;
        // Lays out once both alignments are set: the bottom panel keeps its 233 of the 537, and
        // the view gets the remaining 304.
        form.Realign();
        // Placed while the panel is 598 wide, which leaves 598 - 530 - 59 = 9 to the right edge,
        // the gap the anchor has to keep.
        exit->SetBounds({530, 8, 59, 21});
        exit->AnchorRight = true;
        // Connected last, so the layout during set-up is not recorded.
        view->OnResize = [this](TObject*) { viewHeights.push_back(view->Height()); };
    }
};

TEST_F(LayoutFixture, BottomPanelAndViewShareTheClientArea) {
    EXPECT_EQ(view->Bounds(), (TRect{0, 0, 598, 304}));
    bottom->SetHeight(40);
    EXPECT_EQ(bottom->Bounds(), (TRect{0, 497, 598, 40}));
    // 537 - 40 = 497; after the form shrinks to 340, the same panel leaves 300.
    EXPECT_EQ(view->Height(), 497);
    form.SetClientSize(598, 340);
    EXPECT_EQ(bottom->Top(), 300);
    EXPECT_EQ(view->Height(), 300);
    EXPECT_EQ(viewHeights, (std::vector<int>{497, 300}));  // one resize event per change
}

TEST_F(LayoutFixture, WideningKeepsRightAnchoredControlsAtTheEdge) {
    form.SetClientSize(798, 537);
    EXPECT_EQ(bottom->Width(), 798);
    // The panel grows by 200, and the button moves along from 530 to 730 without a change of its
    // own bounds by the test.
    EXPECT_EQ(exit->Left(), 730);
    form.SetClientSize(598, 537);
    EXPECT_EQ(exit->Left(), 530);
}

TEST(Form, FindsControlsByNameAndTellsActivation) {
    TForm form("Form");
    TCheckBox* box = form.Make<TCheckBox>("Chk_A", nullptr);
    EXPECT_EQ(form.FindControl("Chk_A"), box);
    EXPECT_EQ(form.FindControl("Chk_B"), nullptr);
    int activated = 0;
    form.OnActivate = [&](TObject*) { ++activated; };
    form.SetActive(true);
    form.SetActive(true);
    form.SetActive(false);  // another program in front, then back
    form.SetActive(true);
    EXPECT_TRUE(form.Active());
    // Neither the repeated call nor the return after losing activation raises OnActivate again.
    EXPECT_EQ(activated, 1);
}

}  // namespace

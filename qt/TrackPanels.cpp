/*
 * Shows what the form's tracking knows: a map of wafers with their histories, the event table and
 * the interlock line. Nothing is pushed into these widgets. They hold a const reference to the
 * form and read it again on each Refresh, paint or hover, so the form must be alive at those
 * times. In the map, PlaceRect alone decides where a place lies, and both painting and hit-testing
 * use it. A click passes a wafer index to the panel, which remembers the wafer by its Id.
 */
#include "qt/TrackPanels.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/Tool.h"
#include "qt/EventsModel.h"

namespace {

//-----------------------------------------------------------------------------
// The map's layout
//-----------------------------------------------------------------------------

constexpr int kMargin = 8;
// PlaceRect starts its slots and stations below this band, and paintEvent writes two lines of text
// into it.
constexpr int kHeader = 34;         // a column's title and the FOUP's state under it
constexpr int kSlotW = 78, kSlotH = 15, kSlotGap = 2;
constexpr int kColumnGap = 14;
constexpr int kStationW = 96, kStationH = 30, kStationGap = 8;
constexpr int kLegendH = 22;

// The stations in the column beside the FOUPs, top to bottom, as a reader follows a wafer.
constexpr track::Place kStationColumn[] = {track::kAtmHand, track::kAligner, track::kLoadLock, track::kVacHand,
                                           track::kPm1,     track::kPm2,     track::kAtmHand2, track::kLoadLock2,
                                           track::kVacHand2};

// clang-format off
struct StateColour {
    track::ProcessingState state;
    // In 0xRRGGBB form. QColor::fromRgb ignores the alpha byte, so these come out opaque although
    // that byte is zero.
    QRgb fill;
};
// Read by both the map and the legend, so a state added here appears in both.
constexpr StateColour kStateColours[] = {
    {track::ProcessingState::NeedsProcessing, 0xd0d0d0},  // grey: as it came
    {track::ProcessingState::InProcess,       0xffa726},  // orange: under the plasma
    {track::ProcessingState::Processed,       0x43a047},  // green: done
    {track::ProcessingState::Aborted,         0x8e24aa},  // violet: taken out under the plasma
};
// clang-format on

QColor StateColor(track::ProcessingState p) {
    for (const StateColour& c : kStateColours)
        if (c.state == p) return QColor::fromRgb(c.fill);
    // A state missing from the table is drawn white and has no legend entry.
    return Qt::white;
}

// There is one gap fewer than there are slots, hence the subtraction: 3 slots would take 3 * 17 -
// 2 = 49 pixels.
int SlotsHeight() { return kFoupSlotCount * (kSlotH + kSlotGap) - kSlotGap; }

QString Seconds(std::int64_t tick) { return QString::fromStdString(track::FormatTime(tick)) + " s"; }

QString FoupState(const Tool& f, int port) {
    // Presence is tested first, so a port without a FOUP is never described as docked or undocked.
    if (!f.LookNow().foup[port]) return QStringLiteral("no FOUP");
    return f.LookNow().dock[port] ? QStringLiteral("docked") : QStringLiteral("undocked");
}

}  // namespace

QString HistoryText(const Tool& form, int index) {
    const auto& wafers = form.Tracking().Wafers().Wafers();
    // The index is a position in the tracker's wafer list. Anything outside the list, including
    // the -1 that stands for no wafer, gives an empty text.
    if (index < 0 || index >= static_cast<int>(wafers.size())) return {};
    const track::Wafer& w = wafers[index];
    QString text = QStringLiteral("%1: %2, %3\n")
                       .arg(QString::fromStdString(w.Id), track::ProcessingName(w.Processing),
                            track::TransportName(w.Transport));
    for (const track::Stay& s : w.History) {
        // The -7 pads place names on the right to seven characters, so the times line up in the
        // fixed-width font of WafersPanel. A negative Left means the wafer is still there, and its
        // stay ends in "now".
        text += QStringLiteral("  %1  %2 - %3\n")
                    .arg(QString::fromStdString(track::PlaceName(s.At)), -7)
                    .arg(Seconds(s.Entered), s.Left >= 0 ? Seconds(s.Left) : QStringLiteral("now"));
    }
    if (w.At == track::kNowhere) text += QStringLiteral("  removed\n");
    return text.trimmed();
}

//-----------------------------------------------------------------------------
// WaferMap
//-----------------------------------------------------------------------------

WaferMap::WaferMap(const Tool& form, QWidget* parent) : QWidget(parent), form_(form) {
    setMouseTracking(true);
    setObjectName(QStringLiteral("WaferMap"));
}

QSize WaferMap::sizeHint() const {
    // The width is 16 of margins + 156 for two FOUPs + 28 of gaps + 96 for the stations = 296. It
    // has to follow the columns that PlaceRect lays out.
    return {2 * kMargin + 2 * kSlotW + 2 * kColumnGap + kStationW, 2 * kMargin + kHeader + SlotsHeight() + kLegendH + 6};
}

QRect WaferMap::PlaceRect(int p) const {
    if (track::IsSlot(p)) {
        // Slots are numbered through both FOUPs in one run, so the remainder gives the slot within
        // its own FOUP.
        const int port = track::PortOf(p), slot = p % kFoupSlotCount;
        const int x = kMargin + port * (kSlotW + kColumnGap);
        // Slot 0 lies at the bottom, so the row is counted from the other end. The highest slot
        // gets y = 8 + 34 = 42, and each one below it adds 17.
        const int y = kMargin + kHeader + (kFoupSlotCount - 1 - slot) * (kSlotH + kSlotGap);
        return {x, y, kSlotW, kSlotH};
    }
    // The position in kStationColumn is the row. The third entry, kLoadLock, lands at x = 8 + 2 *
    // 92 = 192 and y = 42 + 2 * 38 = 118.
    for (int i = 0; i < static_cast<int>(std::size(kStationColumn)); ++i) {
        if (kStationColumn[i] != p) continue;
        const int x = kMargin + 2 * (kSlotW + kColumnGap);
        return {x, kMargin + kHeader + i * (kStationH + kStationGap), kStationW, kStationH};
    }
    // A place in neither column gets a null rectangle, which contains no point and is empty, so it
    // can't be hit and isn't painted.
    return {};
}

QColor WaferMap::ColorAt(int p) const {
    const int w = form_.Tracking().Wafers().WaferAt(p);
    // An invalid colour stands for an empty place, so callers test for a wafer before painting
    // with it.
    if (w < 0) return {};
    return StateColor(form_.Tracking().Wafers().Wafers()[w].Processing);
}

int WaferMap::WaferAt(QPoint pt) const {
    // Returns the wafer's index, or -1 between the places and over an empty one. A station that
    // paintEvent leaves out holds no wafer, so pointing there gives -1 as well.
    for (int p = 0; p < track::kPlaces; ++p)
        if (PlaceRect(p).contains(pt)) return form_.Tracking().Wafers().WaferAt(p);
    return -1;
}

void WaferMap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Keeps the one-pixel outlines sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const auto& tracker = form_.Tracking().Wafers();
    QFont bold = font();
    bold.setBold(true);

    // Column titles: the FOUPs with their state, the stations.
    for (int port = 0; port < 2; ++port) {
        // The same column formula as in PlaceRect. Change both together or the titles drift away
        // from their slots.
        const int x = kMargin + port * (kSlotW + kColumnGap);
        painter.setFont(bold);
        painter.drawText(QRect(x, kMargin, kSlotW, 16), Qt::AlignHCenter, QStringLiteral("LP%1").arg(port + 1));
        painter.setFont(font());
        painter.drawText(QRect(x, kMargin + 15, kSlotW, 16), Qt::AlignHCenter, FoupState(form_, port));
    }
    painter.setFont(bold);
    painter.drawText(QRect(kMargin + 2 * (kSlotW + kColumnGap), kMargin, kStationW, 16), Qt::AlignHCenter,
                     QStringLiteral("Stations"));
    painter.setFont(font());

    for (int p = 0; p < track::kPlaces; ++p) {
        const QRect r = PlaceRect(p);
        if (r.isEmpty()) continue;
        const int w = tracker.WaferAt(p);
        const bool station = !track::IsSlot(p);
        // The never-drawn second hands and load-lock stage show only when a wafer is there.
        if (station && w < 0 && (p == track::kAtmHand2 || p == track::kVacHand2 || p == track::kLoadLock2)) continue;
        // The wafers of a FOUP that has been taken away remain in its slots on the map, drawn
        // paler and with grey text.
        const bool away = track::IsSlot(p) && !form_.LookNow().foup[track::PortOf(p)];
        painter.setPen(QColor(0x90, 0x90, 0x90));
        painter.setBrush(w >= 0 ? ColorAt(p) : QColor(Qt::transparent));
        if (away && w >= 0) painter.setBrush(ColorAt(p).lighter(130));
        // With a one-pixel pen, drawRect covers one pixel more than the rectangle's width and
        // height. Taking one off keeps the outline inside the place and leaves the two-pixel gap
        // between slots free.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(away ? QColor(0x70, 0x70, 0x70) : QColor(Qt::black));
        if (station) {
            painter.drawText(r.adjusted(4, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop,
                             QString::fromStdString(track::PlaceName(p)));
            if (w >= 0)
                painter.drawText(r.adjusted(4, 0, -2, -1), Qt::AlignLeft | Qt::AlignBottom,
                                 QString::fromStdString(tracker.Wafers()[w].Id));
        } else if (w >= 0) {
            painter.drawText(r, Qt::AlignCenter, QString::fromStdString(tracker.Wafers()[w].Id));
        }
    }

    // The legend.
    int x = kMargin;
    // Measured from the bottom of the widget, so the legend moves down when the panel gives the
    // map more height.
    const int y = height() - kMargin - kLegendH + 6;
    for (const StateColour& c : kStateColours) {
        painter.setPen(QColor(0x90, 0x90, 0x90));
        painter.setBrush(QColor::fromRgb(c.fill));
        painter.drawRect(x, y + 3, 10, 10);
        painter.setPen(Qt::black);
        const QString name = track::ProcessingName(c.state);
        painter.drawText(x + 14, y, 200, 16, Qt::AlignLeft | Qt::AlignVCenter, name);
        // The 20 is made up of 14 from the box's left edge to its text and 6 before the next
        // entry.
        x += 20 + painter.fontMetrics().horizontalAdvance(name);
    }
}

bool WaferMap::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int w = WaferAt(help->pos());
        if (w >= 0) {
            QToolTip::showText(help->globalPos(), HistoryText(form_, w), this);
        } else {
            QToolTip::hideText();
            e->ignore();
        }
        return true;
    }
    return QWidget::event(e);
}

void WaferMap::mousePressEvent(QMouseEvent* e) {
    // A click on an empty spot reports -1, which the panel takes as clearing the selection.
    if (OnSelect) OnSelect(WaferAt(e->position().toPoint()));
}

//-----------------------------------------------------------------------------
// WafersPanel
//-----------------------------------------------------------------------------

WafersPanel::WafersPanel(const Tool& form, QWidget* parent)
    : QWidget(parent), form_(form), summary_(new QLabel(this)), map_(new WaferMap(form, this)), history_(new QLabel(this)) {
    setObjectName(QStringLiteral("WafersPanel"));
    summary_->setObjectName(QStringLiteral("WafersSummary"));
    summary_->setWordWrap(true);
    history_->setObjectName(QStringLiteral("WaferHistory"));
    history_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    history_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    QFont fixed = history_->font();
    // The columns in HistoryText are padded with spaces, so they line up only in a fixed-width
    // font.
    fixed.setFamily(QStringLiteral("DejaVu Sans Mono"));
    history_->setFont(fixed);
    history_->setText(QStringLiteral("Click a wafer for its history."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(map_);
    layout->addWidget(history_, 1);
    map_->OnSelect = [this](int w) {
        const auto& wafers = form_.Tracking().Wafers().Wafers();
        // The selection is kept as an Id and looked up again at each refresh, so it doesn't depend
        // on the wafer keeping its position in the list.
        selected_ = w >= 0 ? QString::fromStdString(wafers[w].Id) : QString();
        ShowHistory();
    };
    Refresh();
}

QString WafersPanel::Summary() const {
    const track::Monitor& m = form_.Tracking();
    QString text = QStringLiteral("In the tool: %1   Processed: %2   Back in their FOUPs: %3")
                       .arg(m.Wafers().InTool())
                       .arg(m.Wafers().Processed())
                       .arg(m.Wafers().Completed());
    // Zero ticks means that no whole cycle has been timed yet, so a sentence stands in for the
    // rate.
    if (m.LastCycleTicks() > 0) {
        text += QStringLiteral("\nThroughput: %1 wafers/h (the last cycle: %2 wafers in %3)")
                    .arg(m.Throughput(), 0, 'f', 1)
                    .arg(m.LastCycleWafers())
                    .arg(Seconds(m.LastCycleTicks()));
    } else {
        text += QStringLiteral("\nThroughput: after the first whole cycle of the animation");
    }
    return text;
}

void WafersPanel::ShowHistory() {
    const track::Wafer* w = selected_.isEmpty() ? nullptr : form_.Tracking().Wafers().Find(selected_.toStdString());
    // Covers both no selection and a selected Id that the tracker no longer finds.
    if (!w) {
        history_->setText(QStringLiteral("Click a wafer for its history."));
        return;
    }
    // HistoryText wants an index, which is got by subtracting the start of the list. That works
    // only because Find returns a pointer into this same list.
    history_->setText(HistoryText(form_, static_cast<int>(w - form_.Tracking().Wafers().Wafers().data())));
}

void WafersPanel::Refresh() {
    summary_->setText(Summary());
    // Only schedules a repaint. The map reads the tracker when paintEvent runs.
    map_->update();
    ShowHistory();
}

//-----------------------------------------------------------------------------
// Events
//-----------------------------------------------------------------------------

EventsPanel::EventsPanel(const Tool& form, QWidget* parent)
    : QWidget(parent), form_(form), model_(new EventsModel(form.Tracking().Events(), this)), table_(new QTableView(this)), count_(new QLabel(this)) {
    setObjectName(QStringLiteral("EventsPanel"));
    table_->setObjectName(QStringLiteral("EventsTable"));
    table_->setModel(model_);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    count_->setObjectName(QStringLiteral("EventsCount"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(count_);
    layout->addWidget(table_, 1);
    table_->setMinimumHeight(180);
    // The newest event stays in sight until the reader scrolls away from the end; the
    // range grows after the rows come (the view lays them out later), so it is followed.
    QScrollBar* bar = table_->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        // Scroll movements that the model causes during Refresh are not the reader's, so they
        // don't change `following_`. Scrolling back to the end turns following on again.
        if (!refreshing_) following_ = value >= bar->maximum();
    });
    QObject::connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
        // Moving the bar to its new end brings back valueChanged with the maximum, so following
        // stays on.
        if (following_) bar->setValue(max);
    });
    const int widths[] = {56, 70, 118, 66, 66, 66};  // the message takes what is left
    // The header has sections to resize only once the model is set, so this has to come after
    // setModel.
    for (int c = 0; c < static_cast<int>(std::size(widths)); ++c) table_->horizontalHeader()->resizeSection(c, widths[c]);
    Refresh();
}

void EventsPanel::Refresh() {
    // Set just around Sync, so that the scroll bar's handler can tell new rows from the reader's
    // own scrolling.
    refreshing_ = true;
    model_->Sync();
    refreshing_ = false;
    if (following_) table_->scrollToBottom();
    const track::EventLog& log = form_.Tracking().Events();
    // Three different counts: all events logged, the rows in the table, and the events the log
    // still keeps, which are the ones an export writes.
    count_->setText(QStringLiteral("%1 events, the last %2 shown; File > Export events writes the %3 kept")
                        .arg(log.Count())
                        .arg(model_->rowCount())
                        .arg(log.Kept().size()));
}

//-----------------------------------------------------------------------------
// InterlockLine
//-----------------------------------------------------------------------------

InterlockLine::InterlockLine(const Tool& form, QWidget* parent) : QLabel(parent), form_(form) {
    setObjectName(QStringLiteral("InterlockLine"));
    Refresh();
}

void InterlockLine::Refresh() {
    const auto& breaches = form_.Tracking().Breaches();
    if (breaches.empty()) {
        setText(QStringLiteral("Interlocks: none broken"));
        // Takes off the red and bold of an earlier breach. The tooltip is emptied for the same
        // reason.
        setStyleSheet({});
        setToolTip({});
        return;
    }
    QString text = QStringLiteral("Interlock: ") + QString::fromStdString(breaches.front().message);
    // The line has room for the first breach only, and the rest are counted: three breaches show
    // the first and "(+2 more)".
    if (breaches.size() > 1) text += QStringLiteral("  (+%1 more)").arg(breaches.size() - 1);
    setText(text);
    setStyleSheet(QStringLiteral("color: #d00000; font-weight: bold;"));
    QString all;
    // The tooltip lists every breach, the first one included, each with its rule in front. The
    // last line break is trimmed off.
    for (const auto& b : breaches) all += QString::fromStdString(b.rule + ": " + b.message) + "\n";
    setToolTip(all.trimmed());
}

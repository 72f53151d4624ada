// The Throughput panel: the flow model's answers as widgets, the sweep in Qt Charts.
#include "qt/ThroughputPanel.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

#include "flow/Simulation.h"
#include "qt/ThroughputCommand.h"

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }
// Takes seconds. Schedule times are converted with flow::Seconds before they come here.
QString Secs(double s, int decimals = 3) { return Text(flow::FormatSeconds(s, decimals)); }

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] GanttView
//-----------------------------------------------------------------------------

GanttView::GanttView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // Qt no longer clears the background before paintEvent, so paintEvent has to cover the whole
    // widget itself, even when there is no schedule to draw.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Keeps the address and not a copy: `s` must stay alive until the next call, because TextAt reads
// its tracks on every hover. Null empties the view. The painter is rebuilt on each call, so call
// this again whenever the schedule's contents change, even at the same address.
void GanttView::SetSchedule(const flow::Schedule* s, const QString& title) {
    schedule_ = s;
    painter_ = s ? std::make_unique<GanttPainter>(*s, title) : nullptr;
    // The scroll area is told not to resize its widget, so the view has to take its natural size
    // itself. Without this a longer schedule would stay cut to the old size.
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize GanttView::sizeHint() const { return painter_ ? painter_->NaturalSize() : QSize(640, 200); }

QString GanttView::TextAt(QPoint p) const {
    if (!painter_) return {};
    // The painter sets the track along with the interval it finds. The index is used only after
    // the null check below, so this -1 is not meant to reach the cast.
    int track = -1;
    const flow::Interval* i = painter_->At(p, rect(), &track);
    if (!i) return {};
    const flow::Track& t = schedule_->tracks[static_cast<std::size_t>(track)];
    QString text = QStringLiteral("%1 %2 %3-%4 s")
                       .arg(Text(t.name), QLatin1String(flow::StateName(i->state)), Secs(flow::Seconds(i->start)),
                            Secs(flow::Seconds(i->end)));
    if (!i->what.empty()) text += QStringLiteral(": ") + Text(i->what);
    return text;
}

void GanttView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!painter_) {
        // Needed because of WA_OpaquePaintEvent: without the fill, old pixels could stay on
        // screen.
        p.fillRect(rect(), palette().window());
        return;
    }
    painter_->Paint(p, rect());
}

bool GanttView::event(QEvent* e) {
    // The text is looked up only when Qt asks for a tooltip, so nothing is computed on plain mouse
    // moves. Over an empty spot the old tip is hidden, so that it doesn't go on naming an interval
    // the pointer has left.
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString text = TextAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(e);
}

//-----------------------------------------------------------------------------
// [SECTION] ThroughputPanel: layout
//-----------------------------------------------------------------------------

ThroughputPanel::ThroughputPanel(QWidget* parent) : QWidget(parent) {
    // Builds all the widgets first, then the two file-name hooks and the connections, and calls
    // SetTool last. SetTool writes into the labels, the tree, the chart and the sweep's controls,
    // so none of them may still be unset by then.
    setObjectName(QStringLiteral("ThroughputPanel"));
    auto* top = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    ToolLabel = new QLabel;
    ToolLabel->setWordWrap(true);
    OpenButton = new QPushButton(QStringLiteral("Open tool..."));
    OpenButton->setToolTip(
        QStringLiteral("A tool description file (JSON): the published single-cluster form or "
                       "the whole tool"));
    head->addWidget(ToolLabel, 1);
    head->addWidget(OpenButton);
    top->addLayout(head);

    auto* figures = new QGridLayout;
    // `value` is a reference to the member pointer, so each call both places a new label and
    // stores it in the panel.
    const auto row = [&](int r, const QString& name, QLabel*& value) {
        figures->addWidget(new QLabel(name), r, 0, Qt::AlignLeft | Qt::AlignTop);
        value = new QLabel;
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        figures->addWidget(value, r, 1);
    };
    row(0, QStringLiteral("Decided by"), DecidingLabel);
    row(1, QStringLiteral("Cycle time"), CycleLabel);
    row(2, QStringLiteral("Throughput"), RateLabel);
    row(3, QStringLiteral("First wafer, lot"), FirstLabel);
    row(4, QStringLiteral("Simulated"), SimulatedLabel);
    figures->setColumnStretch(1, 1);
    QFont big = DecidingLabel->font();
    big.setBold(true);
    // The size is relative to the label's own font: 10 pt becomes 13 pt.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    DecidingLabel->setFont(big);
    top->addLayout(figures);
    MessageLabel = new QLabel;
    MessageLabel->setWordWrap(true);
    MessageLabel->hide();
    top->addWidget(MessageLabel);

    Tabs = new QTabWidget;
    top->addWidget(Tabs, 1);

    // The Gantt chart and its exports.
    auto* ganttPage = new QWidget;
    auto* ganttLayout = new QVBoxLayout(ganttPage);
    auto* scroll = new QScrollArea;
    Gantt = new GanttView;
    scroll->setWidget(Gantt);
    // Keeps the chart at the size GanttView gives itself, with scroll bars where it doesn't fit,
    // instead of stretching it to the viewport.
    scroll->setWidgetResizable(false);
    ganttLayout->addWidget(scroll, 1);
    auto* exports = new QHBoxLayout;
    SvgButton = new QPushButton(QStringLiteral("Save chart as SVG..."));
    PngButton = new QPushButton(QStringLiteral("Save chart as PNG..."));
    CsvButton = new QPushButton(QStringLiteral("Save schedule as CSV..."));
    CsvButton->setToolTip(
        QStringLiteral("Each resource's intervals: resource, kind, start, end, state, activity, wafer"));
    exports->addStretch(1);
    for (QPushButton* b : {SvgButton, PngButton, CsvButton}) exports->addWidget(b);
    ganttLayout->addLayout(exports);
    Tabs->addTab(ganttPage, QStringLiteral("Gantt chart"));

    // What if: one step's process time swept.
    auto* sweepPage = new QWidget;
    auto* sweepLayout = new QVBoxLayout(sweepPage);
    auto* controls = new QHBoxLayout;
    StepBox = new QComboBox;
    FromBox = new QDoubleSpinBox;
    ToBox = new QDoubleSpinBox;
    for (QDoubleSpinBox* b : {FromBox, ToBox}) {
        // Set before any value is. A spin box clamps to its range, and Qt's default maximum of
        // 99.99 would cut most suggested ranges short.
        b->setRange(0, 1e6);
        b->setDecimals(2);
        b->setSuffix(QStringLiteral(" s"));
    }
    SweepButton = new QPushButton(QStringLiteral("Sweep"));
    controls->addWidget(new QLabel(QStringLiteral("Process time of")));
    controls->addWidget(StepBox);
    controls->addWidget(new QLabel(QStringLiteral("from")));
    controls->addWidget(FromBox);
    controls->addWidget(new QLabel(QStringLiteral("to")));
    controls->addWidget(ToBox);
    controls->addWidget(SweepButton);
    controls->addStretch(1);
    sweepLayout->addLayout(controls);
    // An empty chart to start with. ShowSweep swaps in a new one and deletes the one it replaces.
    Chart = new QChartView(new QChart);
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setMinimumHeight(260);
    sweepLayout->addWidget(Chart, 1);
    KneeLabel = new QLabel;
    KneeLabel->setWordWrap(true);
    sweepLayout->addWidget(KneeLabel);
    Tabs->addTab(sweepPage, QStringLiteral("What if"));

    // The terms, each with its sum.
    Terms = new QTreeWidget;
    Terms->setColumnCount(3);
    Terms->setHeaderLabels({QStringLiteral("Term"), QStringLiteral("s/wafer"), QStringLiteral("Formula")});
    Terms->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Tabs->addTab(Terms, QStringLiteral("Terms"));

    // Returns an empty string when the user cancels, and ExportAs relies on that. A replacement
    // set by a host has to do the same.
    AskSaveName = [this](const QString& caption, const QString& suggested, const QString& filter) {
        QFileDialog dialog(this, caption, suggested, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The suffix comes from the suggested name: with "throughput-gantt.svg" suggested, a typed
        // "chart" comes back as "chart.svg".
        dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
        dialog.selectFile(suggested);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().first();
    };
    AskOpenName = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Open a tool description"), QString(),
                                            QStringLiteral("Tool descriptions (*.json);;All files (*)"));
    };
    connect(OpenButton, &QPushButton::clicked, this, [this] {
        // The hook is looked up at the click and not when connecting, so one assigned after
        // construction is used too.
        const QString path = AskOpenName();
        if (!path.isEmpty()) LoadFile(path);
    });
    connect(SvgButton, &QPushButton::clicked, this, [this] { ExportAs(ScheduleFormat::Svg); });
    connect(PngButton, &QPushButton::clicked, this, [this] { ExportAs(ScheduleFormat::Png); });
    connect(CsvButton, &QPushButton::clicked, this, [this] { ExportAs(ScheduleFormat::Csv); });
    connect(SweepButton, &QPushButton::clicked, this, [this] { RunSweep(); });
    // `activated` fires for the user's choice only. Filling the box in SetTool therefore doesn't
    // trigger it, and SetTool calls SuggestRange itself.
    connect(StepBox, &QComboBox::activated, this, [this] { SuggestRange(); });

    SetTool(flow::DefaultTool(), QStringLiteral("the tool on screen"));
}

//-----------------------------------------------------------------------------
// [SECTION] ThroughputPanel: showing a tool
//-----------------------------------------------------------------------------

bool ThroughputPanel::LoadFile(const QString& path) {
    // Nothing in the panel is touched until the file has been read and accepted, which is what
    // keeps the former tool on show after a failure.
    const flow::ToolOrError read = flow::ReadToolFile(path.toStdString());
    if (!read.tool) {
        Say(Text(read.error), true);
        return false;
    }
    SetTool(*read.tool, path);
    return true;
}

// Recomputes everything from the tool and then redraws, in an order that matters. The analysis and
// the schedule come from the same model, and the figures, terms and chart read those stored
// results. The step list must be filled before SuggestRange, which also needs the new cycle time,
// and RunSweep then reads the range that SuggestRange has set.
void ThroughputPanel::SetTool(const flow::Tool& tool, const QString& file) {
    tool_ = tool;
    file_ = file;
    const flow::Model m = flow::BuildModel(tool_);
    analysis_ = flow::Analyse(m);
    schedule_ = flow::Simulate(m, tool_.lot);
    // Clears a message about an earlier file or export. It comes before RunSweep, which may put up
    // a message of its own.
    MessageLabel->hide();
    ShowFigures();
    ShowTerms();
    // The view is given the address of the member, which is the same for every tool. The call is
    // still needed each time, to build a painter for the new contents and to adjust the size.
    Gantt->SetSchedule(&schedule_, GanttTitle(tool_, analysis_));
    StepBox->clear();
    for (std::size_t i = 0; i < tool_.steps.size(); ++i)
        StepBox->addItem(QStringLiteral("%1. %2").arg(i + 1).arg(Text(tool_.steps[i].name)));
    SuggestRange();
    RunSweep();
}

void ThroughputPanel::ShowFigures() {
    const flow::Analysis& a = analysis_;
    // The label is rich text, so a "<" in a name or path has to be escaped to be shown as typed.
    // Both values go into one arg call, so a "%2" inside the tool's name is not taken for a
    // placeholder.
    ToolLabel->setText(QStringLiteral("<b>%1</b> (%2)").arg(Text(tool_.name).toHtmlEscaped(), file_.toHtmlEscaped()));
    DecidingLabel->setText(Text(flow::Deciding(a)));
    // `deciding` is used as an index without a check, so the analysis must hold at least one term
    // and point at one of them.
    DecidingLabel->setToolTip(Text(a.terms[static_cast<std::size_t>(a.deciding)].name) + QStringLiteral(": ") +
                              Text(a.terms[static_cast<std::size_t>(a.deciding)].formula));
    CycleLabel->setText(Secs(a.cycle) + QStringLiteral(" s a wafer"));
    RateLabel->setText(Secs(a.wph, 1) + QStringLiteral(" wafers/h"));
    FirstLabel->setText(QStringLiteral("%1 s for the first wafer alone; %2 s for a lot of %3 at the cycle")
                            .arg(Secs(a.firstWafer), Secs(a.lotTime))
                            .arg(a.lot));
    const flow::Schedule& s = schedule_;
    // steadyCycle is in milliseconds, unlike the analysis's cycle in seconds, hence the division:
    // 25150 is shown as 25.15 s. Zero or less means that the simulated lot did not settle into a
    // steady cycle.
    QString simulated = s.steadyCycle > 0 ? QStringLiteral("steady at %1 s a wafer").arg(Secs(s.steadyCycle / 1000))
                                          : QStringLiteral("never steady");
    simulated += QStringLiteral("; first wafer %1 s, lot of %2 %3 s")
                     .arg(Secs(flow::Seconds(s.firstWafer)))
                     .arg(s.lot)
                     .arg(Secs(flow::Seconds(s.end)));
    // The tolerance is half of the last decimal shown. With an analysis of 25.150 s, a simulated
    // 25.1504 s counts as equal, while 25.152 s adds the note.
    if (s.steadyCycle > 0 && std::abs(s.steadyCycle / 1000 - a.cycle) > 0.0005)
        simulated += QStringLiteral(" (slower than the analysis: a chain through several resources decides)");
    SimulatedLabel->setText(simulated);
}

void ThroughputPanel::ShowTerms() {
    // Deletes the items of the former tool. The new ones are owned by the tree or by their parent
    // item, so nothing here needs deleting by hand.
    Terms->clear();
    for (std::size_t i = 0; i < analysis_.terms.size(); ++i) {
        const flow::Term& t = analysis_.terms[i];
        auto* item = new QTreeWidgetItem(Terms, {Text(t.name), Secs(t.seconds), Text(t.formula)});
        item->setToolTip(2, Text(t.source));
        // The deciding term is bold in all three columns. Its index is an int in the analysis,
        // hence the cast.
        if (static_cast<int>(i) == analysis_.deciding) {
            QFont f = item->font(0);
            f.setBold(true);
            for (int c = 0; c < 3; ++c) item->setFont(c, f);
        }
        for (const flow::Row& r : t.rows) new QTreeWidgetItem(item, {Text(r.what), Secs(r.seconds)});
        // The divisor gets a line of its own under the rows it applies to. A divisor of 1 shares
        // nothing, so it gets none.
        if (t.divisor > 1) new QTreeWidgetItem(item, {QStringLiteral("shared by %1").arg(t.divisor), QString()});
    }
}

void ThroughputPanel::SuggestRange() {
    // An empty box has index -1, which becomes 0. The test for an empty step list then has to come
    // before the step is read.
    const int step = std::max(0, StepBox->currentIndex());
    if (tool_.steps.empty()) return;
    const double p = flow::Seconds(tool_.steps[static_cast<std::size_t>(step)].process);
    // Wide enough for the knee of most tools: up to twice the process and the cycle.
    FromBox->setValue(0);
    // Rounded up to whole seconds: a process of 60 s and a cycle of 45.3 s give 2 * 105.3 = 210.6,
    // so 211. With a sum above zero the result is at least 1, which passes RunSweep's check
    // against the 0 set as the start.
    ToBox->setValue(std::ceil(2 * (p + analysis_.cycle)));
}

//-----------------------------------------------------------------------------
// [SECTION] ThroughputPanel: the sweep
//-----------------------------------------------------------------------------

void ThroughputPanel::RunSweep() {
    // The box lists the steps in the tool's order, so its index is the step's index. It is -1 when
    // the tool has no steps, and then there is nothing to sweep.
    const int step = StepBox->currentIndex();
    if (step < 0) return;
    double from = FromBox->value(), to = ToBox->value();
    // Equal ends are refused as well, since they leave no span to sweep. The last sweep and its
    // chart stay as they are.
    if (to <= from) {
        Say(QStringLiteral("The sweep needs a range: set \"to\" above \"from\"."), true);
        return;
    }
    // The sweep runs on the interface's own thread, so the window doesn't respond until it
    // returns. Override cursors stack in Qt, so this one needs exactly one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sweep_ = flow::Sweep(tool_, step, from, to, kSweepPoints);
    QApplication::restoreOverrideCursor();
    ShowSweep();
}

// Builds a complete new chart from sweep_ and swaps it in at the end. Qt Charts fixes much of the
// order: series and axes must belong to the chart before they can be attached to each other, and a
// legend marker exists only once its series has been added.
void ThroughputPanel::ShowSweep() {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Wafers/h against %1's process time").arg(Text(sweep_.stepName)));
    auto* analysis = new QLineSeries;
    analysis->setName(QStringLiteral("analysis"));
    auto* simulated = new QScatterSeries;
    simulated->setName(QStringLiteral("simulated"));
    simulated->setMarkerSize(7);
    double top = 0;
    for (const flow::SweepPoint& p : sweep_.points) {
        analysis->append(p.process, p.wph);
        // `simulated` is in seconds a wafer: 60 s becomes 3600 / 60 = 60 wafers/h. A point with
        // zero or less has no rate to plot, and skipping it also avoids dividing by zero.
        if (p.simulated > 0) simulated->append(p.process, 3600.0 / p.simulated);
        // Follows the analysis only. It sets the height of both the knee line and the axis.
        top = std::max(top, p.wph);
    }
    analysis->setPen(QPen(QColor(0x2e, 0x5e, 0x8c), 2));
    simulated->setColor(QColor(0xe8, 0x89, 0x3a));
    simulated->setBorderColor(Qt::transparent);
    chart->addSeries(simulated);
    chart->addSeries(analysis);  // over the simulated points it should cover
    // Stays null without a knee, and so also tells the legend code below whether there is a marker
    // to hide.
    QLineSeries* kneeLine = nullptr;
    if (sweep_.hasKnee) {
        // The chart owns what it is given; nothing is made for it otherwise.
        auto* knee = new QScatterSeries;
        knee->setMarkerSize(12);
        knee->setColor(Qt::red);
        kneeLine = new QLineSeries;
        kneeLine->setPen(QPen(Qt::red, 1, Qt::DashLine));
        knee->setName(QStringLiteral("knee at %1 s").arg(Secs(sweep_.knee, 2)));
        knee->append(sweep_.knee, sweep_.kneeWph);
        // Two points at the same process time make the line vertical. It ends a little above the
        // curve but within the axis: with a top of 60 it reaches 63, and the axis at least 66.
        kneeLine->append(sweep_.knee, 0);
        kneeLine->append(sweep_.knee, top * 1.05);
        chart->addSeries(kneeLine);
        chart->addSeries(knee);
    }
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("process time, s"));
    x->setRange(sweep_.from, sweep_.to);
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("wafers/h"));
    // The floor of 1 keeps the axis from collapsing to an empty range when every rate is zero.
    // Rounding to nice numbers may then widen the range.
    y->setRange(0, std::max(1.0, top * 1.1));
    y->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Until a series is attached to both axes, its points are not scaled to the ranges set above.
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    // The dashed line has no name, and the knee's dot already has a legend entry, so only the
    // line's entry is hidden.
    if (kneeLine) chart->legend()->markers(kneeLine).first()->setVisible(false);
    // setChart hands the previous chart back to the caller, who must delete it or each sweep would
    // leak one. It is deleted only after the view has let go of it.
    QChart* old = Chart->chart();
    Chart->setChart(chart);
    delete old;
    // Without a knee, one description holds for the whole range, and it is read from `below`.
    KneeLabel->setText(
        sweep_.hasKnee ? QStringLiteral("Knee at %1 s (%2 wafers/h): %3 below it, %4 above.")
                             .arg(Secs(sweep_.knee), Secs(sweep_.kneeWph, 1), Text(sweep_.below), Text(sweep_.above))
                       : QStringLiteral("No knee in this range: %1 throughout.").arg(Text(sweep_.below)));
}

//-----------------------------------------------------------------------------
// [SECTION] ThroughputPanel: files
//-----------------------------------------------------------------------------

bool ThroughputPanel::Export(ScheduleFormat format, const QString& path) {
    QString error;
    // Exports the stored schedule_, so the file matches the chart on screen and nothing is
    // simulated again. A failure is both shown in the panel and returned, for callers that have no
    // user to read the message.
    if (!WriteThroughputFile(path, ScheduleBytes(schedule_, GanttTitle(tool_, analysis_), format), error)) {
        Say(QStringLiteral("Not saved to %1: %2. Choose another folder or name.").arg(path, error), true);
        return false;
    }
    Say(QStringLiteral("Saved %1").arg(path), false);
    return true;
}

// Asks for a name and passes it to Export. The format follows the button pressed and not the
// ending of the name that comes back.
void ThroughputPanel::ExportAs(ScheduleFormat format) {
    const QString base = QStringLiteral("throughput-gantt");
    QString path;
    switch (format) {
        case ScheduleFormat::Svg:
            path = AskSaveName(QStringLiteral("Save the Gantt chart"), base + QStringLiteral(".svg"),
                               QStringLiteral("SVG pictures (*.svg)"));
            break;
        case ScheduleFormat::Png:
            path = AskSaveName(QStringLiteral("Save the Gantt chart"), base + QStringLiteral(".png"),
                               QStringLiteral("PNG pictures (*.png)"));
            break;
        case ScheduleFormat::Csv:
            path = AskSaveName(QStringLiteral("Save the schedule"), QStringLiteral("throughput-schedule.csv"),
                               QStringLiteral("CSV tables (*.csv)"));
            break;
        case ScheduleFormat::Unknown:
            return;
    }
    // An empty name means the user cancelled, so no message is shown.
    if (!path.isEmpty()) Export(format, path);
}

void ThroughputPanel::Say(const QString& message, bool error) {
    MessageLabel->setText(message);
    // An empty style sheet takes away the red that an earlier error may have left.
    MessageLabel->setStyleSheet(error ? QStringLiteral("color: #b00020;") : QString());
    MessageLabel->show();
}

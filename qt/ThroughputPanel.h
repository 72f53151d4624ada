// The Throughput panel: a tool description's figures (cycle time, wafers an hour, what
// decides them in plain words, first wafer and lot time), the terms of the analysis with
// their sums, the simulated lot as a Gantt chart (exported as SVG, PNG or CSV) and the
// what-if sweep of one step's process time with its knee. It lives beside the main
// window's panel, changes nothing in the tool, and a host shows it where it likes.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "flow/Sweep.h"
#include "qt/GanttPainter.h"
#include "qt/ThroughputFiles.h"

class QChartView;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The chart of one schedule at its natural size (in a scroll area); hovering names the
// interval under the pointer.
class GanttView : public QWidget {
public:
    explicit GanttView(QWidget* parent = nullptr);
    void SetSchedule(const flow::Schedule* s, const QString& title);
    QSize sizeHint() const override;
    QString TextAt(QPoint p) const;  // "PM1 busy 12.500-25.150 s: processing W3", or ""

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    std::unique_ptr<GanttPainter> painter_;
    const flow::Schedule* schedule_ = nullptr;
};

class ThroughputPanel : public QWidget {
public:
    explicit ThroughputPanel(QWidget* parent = nullptr);  // with the tool on screen (built in)

    // Shows the tool of a description file; on a refused file, says why under the
    // figures and keeps showing the tool it had.
    bool LoadFile(const QString& path);
    void SetTool(const flow::Tool& tool, const QString& file);
    void RunSweep();                                          // the step and range the sweep's controls hold
    bool Export(ScheduleFormat format, const QString& path);  // through WriteThroughputFile

    const flow::Tool& CurrentTool() const { return tool_; }
    const flow::Analysis& Result() const { return analysis_; }
    const flow::Schedule& Simulated() const { return schedule_; }
    const flow::SweepResult& Swept() const { return sweep_; }

    // Where to save or what to open: file dialogs, unless a host or a test answers.
    std::function<QString(const QString& caption, const QString& suggested, const QString& filter)> AskSaveName;
    std::function<QString()> AskOpenName;

    // The widgets, for a host and for tests.
    QLabel *ToolLabel, *CycleLabel, *RateLabel, *DecidingLabel, *FirstLabel, *SimulatedLabel, *MessageLabel;
    QTabWidget* Tabs;
    QTreeWidget* Terms;
    GanttView* Gantt;
    QPushButton *OpenButton, *SvgButton, *PngButton, *CsvButton, *SweepButton;
    QComboBox* StepBox;
    QDoubleSpinBox *FromBox, *ToBox;
    QChartView* Chart;
    QLabel* KneeLabel;

    static constexpr int kSweepPoints = 200;

private:
    void ShowFigures();
    void ShowTerms();
    void ShowSweep();
    void SuggestRange();
    void ExportAs(ScheduleFormat format);
    void Say(const QString& message, bool error);

    flow::Tool tool_;
    QString file_;
    flow::Analysis analysis_;
    flow::Schedule schedule_;
    flow::SweepResult sweep_;
};

// The answers of the wafer tracker, the interlocks and the event log, as widgets that
// live outside the specified window: the Wafers panel, the Events panel and the
// interlock line for a status bar. Each reads the form's monitor and shows it again
// when told to (Refresh); none of them changes the tool.
#pragma once

#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <functional>

class Tool;
class QTableView;
class EventsModel;

// The two FOUPs as 25-slot columns (slot 25 on top) and the stations, each wafer
// coloured by its processing state and labelled with its ID. Hovering a wafer shows
// its history; clicking one keeps it under the map.
class WaferMap : public QWidget {
public:
    explicit WaferMap(const Tool& form, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    std::function<void(int wafer)> OnSelect;  // index into the tracker's wafers, -1 for none
    int WaferAt(QPoint p) const;              // under a point of the map, -1 for none
    QRect PlaceRect(int place) const;         // where a place is drawn
    QColor ColorAt(int place) const;          // the fill a full place gets

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    const Tool& form_;
};

class WafersPanel : public QWidget {
public:
    explicit WafersPanel(const Tool& form, QWidget* parent = nullptr);
    void Refresh();
    WaferMap* Map() const { return map_; }
    QString Summary() const;  // the line of counts above the map

private:
    void ShowHistory();
    const Tool& form_;
    QLabel* summary_;
    WaferMap* map_;
    QLabel* history_;
    QString selected_;  // the ID of the wafer shown under the map
};

class EventsPanel : public QWidget {
public:
    explicit EventsPanel(const Tool& form, QWidget* parent = nullptr);
    void Refresh();
    EventsModel* Model() const { return model_; }

private:
    const Tool& form_;
    EventsModel* model_;
    QTableView* table_;
    QLabel* count_;
    bool following_ = true, refreshing_ = false;
};

// Red, with the first broken rule's message, while any rule is broken; the others in
// its tooltip.
class InterlockLine : public QLabel {
public:
    explicit InterlockLine(const Tool& form, QWidget* parent = nullptr);
    void Refresh();

private:
    const Tool& form_;
};

// The history of one wafer, a line a stay: "ATM  1.450 s - 2.000 s".
QString HistoryText(const Tool& form, int wafer);

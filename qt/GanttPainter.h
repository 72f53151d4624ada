// The Gantt chart of a simulated schedule (flow/Simulation.h): one row a resource, its
// time coloured by state (busy, blocked, idle), a time axis and a legend. Painted with
// QPainter onto any paint device: the panel's view, QSvgGenerator for SVG, QImage for PNG.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

#include "flow/Simulation.h"

class GanttPainter {
public:
    GanttPainter(const flow::Schedule& schedule, QString title);

    QSize NaturalSize() const;  // logical pixels
    void Paint(QPainter& p, const QRectF& area) const;
    // The interval under a point of the area painted, or null; `track` its row.
    const flow::Interval* At(QPointF point, const QRectF& area, int* track = nullptr) const;

    static QColor StateColor(flow::State s, bool work);  // work: a station's own task (process, pump, ...)

private:
    struct Layout {
        QRectF plot;       // the rows' area, time 0 at its left edge
        double perMs = 0;  // pixels a millisecond
        double rowTop(int row) const { return plot.top() + row * (kRow + kGap); }
    };
    static constexpr double kRow = 20, kGap = 6, kMargin = 12, kTitle = 24, kAxis = 30, kLegend = 24;
    Layout LayoutIn(const QRectF& area) const;
    double LabelWidth() const;

    const flow::Schedule& s_;
    QString title_;
    QFont font_;
    flow::Ms horizon_ = 1;
};

// The chart as SVG (QSvgGenerator into memory) and as PNG at `scale` pixels a logical pixel.
QByteArray GanttSvg(const flow::Schedule& s, const QString& title);
QByteArray GanttPng(const flow::Schedule& s, const QString& title, qreal scale = 2);

// Painting the schedule. Everything is placed from the area it is given, so the view,
// the SVG and the PNG show the same chart.
#include "qt/GanttPainter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

namespace {

// A station's own task, drawn darker than the loads and unloads around it.
bool IsWork(const flow::Interval& i) {
    // Matched as a prefix, so "processing" followed by more text still counts as work; a busy
    // interval that starts with none of these words gets the lighter blue.
    for (const char* w : {"processing", "aligning", "pumping", "venting", "cleaning"})
        if (i.what.starts_with(w)) return true;
    return false;
}

// 1, 2 or 5 times a power of ten, so that ticks are at least `minimum` apart.
double NiceStep(double minimum) {
    // The floor keeps the search within one decade: a minimum of 30 gives power 10 and tries 10,
    // 20, 50, so the answer is 50; a minimum of 7 gives power 1 and ends at 10. The 1e-9 bound
    // keeps log10 away from zero and negative input.
    const double power = std::pow(10.0, std::floor(std::log10(std::max(minimum, 1e-9))));
    for (const double f : {1.0, 2.0, 5.0, 10.0})
        if (f * power >= minimum) return f * power;
    // Catches rounding in log10 or pow that leaves 10 * power a hair under the minimum.
    return 10 * power;
}

}  // namespace

// The horizon is the latest end over the tracks, in milliseconds. Taking back() relies on each
// track's intervals being in time order. LayoutIn divides by horizon_, so it must stay above zero
// even when no track has an interval.
GanttPainter::GanttPainter(const flow::Schedule& schedule, QString title) : s_(schedule), title_(std::move(title)) {
    // LabelWidth measures with this same font, so the column fits the names Paint draws. A size in
    // pixels keeps the text in proportion to the fixed row heights whatever the device's
    // resolution.
    font_.setFamily(QStringLiteral("DejaVu Sans"));
    font_.setPixelSize(11);
    for (const flow::Track& t : s_.tracks)
        if (!t.intervals.empty()) horizon_ = std::max(horizon_, t.intervals.back().end);
}

// The work flag matters for Busy alone. Paint takes both the bars and the legend from here, so the
// two cannot disagree.
QColor GanttPainter::StateColor(flow::State s, bool work) {
    switch (s) {
        case flow::State::Busy:
            return work ? QColor(0x2e, 0x5e, 0x8c) : QColor(0x5b, 0x9b, 0xd5);
        case flow::State::Blocked:
            return QColor(0xe8, 0x89, 0x3a);
        case flow::State::Idle:
            return QColor(0xe6, 0xe6, 0xe6);
    }
    return Qt::white;
}

// The 14 spare pixels cover the 8 that Paint leaves between a name and the plot, plus 6 of slack;
// short names still get a column of 60.
double GanttPainter::LabelWidth() const {
    const QFontMetricsF fm(font_);
    double w = 60;
    for (const flow::Track& t : s_.tracks) w = std::max(w, fm.horizontalAdvance(QString::fromStdString(t.name)) + 14);
    return w;
}

QSize GanttPainter::NaturalSize() const {
    // Two pixels a second, within bounds a screen and a page hold.
    const double plot = std::clamp(flow::Seconds(horizon_) * 2.0, 640.0, 2400.0);
    const double rows = static_cast<double>(s_.tracks.size()) * (kRow + kGap);
    // These are the margins, title and label column that LayoutIn takes off again, so the two must
    // change together. The plot comes out at 1200 pixels for 600 s, 640 for 100 s and 2400 for an
    // hour.
    return QSize(static_cast<int>(std::ceil(2 * kMargin + LabelWidth() + plot)),
                 static_cast<int>(std::ceil(2 * kMargin + (title_.isEmpty() ? 0 : kTitle) + rows + kAxis + kLegend)));
}

// Paint and At both place things through this, which is what makes a hit match the picture. Width
// stretches with the area, while row height is fixed. The floor of one pixel keeps perMs positive
// in an area narrower than its labels.
GanttPainter::Layout GanttPainter::LayoutIn(const QRectF& area) const {
    Layout l;
    const double top = area.top() + kMargin + (title_.isEmpty() ? 0 : kTitle);
    const double left = area.left() + kMargin + LabelWidth();
    const double rows = static_cast<double>(s_.tracks.size()) * (kRow + kGap);
    l.plot = QRectF(left, top, std::max(1.0, area.right() - kMargin - left), rows);
    l.perMs = l.plot.width() / static_cast<double>(horizon_);
    return l;
}

void GanttPainter::Paint(QPainter& p, const QRectF& area) const {
    p.save();
    p.setFont(font_);
    p.fillRect(area, Qt::white);
    const Layout l = LayoutIn(area);
    const QFontMetricsF fm(font_);
    if (!title_.isEmpty()) {
        QFont bold = font_;
        bold.setBold(true);
        bold.setPixelSize(13);
        p.setFont(bold);
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left() + kMargin, area.top() + kMargin, area.width() - 2 * kMargin, kTitle),
                   Qt::AlignLeft | Qt::AlignTop, title_);
        p.setFont(font_);
    }

    // The time axis and its grid under the rows.
    const double step = NiceStep(60.0 / (l.perMs * 1000.0));  // seconds between ticks
    const double axisY = l.plot.bottom() + 4;
    p.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 0));
    // Ticks come at least 60 pixels apart: at 2 pixels a second that asks for 30 s, which NiceStep
    // raises to 50. The small tolerance keeps the tick that falls on the horizon when the repeated
    // additions drift.
    for (double t = 0; t * 1000.0 <= static_cast<double>(horizon_) + 1e-6; t += step) {
        const double x = l.plot.left() + t * 1000.0 * l.perMs;
        p.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 0));
        p.drawLine(QPointF(x, l.plot.top()), QPointF(x, axisY));
        p.setPen(Qt::black);
        p.drawText(QRectF(x - 40, axisY + 2, 80, 14), Qt::AlignHCenter | Qt::AlignTop,
                   QString::fromStdString(flow::FormatSeconds(t, step < 1 ? 1 : 0)) + QStringLiteral(" s"));
    }

    for (std::size_t row = 0; row < s_.tracks.size(); ++row) {
        const flow::Track& t = s_.tracks[row];
        const double y = l.rowTop(static_cast<int>(row));
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left() + kMargin, y, LabelWidth() - 8, kRow), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(t.name));
        for (const flow::Interval& i : t.intervals) {
            const QRectF r(l.plot.left() + static_cast<double>(i.start) * l.perMs, y,
                           static_cast<double>(i.end - i.start) * l.perMs, kRow);
            p.fillRect(r, StateColor(i.state, IsWork(i)));
            // The wafer inside a long enough stretch of work or waiting.
            if (i.wafer >= 0 && i.state != flow::State::Idle &&
                r.width() > fm.horizontalAdvance(QStringLiteral("W25")) + 4) {
                // Wafers count from zero in the schedule and from one on the chart, so wafer 0
                // reads W1; a negative wafer gets no label.
                p.setPen(i.state == flow::State::Busy ? Qt::white : Qt::black);
                p.drawText(r, Qt::AlignCenter, QStringLiteral("W%1").arg(i.wafer + 1));
            }
        }
    }

    // The legend.
    double x = l.plot.left();
    const double ly = axisY + 20;
    const std::pair<QColor, QString> items[] = {
        {StateColor(flow::State::Busy, true), QStringLiteral("busy: the station's own work")},
        {StateColor(flow::State::Busy, false), QStringLiteral("busy: moving, loading, unloading")},
        {StateColor(flow::State::Blocked, false), QStringLiteral("blocked")},
        {StateColor(flow::State::Idle, false), QStringLiteral("idle")}};
    for (const auto& [color, text] : items) {
        p.fillRect(QRectF(x, ly + 2, 12, 12), color);
        p.setPen(Qt::black);
        p.drawText(QRectF(x + 16, ly, 400, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += 16 + fm.horizontalAdvance(text) + 18;
    }
    p.restore();
}

// The area must be the one given to Paint. The result points into the schedule's own intervals, so
// it lasts only as long as they do; track may be null and is written only on a hit.
const flow::Interval* GanttPainter::At(QPointF point, const QRectF& area, int* track) const {
    const Layout l = LayoutIn(area);
    if (!l.plot.contains(point)) return nullptr;
    const int row = static_cast<int>((point.y() - l.plot.top()) / (kRow + kGap));
    // The plot's bottom edge counts as inside it, so the row can come out one past the last. A
    // point in the gap under a bar hits nothing.
    if (row < 0 || row >= static_cast<int>(s_.tracks.size()) || point.y() > l.rowTop(row) + kRow) return nullptr;
    const double ms = (point.x() - l.plot.left()) / l.perMs;
    for (const flow::Interval& i : s_.tracks[static_cast<std::size_t>(row)].intervals) {
        // The end is exclusive: where one interval ends at 500 ms and the next starts there, 500
        // belongs to the second.
        if (ms >= static_cast<double>(i.start) && ms < static_cast<double>(i.end)) {
            if (track) *track = row;
            return &i;
        }
    }
    return nullptr;
}

QByteArray GanttSvg(const flow::Schedule& s, const QString& title) {
    const GanttPainter painter(s, title);
    const QSize size = painter.NaturalSize();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(title);
    svg.setDescription(QStringLiteral("A simulated schedule: each resource's time busy, blocked and idle"));
    QPainter p(&svg);
    painter.Paint(p, QRectF(QPointF(0, 0), size));
    // The generator writes the document out when painting ends, so the buffer must not be read
    // before this.
    p.end();
    return buffer.data();
}

QByteArray GanttPng(const flow::Schedule& s, const QString& title, qreal scale) {
    const GanttPainter painter(s, title);
    const QSize size = painter.NaturalSize();
    // The image has scale times the pixels, but its device pixel ratio lets Paint keep working in
    // unscaled units: a 1000 x 300 chart at scale 2 becomes 2000 x 600 pixels with the same layout
    // and finer text. The ratio has to be set before the painter opens on the image.
    QImage image(size * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    painter.Paint(p, QRectF(QPointF(0, 0), size));
    p.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

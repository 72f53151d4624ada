// The one writer of the throughput features' files.
#include "qt/ThroughputFiles.h"

#include "flow/Report.h"
#include "io/File.h"
#include "qt/GanttPainter.h"

// An empty string from io::WriteFile means success, so a good write also clears whatever `error`
// held before.
bool WriteThroughputFile(const QString& path, const QByteArray& bytes, QString& error) {
    const std::string e = io::WriteFile(path.toStdString(), bytes.toStdString());
    error = QString::fromStdString(e);
    return e.empty();
}

ScheduleFormat ScheduleFormatOf(const QString& path) {
    // Only the ending counts: "Chart.SVG" gives Svg, while "chart" or "chart.svg.bak" gives
    // Unknown.
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".svg"))) return ScheduleFormat::Svg;
    if (lower.endsWith(QLatin1String(".png"))) return ScheduleFormat::Png;
    if (lower.endsWith(QLatin1String(".csv"))) return ScheduleFormat::Csv;
    return ScheduleFormat::Unknown;
}

QByteArray ScheduleBytes(const flow::Schedule& s, const QString& title, ScheduleFormat format) {
    switch (format) {
        case ScheduleFormat::Svg:
            return GanttSvg(s, title);
        case ScheduleFormat::Png:
            return GanttPng(s, title);
        case ScheduleFormat::Csv:
            return QByteArray::fromStdString(flow::ScheduleCsv(s));
        case ScheduleFormat::Unknown:
            // Unknown gives empty bytes and no error, so a caller rules it out before writing, as
            // ThroughputPanel::ExportAs does.
            break;
    }
    return {};
}

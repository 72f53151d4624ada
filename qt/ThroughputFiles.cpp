// The one writer of the throughput features' files.
#include "qt/ThroughputFiles.h"

#include <QSaveFile>

#include "flow/Report.h"
#include "qt/GanttPainter.h"

bool WriteThroughputFile(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

ScheduleFormat ScheduleFormatOf(const QString& path) {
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
            break;
    }
    return {};
}

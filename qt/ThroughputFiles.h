// Every file the throughput features write (the Gantt chart as SVG or PNG, the schedule
// as CSV), from the panel and from --throughput alike, goes through WriteThroughputFile:
// the bytes are made in memory first, then written whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>

#include "flow/Simulation.h"

// True when `path` holds `bytes`; otherwise false with the reason in `error`, and the
// file as it was before (a temporary beside it, renamed over it once complete).
bool WriteThroughputFile(const QString& path, const QByteArray& bytes, QString& error);

enum class ScheduleFormat { Svg, Png, Csv, Unknown };
ScheduleFormat ScheduleFormatOf(const QString& path);  // by the name's ending, any case

// The schedule in that format: the Gantt chart (titled) or the CSV of its intervals.
QByteArray ScheduleBytes(const flow::Schedule& s, const QString& title, ScheduleFormat format);

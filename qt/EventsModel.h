// The event log as a table for a view: the last kShown events, newest at the bottom.
// It reads the log it is given and copies nothing; Sync tells its views the log grew.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>

#include "track/EventLog.h"

class EventsModel : public QAbstractTableModel {
public:
    static constexpr int kShown = 500;
    explicit EventsModel(const track::EventLog& log, QObject* parent = nullptr) : QAbstractTableModel(parent), log_(log) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void Sync();  // the log has grown

private:
    const track::EventLog& log_;
    std::int64_t shownCount_ = -1;
};

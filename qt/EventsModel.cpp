/*
 * Presents the tail of an event log as table rows, reading the log afresh on each query. Row
 * numbers count from the oldest event shown, and Sync resets the views when the log's count has
 * changed.
 */
#include "qt/EventsModel.h"

#include <QColor>
#include <algorithm>
#include <iterator>

namespace {
// The order must match the column cases in data; columnCount follows this array's length.
const char* const kColumns[] = {"Tick", "Time (s)", "Event", "Wafer", "From", "To", "Message"};
}

int EventsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(std::min<std::size_t>(log_.Kept().size(), kShown));
}

int EventsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(std::size(kColumns));
}

QVariant EventsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
    return QString::fromLatin1(kColumns[section]);
}

QVariant EventsModel::data(const QModelIndex& index, int role) const {
    const auto& kept = log_.Kept();
    const int rows = rowCount();
    if (!index.isValid() || index.row() >= rows) return {};
    // Skips the older events: with 1200 kept and 500 rows, row 0 is event 700 and row 499 is event
    // 1199.
    const track::Event& e = kept[kept.size() - rows + index.row()];
    if (role == Qt::ForegroundRole && e.Kind == track::EventKind::InterlockRaised) return QColor(0xd0, 0, 0);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case 0: return QVariant::fromValue<qlonglong>(e.Tick);
        case 1: return QString::fromStdString(track::FormatTime(e.Tick));
        case 2: return QString::fromLatin1(track::KindName(e.Kind));
        case 3: return QString::fromStdString(e.Wafer);
        case 4: return QString::fromStdString(track::PlaceName(e.From));
        case 5: return QString::fromStdString(track::PlaceName(e.To));
        case 6: return QString::fromStdString(e.Message);
    }
    return {};
}

void EventsModel::Sync() {
    const std::int64_t count = log_.Count();
    // shownCount_ starts at -1, so the first Sync resets even for an empty log. The count is
    // compared because the number of rows stops changing at kShown.
    if (count == shownCount_) return;
    beginResetModel();
    shownCount_ = count;
    endResetModel();
}


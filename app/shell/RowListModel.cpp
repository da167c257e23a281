/*
 * Serves rows to QML from one of two stores: maps held in a vector, or a function that makes a row
 * when it is read. Reads go through rowAt(), which picks the store, while count() answers for the
 * one in use. Replacing the rows resets the model unless the current delegates can stay, in which
 * case dataChanged alone is sent.
 */
#include "shell/RowListModel.h"

#include <algorithm>

namespace vorstel {

RowListModel::RowListModel(QStringList roles, QObject* parent) : QAbstractListModel(parent), roles_(std::move(roles)) {}

int RowListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant RowListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    // Qt::UserRole + 1 is column 0 and Qt::UserRole + 3 is column 2, the numbering roleNames()
    // hands out. Qt's built-in roles come out negative and give an invalid value.
    const int column = role - Qt::UserRole - 1;
    if (column < 0 || column >= roles_.size()) return {};
    return rowAt(index.row()).value(roles_[column]);
}

QHash<int, QByteArray> RowListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < roles_.size(); ++i) names.insert(Qt::UserRole + 1 + i, roles_[i].toUtf8());
    return names;
}

QVariant RowListModel::value(int row, const QString& role) const {
    if (row < 0 || row >= count()) return {};
    return rowAt(row).value(role);
}

// Callers check the range first. With a source, the returned reference is to made_, so its
// contents change once another row is read.
const QVariantMap& RowListModel::rowAt(int row) const {
    if (!source_) return rows_[std::size_t(row)];
    if (row != madeRow_) {
        made_ = source_(row);
        madeRow_ = row;
    }
    return made_;
}

void RowListModel::setRowSource(int count, std::function<QVariantMap(int)> row) {
    // Going from 10 held rows to a source of 10 still resets the model, but without countChanged.
    const bool sameCount = source_ && count == sourceCount_;
    const bool countChanges = count != this->count();
    if (sameCount) {
        source_ = std::move(row);
        // The new source may give other values for the same row number, so the kept row is dropped
        // before the views read again.
        madeRow_ = -1;
        if (count > 0) emit dataChanged(index(0), index(count - 1));
        return;
    }
    beginResetModel();
    rows_.clear();
    rows_.shrink_to_fit();
    source_ = std::move(row);
    sourceCount_ = count;
    madeRow_ = -1;
    made_.clear();
    endResetModel();
    if (countChanges) emit countChanged();
}

void RowListModel::setRows(std::vector<QVariantMap> rows) {
    if (source_) {
        const bool countChanges = int(rows.size()) != count();
        beginResetModel();
        source_ = nullptr;
        sourceCount_ = 0;
        madeRow_ = -1;
        made_.clear();
        rows_ = std::move(rows);
        endResetModel();
        if (countChanges) emit countChanged();
        return;
    }
    if (rows == rows_) return;
    const QString identity = roles_.isEmpty() ? QString() : roles_.constFirst();
    // With ids A, B before and after and only B's amount changed, row 1 alone is told. Without a
    // first role there is no identity, and the model resets.
    const bool samePlaces =
        !identity.isEmpty() && rows.size() == rows_.size() &&
        std::equal(rows.begin(), rows.end(), rows_.begin(), [&identity](const QVariantMap& a, const QVariantMap& b) {
            return a.value(identity) == b.value(identity);
        });
    if (samePlaces) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == rows_[i]) continue;
            rows_[i] = std::move(rows[i]);
            const QModelIndex at = index(int(i));
            emit dataChanged(at, at);
        }
        return;
    }
    const bool countChanges = rows.size() != rows_.size();
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    if (countChanges) emit countChanged();
}

}  // namespace vorstel

#include "moc_RowListModel.cpp"

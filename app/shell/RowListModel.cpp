#include "shell/RowListModel.h"

namespace vorstel {

RowListModel::RowListModel(QStringList roles, QObject* parent) : QAbstractListModel(parent), roles_(std::move(roles)) {}

int RowListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant RowListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const int column = role - Qt::UserRole - 1;
    if (column < 0 || column >= roles_.size()) return {};
    return rows_[std::size_t(index.row())].value(roles_[column]);
}

QHash<int, QByteArray> RowListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < roles_.size(); ++i) names.insert(Qt::UserRole + 1 + i, roles_[i].toUtf8());
    return names;
}

QVariant RowListModel::value(int row, const QString& role) const {
    if (row < 0 || row >= count()) return {};
    return rows_[std::size_t(row)].value(role);
}

void RowListModel::setRows(std::vector<QVariantMap> rows) {
    if (rows == rows_) return;
    const bool countChanges = rows.size() != rows_.size();
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    if (countChanges) emit countChanged();
}

}  // namespace vorstel

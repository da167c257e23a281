#pragma once
// RowListModel: a read-only list for QML whose rows are plain maps from role name to value, set
// whole by the view model that owns it. The role names are fixed when the list is made, so QML
// delegates read them as `model.<role>`.

#include <QAbstractListModel>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    RowListModel(QStringList roles, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return source_ ? sourceCount_ : int(rows_.size()); }
    // The value of `role` in row `row`; an invalid value outside the list.
    Q_INVOKABLE QVariant value(int row, const QString& role) const;
    // The rows set whole; empty while the rows come from a source.
    const std::vector<QVariantMap>& rows() const { return rows_; }
    // Replaces every row. Rows equal to the current ones change nothing and tell nobody. The first
    // role is a row's identity: when every row keeps its place (the same first-role values in the
    // same order), only the rows that changed are told, so their delegates stay, with the keyboard's
    // focus or an open menu; otherwise the list is made anew.
    void setRows(std::vector<QVariantMap> rows);
    // Rows made when they are read: `count` rows, row i made by `row(i)` when a delegate or a caller
    // asks for it, for lists too long to hold as maps (a statement of hundreds of thousands of
    // lines). A new source with the same count tells the views every row may have changed, so the
    // delegates stay and read again; another count makes the list anew.
    void setRowSource(int count, std::function<QVariantMap(int)> row);

signals:
    void countChanged();

private:
    const QVariantMap& rowAt(int row) const;

    QStringList roles_;
    std::vector<QVariantMap> rows_;
    std::function<QVariantMap(int)> source_;
    int sourceCount_ = 0;
    // A delegate reads its roles one by one: the row last made is kept for the next role.
    mutable int madeRow_ = -1;
    mutable QVariantMap made_;
};

}  // namespace vorstel

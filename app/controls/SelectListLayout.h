#pragma once
// The measures of a drop-down select and its list: the box is 42 points tall, the list opens
// 48 points below the box's top (6 points under it) and is 36 points per option, at most 230
// points, whatever the rows' own heights; longer lists scroll. The date field's calendar opens
// at the same offset.

#include <QObject>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class SelectListLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int optionCount READ optionCount WRITE setOptionCount NOTIFY optionCountChanged)
    Q_PROPERTY(double listHeight READ listHeight NOTIFY optionCountChanged)
    Q_PROPERTY(double boxHeight READ boxHeight CONSTANT)
    Q_PROPERTY(double listOffset READ listOffset CONSTANT)
    Q_PROPERTY(double rowHeight READ rowHeight CONSTANT)

public:
    static constexpr double kBoxHeight = 42;
    static constexpr double kListOffset = 48;
    static constexpr double kRowHeight = 36;
    static constexpr double kMaxListHeight = 230;

    explicit SelectListLayout(QObject* parent = nullptr) : QObject(parent) {}

    // min(36 × count, 230); a negative count counts as none.
    static double listHeight(int optionCount);

    int optionCount() const { return optionCount_; }
    void setOptionCount(int optionCount);
    double listHeight() const { return listHeight(optionCount_); }
    double boxHeight() const { return kBoxHeight; }
    double listOffset() const { return kListOffset; }
    double rowHeight() const { return kRowHeight; }

signals:
    void optionCountChanged();

private:
    int optionCount_ = 0;
};

}  // namespace vorstel

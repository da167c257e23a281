#pragma once
// The picture of an avatar: bytes decoded once, within limits, and painted to fill a circle. Bytes
// that are no picture, are larger than kMaxBytes, declare more than kMaxSide pixels a side or would
// need more than kAllocationLimitMb to decode are refused; `hasPicture` then stays false and the
// avatar shows the initial instead.

#include <QByteArray>
#include <QImage>
#include <QQuickPaintedItem>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class AvatarPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY bytesChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY bytesChanged)

public:
    static constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;
    static constexpr int kMaxSide = 4096;
    static constexpr int kAllocationLimitMb = 64;

    explicit AvatarPicture(QQuickItem* parent = nullptr);

    // The picture in the bytes, or a null image when they are refused.
    static QImage decode(const QByteArray& bytes);

    QByteArray bytes() const { return bytes_; }
    void setBytes(const QByteArray& bytes);
    bool hasPicture() const { return !image_.isNull(); }

    void paint(QPainter* painter) override;

signals:
    void bytesChanged();

private:
    QByteArray bytes_;
    QImage image_;
};

}  // namespace vorstel

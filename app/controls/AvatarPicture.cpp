/*
 * Setting the bytes decodes them at once and keeps the resulting image, so paint() only draws and
 * never decodes.
 */
#include "controls/AvatarPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace vorstel {

AvatarPicture::AvatarPicture(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setOpaquePainting(false);
}

QImage AvatarPicture::decode(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > kMaxBytes) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kAllocationLimitMb);
    const QSize declared = reader.size();
    // The size comes from the image's header, before any pixels are decoded. A format that cannot
    // tell its size in advance is refused too.
    if (!declared.isValid() || declared.width() > kMaxSide || declared.height() > kMaxSide) return {};
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

void AvatarPicture::setBytes(const QByteArray& bytes) {
    if (bytes == bytes_) return;
    bytes_ = bytes;
    image_ = decode(bytes);
    // Sent after image_ is replaced, because hasPicture shares this signal and is read from the
    // image.
    emit bytesChanged();
    update();
}

void AvatarPicture::paint(QPainter* painter) {
    if (image_.isNull()) return;
    const QRectF box(0, 0, width(), height());
    QPainterPath circle;
    circle.addEllipse(box);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(circle);
    // Scaled to fill, the overflow cropped evenly.
    const QSizeF filled = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // A 200x100 picture in a 40x40 box is scaled to 80x40 and drawn at x = -20, losing 20 on each
    // side to the clip.
    painter->drawImage(QRectF(QPointF((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled),
                       image_);
}

}  // namespace vorstel

#include "moc_AvatarPicture.cpp"

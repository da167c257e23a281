/*
 * Draws previews off the GUI thread and paints the results. A change of source, page or size leads
 * to request(), which measures the item in device pixels and queues a drawing on the global pool;
 * the image comes back through the application's event queue to take(), which stores it for
 * paint(). The document type counts PDF pages along the same route. In both, a generation number,
 * touched only on the GUI thread, ties a result to its request.
 */
#include "bills/FilePreviewPage.h"

#include "bills/FilePreviewRender.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QQuickWindow>
#include <QThreadPool>

#include <cmath>

namespace vorstel {

FilePreviewPage::FilePreviewPage(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void FilePreviewPage::setSource(const QUrl& source) {
    if (source_ == source) return;
    source_ = source;
    image_ = QImage();
    // Zero gets request() past its same-width check; otherwise another PDF page at an unchanged
    // width would never be drawn.
    drawnWidth_ = 0;
    emit sourceChanged();
    emit drawnChanged();
    request();
}

void FilePreviewPage::setPage(int page) {
    if (page_ == page) return;
    page_ = page;
    image_ = QImage();
    drawnWidth_ = 0;
    emit sourceChanged();
    emit drawnChanged();
    request();
}

void FilePreviewPage::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) request();
}

void FilePreviewPage::request() {
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const int width = static_cast<int>(std::ceil(this->width() * ratio));
    const int height = static_cast<int>(std::ceil(this->height() * ratio));
    // An item not laid out yet asks for nothing; the later geometryChange() asks again. A PDF page
    // may have zero height, because its height can come from the drawing.
    if (!source_.isLocalFile() || width <= 0 || (page_ < 0 && height <= 0)) return;
    // A page keeps its drawing while the width holds (its height follows the drawing itself).
    if (page_ >= 0 && width == drawnWidth_) return;
    // Recorded before the worker ends, so a repeat request at this width queues nothing more for a
    // PDF page, even if the drawing fails.
    drawnWidth_ = width;
    const int generation = ++generation_;
    const QString path = source_.toLocalFile();
    const int page = page_;
    const QSize box(width, height);
    // The worker only carries this pointer; it is tested and followed back on the GUI thread.
    QPointer<FilePreviewPage> self(this);
    QThreadPool::globalInstance()->start([self, generation, path, page, box] {
        const QImage image = page < 0
                                 ? (FilePreviewRender::isPdf(path) ? QImage() : FilePreviewRender::picture(path, box))
                                 : FilePreviewRender::pdfPage(path, page, box.width());
        // Back on the GUI thread (through the application, which outlives every item): dropped
        // when the item is gone, and by take() when it is stale.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, image] {
                if (self) self->take(generation, image);
            },
            Qt::QueuedConnection);
    });
}

void FilePreviewPage::take(int generation, const QImage& image) {
    if (generation != generation_) return;
    image_ = image;
    emit drawnChanged();
    update();
}

void FilePreviewPage::paint(QPainter* painter) {
    if (image_.isNull()) return;
    // A 600 by 800 image in a 300 by 300 item becomes 225 by 300, with its left edge at 37.5.
    const QSizeF fitted = QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image_);
}

void FilePreviewDocument::setSource(const QUrl& source) {
    if (source_ == source) return;
    source_ = source;
    pageCount_ = 0;
    // Raised even when the new source is no PDF, so a count still running for the old one cannot
    // land here.
    const int generation = ++generation_;
    emit sourceChanged();
    emit pageCountChanged();
    if (!isPdf()) return;
    const QString path = source_.toLocalFile();
    QPointer<FilePreviewDocument> self(this);
    QThreadPool::globalInstance()->start([self, generation, path] {
        const int count = FilePreviewRender::pdfPageCount(path);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, count] {
                if (!self || generation != self->generation_) return;
                self->pageCount_ = count;
                emit self->pageCountChanged();
            },
            Qt::QueuedConnection);
    });
}

bool FilePreviewDocument::isPdf() const {
    return source_.isLocalFile() && FilePreviewRender::isPdf(source_.toLocalFile());
}

}  // namespace vorstel

#include "moc_FilePreviewPage.cpp"

#pragma once
// FilePreviewPage: one page of the file preview, drawn on a worker and painted scaled to fit the
// item, its proportions kept, centred. `page` -1 draws a picture file, 0 and up that page of a PDF.
// The page is drawn when it is first shown and again when its width changes; a drawing that ends
// after the source, the page or the width moved on is dropped (each request has its generation).
// `aspect` (height ÷ width of what was drawn) lets a column of pages size each one to its page.
//
// FilePreviewDocument: what the preview holds: `isPdf` by the extension, and a PDF's `pageCount`,
// counted on a worker (0 until counted, and for a PDF that does not open).
//
// Thread-safety: GUI thread only; the drawing itself runs on the global thread pool over the path.

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class FilePreviewPage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY sourceChanged)
    Q_PROPERTY(bool drawn READ drawn NOTIFY drawnChanged)
    Q_PROPERTY(qreal aspect READ aspect NOTIFY drawnChanged)
public:
    explicit FilePreviewPage(QQuickItem* parent = nullptr);

    QUrl source() const { return source_; }
    void setSource(const QUrl& source);
    int page() const { return page_; }
    void setPage(int page);
    // Something was drawn and is painted.
    bool drawn() const { return !image_.isNull(); }
    qreal aspect() const { return image_.isNull() ? 0 : qreal(image_.height()) / image_.width(); }
    // How many drawings were asked for (tests: only pages in view are drawn).
    int requests() const { return generation_; }

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void drawnChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void request();
    void take(int generation, const QImage& image);

    QUrl source_;
    int page_ = -1;
    int generation_ = 0;
    int drawnWidth_ = 0;
    QImage image_;
};

class FilePreviewDocument : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool isPdf READ isPdf NOTIFY sourceChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pageCountChanged)
public:
    explicit FilePreviewDocument(QObject* parent = nullptr) : QObject(parent) {}
    QUrl source() const { return source_; }
    void setSource(const QUrl& source);
    bool isPdf() const;
    int pageCount() const { return pageCount_; }

signals:
    void sourceChanged();
    void pageCountChanged();

private:
    QUrl source_;
    int generation_ = 0;
    int pageCount_ = 0;
};

}  // namespace vorstel

/*
 * Turns a path into a page count or a QImage, reporting every failure as 0 or a null image, so
 * callers need no error path. PDFs go through PdfDocument and a row-by-row copy, pictures through
 * QImageReader.
 */
#include "bills/FilePreviewRender.h"

#include "capture/PageImage.h"
#include "capture/PdfDocument.h"

#include <QFileInfo>
#include <QImageReader>

#include <cstring>
#include <filesystem>

namespace vorstel::FilePreviewRender {

bool isPdf(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

int pdfPageCount(const QString& path) {
    auto document = PdfDocument::open(std::filesystem::path(path.toStdString()));
    return document ? document.value().pageCount() : 0;
}

QImage pdfPage(const QString& path, int index, int width) {
    auto document = PdfDocument::open(std::filesystem::path(path.toStdString()));
    if (!document) return {};
    const std::optional<PageImage> page = document.value().renderPageInColour(index, width);
    // The copy below takes four bytes per pixel, so any other layout is refused.
    if (!page || page->isEmpty() || page->bytesPerPixel != 4) return {};
    QImage image(page->width, page->height, QImage::Format_ARGB32);
    if (image.isNull()) return {};
    // Source rows are packed: at width 600 a row is 2400 bytes, and row 2 starts at byte 4800.
    const auto row = static_cast<std::size_t>(page->width) * 4;
    for (int y = 0; y < page->height; ++y)
        std::memcpy(image.scanLine(y), page->pixels.data() + static_cast<std::size_t>(y) * row, row);
    return image;
}

QImage picture(const QString& path, QSize box) {
    QImageReader reader(path);
    reader.setAllocationLimit(kAllocationLimitMB);
    reader.setAutoTransform(true);
    if (!reader.canRead()) return {};
    const QSize size = reader.size();
    // Refused from the header: the decoder never spends the memory.
    if (!size.isValid() || !PageImage::fitsLimits(size.width(), size.height())) return {};
    // A 4000 by 3000 picture in an 800 by 800 box is read at 800 by 600. A very thin one, 5000 by
    // 2 in 100 by 100, would scale to zero height, so each side is kept at one pixel or more.
    if (box.isValid() && (size.width() > box.width() || size.height() > box.height()))
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

}  // namespace vorstel::FilePreviewRender

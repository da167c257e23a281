#pragma once
// FilePreviewRender: how the file preview draws an attached file. A file whose extension is "pdf"
// in any case is a PDF and nothing else (a damaged one draws nothing, and is never tried as a
// picture); any other file is tried as a picture.
//
// - `pdfPageCount`: the pages of a PDF; 0 when it does not open.
// - `pdfPage`: one page drawn `width` pixels wide, in colour; a null image for a missing page, a
//   page whose picture would pass the readers' size limits, or a failure.
// - `picture`: the picture scaled down to fit `box` (never up: the view scales it to the frame),
//   read with QImageReader under kAllocationLimitMB; a null image for a file that is no picture
//   or one past PageImage's limits, refused from its header before it is decoded.
//
// Thread-safe: every call opens its own file; call them on a worker, never on the GUI thread.

#include <QImage>
#include <QSize>
#include <QString>

namespace vorstel::FilePreviewRender {

inline constexpr int kAllocationLimitMB = 128;

bool isPdf(const QString& path);
int pdfPageCount(const QString& path);
QImage pdfPage(const QString& path, int index, int width);
QImage picture(const QString& path, QSize box);

}  // namespace vorstel::FilePreviewRender

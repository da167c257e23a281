/*
 * Describes the file dialog for a contact's photo and turns the chosen file into the bytes to
 * keep. The name filter only narrows the dialog; PictureImport decides on the file.
 */
#include "people/PersonPhoto.h"

#include "capture/PictureImport.h"

namespace vorstel::PersonPhoto {

FileRequest request() {
    FileRequest request;
    request.kind = FileKind::receipts;
    request.title = QStringLiteral("Choose a photo");
    request.nameFilters = {QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff)")};
    return request;
}

Result<std::vector<std::uint8_t>, QString> read(const QUrl& file) {
    auto kept = PictureImport::readFile(file.toLocalFile().toStdString());
    // Whatever the cause of the failure, the person reads the same sentence.
    if (!kept)
        return makeFailure(
            QString::fromUtf8(PictureImport::kRefusal.data(), static_cast<qsizetype>(PictureImport::kRefusal.size())));
    return std::move(*kept);
}

}  // namespace vorstel::PersonPhoto

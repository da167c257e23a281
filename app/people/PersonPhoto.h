#pragma once
// PersonPhoto: a contact's photo picked from a file: what the file chooser asks for, and the file
// read through PictureImport into the small JPEG the books keep, or the sentence of its refusal.
//
// Thread-safety: GUI thread only (the file chooser).

#ifndef Q_MOC_RUN
#include "kit/Result.h"
#endif
#include "shell/FileChooser.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <vector>

namespace vorstel::PersonPhoto {

FileRequest request();
// The picture as the books keep it; "That file isn't a picture Vorstel can use." for a file that
// is unreadable, no picture, over 20 MB or undecodable.
Result<std::vector<std::uint8_t>, QString> read(const QUrl& file);

}  // namespace vorstel::PersonPhoto

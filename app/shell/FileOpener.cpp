/*
 * Passes the URL to QDesktopServices::openUrl and returns its answer unchanged.
 */
#include "shell/FileOpener.h"

#include <QDesktopServices>

namespace vorstel {

bool DesktopFileOpener::open(const QUrl& file) { return QDesktopServices::openUrl(file); }

}  // namespace vorstel

#pragma once
// FileOpener: opens a stored file in the desktop's application for its kind. The screens reach it
// through ScreenServices::opener(); the application's opener hands the file to the desktop, tests
// put one in its place that notes what was asked.
//
// Thread-safety: GUI thread only.

#include <QUrl>

namespace vorstel {

class FileOpener {
public:
    virtual ~FileOpener() = default;
    // False when the desktop could not open it.
    virtual bool open(const QUrl& file) = 0;
};

// The desktop's own handler for the file's kind.
class DesktopFileOpener final : public FileOpener {
public:
    bool open(const QUrl& file) override;
};

}  // namespace vorstel

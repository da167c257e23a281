#pragma once
// A file opener for tests: notes what the screens asked it to open and opens nothing; with
// `refuses` set it answers as a desktop with no handler would.

#include "shell/FileOpener.h"

#include <QList>
#include <QUrl>

namespace vorstel::testing {

class NotingOpener final : public FileOpener {
public:
    bool open(const QUrl& file) override {
        opened << file;
        return !refuses;
    }
    QList<QUrl> opened;
    bool refuses = false;
};

}  // namespace vorstel::testing

#pragma once
// A file opener for tests: notes what the screens asked it to open and opens nothing.

#include "shell/FileOpener.h"

#include <QList>
#include <QUrl>

namespace vorstel::testing {

class NotingOpener final : public FileOpener {
public:
    bool open(const QUrl& file) override {
        opened << file;
        return true;
    }
    QList<QUrl> opened;
};

}  // namespace vorstel::testing

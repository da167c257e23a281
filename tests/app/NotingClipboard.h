#pragma once
// A clipboard for tests: notes each text the screens copied, or refuses them all when told to.

#include "shell/Clipboard.h"

#include <QStringList>

namespace vorstel::testing {

class NotingClipboard final : public Clipboard {
public:
    bool copy(const QString& text) override {
        if (refuses) return false;
        copied << text;
        return true;
    }
    QStringList copied;
    bool refuses = false;
};

}  // namespace vorstel::testing

#pragma once
// Notes the links it is asked to open instead of handing them to the desktop, and answers as told.

#include "LinkOpener.h"

#include <QStringList>

namespace vorstel::testing {

class RecordingLinkOpener final : public LinkOpener {
public:
    QString open(const QUrl& link) override {
        links.append(link.toString());
        return refusal;
    }
    QStringList links;
    QString refusal;  // what the opener answers: empty for a link that went on
};

}  // namespace vorstel::testing

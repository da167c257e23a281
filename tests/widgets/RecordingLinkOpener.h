#pragma once
// Notes the links it is asked to open instead of handing them to the desktop.

#include "LinkOpener.h"

#include <QStringList>

namespace vorstel::testing {

class RecordingLinkOpener final : public LinkOpener {
public:
    void open(const QUrl& link) override { links.append(link.toString()); }
    QStringList links;
};

}  // namespace vorstel::testing

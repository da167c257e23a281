#pragma once
// LinkOpener: where the tiles and the tray send their vorstel:// links. The desktop one hands the
// link to the system, which starts the application (the handler of x-scheme-handler/vorstel) or
// passes the link to its running window.

#include <QDesktopServices>
#include <QUrl>

namespace vorstel {

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual void open(const QUrl& link) = 0;
};

class DesktopLinkOpener final : public LinkOpener {
public:
    void open(const QUrl& link) override { QDesktopServices::openUrl(link); }
};

}  // namespace vorstel

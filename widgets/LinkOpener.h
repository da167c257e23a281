#pragma once
// LinkOpener: where the tiles and the tray send their vorstel:// links; `open` answers why nothing
// opened, or nothing when the link went on its way.
//
// The desktop one starts the application directly with the link when it knows where the program
// is (the `vorstel` beside this program, installed or in the build's folders): a build run in
// place is registered with no desktop as the handler of x-scheme-handler/vorstel, and the desktop
// would drop the link without a word. The application passes the link on to its running window.
// Without the program it hands the link to the desktop.

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QUrl>

namespace vorstel {

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // Empty when the link went to the application; otherwise the sentence saying why not.
    virtual QString open(const QUrl& link) = 0;
};

class DesktopLinkOpener final : public LinkOpener {
public:
    // `application`: the program to start with the link; empty hands every link to the desktop.
    explicit DesktopLinkOpener(QString application = {}) : application_(std::move(application)) {}

    // The application beside the program in `folder`: installed side by side, or in the build's
    // app folder next to its widgets folder; empty when neither is there.
    static QString applicationBeside(const QString& folder) {
        for (const QString& candidate :
             {folder + QStringLiteral("/vorstel"), folder + QStringLiteral("/../app/vorstel")}) {
            const QFileInfo program(candidate);
            if (program.isFile() && program.isExecutable()) return QDir::cleanPath(program.absoluteFilePath());
        }
        return {};
    }

    QString open(const QUrl& link) override {
        if (!application_.isEmpty()) {
            if (QProcess::startDetached(application_, {link.toString()})) return {};
            return QStringLiteral("Vorstel could not be started (%1).").arg(application_);
        }
        if (QDesktopServices::openUrl(link)) return {};
        return QStringLiteral("Nothing on this desktop opens Vorstel's links. Start Vorstel once, then try again.");
    }

private:
    QString application_;
};

}  // namespace vorstel

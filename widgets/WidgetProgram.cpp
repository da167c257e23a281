/*
 * Wires the widget program together in dependency order: settings and autostart entry feed the
 * choices, a snapshot source feeds the timeline, and the timeline moves into the host. The QML
 * engine comes last, since its root object receives pointers to the host, choices and menu. Those
 * objects stay owned here, so the engine must be destroyed before them.
 */
#include "WidgetProgram.h"

#include "WidgetSnapshotSource.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <utility>

namespace vorstel {

WidgetProgram::WidgetProgram(const std::filesystem::path& configHome, LinkOpener& opener, const Clock& clock,
                             const Calendar& calendar, std::string executable) {
    const auto appConfig = configHome / "vorstel";
    const auto ownFolder = configHome / "vorstel-widgets";
    const auto ownFile = ownFolder / FileSettings::kStandardFileName;

    // A damaged own settings file stays as it is: the choices then last until the program quits.
    if (FileSettings::openReadOnly(ownFile)->loadOutcome() == FileSettings::LoadOutcome::unusable) {
        ownSettings_ = std::make_unique<InMemorySettings>();
    } else {
        ownSettings_ = std::make_unique<FileSettings>(ownFile, clock);
    }
    autostart_ = std::make_unique<AutostartEntry>(AutostartEntry::fileIn(configHome), std::move(executable));
    choices_ = std::make_unique<WidgetChoices>(*ownSettings_, *autostart_,
                                               QGuiApplication::platformName() == QStringLiteral("xcb"));

    const auto source = WidgetSnapshotSource::forFolders(appConfig, ownFolder);
    // The lambda holds its own copy of source, so the timeline can keep reading after this
    // constructor's local is gone.
    WidgetTimeline timeline([source](Date now) { return source.read(now); }, clock, calendar);
    host_ = std::make_unique<WidgetHost>(std::move(timeline), clock, appConfig, opener);

    // Under a plain QGuiApplication the cast gives null, menu_ and tray_ stay empty, and the QML
    // receives a null "menu".
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        auto quit = [] { QCoreApplication::quit(); };
        menu_ = std::make_unique<WidgetMenu>(*choices_, quit);
        tray_ = std::make_unique<WidgetTray>(
            *host_, opener,
            [this] {
                // window_ is read when the tray calls this, not when the lambda is made; it is
                // null until the load below succeeds.
                if (!window_) return;
                window_->show();
                window_->raise();
                window_->requestActivate();
            },
            quit);
    }

    engine_ = std::make_unique<QQmlApplicationEngine>();
    // Initial properties apply as the root object is created, so they must be set before load().
    engine_->setInitialProperties({{"host", QVariant::fromValue<QObject*>(host_.get())},
                                   {"choices", QVariant::fromValue<QObject*>(choices_.get())},
                                   {"menu", QVariant::fromValue<QObject*>(menu_.get())}});
    engine_->load(QUrl(QStringLiteral("qrc:/vorstel-widgets/qml/Main.qml")));
    if (!engine_->rootObjects().isEmpty()) window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().front());
}

WidgetProgram::~WidgetProgram() {
    // The window goes before the objects its bindings read.
    engine_.reset();
}

}  // namespace vorstel

// vorstel-widgets: the Safe to Spend figure and three shortcuts into the application, in a small
// window of its own and in the tray. It reads the snapshot the application leaves in the config
// folder and never opens the books. "--open <vorstel:// link>" hands one link on and quits (the
// launcher entry's actions use it).

#include "LinkOpener.h"
#include "WidgetProgram.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>

#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorstel-widgets"));
    QApplication::setDesktopFileName(QStringLiteral("vorstel-widgets"));
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    QCommandLineOption openOption(QStringLiteral("open"), QStringLiteral("Opens a vorstel:// link and quits."),
                                  QStringLiteral("link"));
    parser.addOption(openOption);
    parser.addHelpOption();
    parser.process(application);

    vorstel::DesktopLinkOpener opener(
        vorstel::DesktopLinkOpener::applicationBeside(QApplication::applicationDirPath()));
    if (parser.isSet(openOption)) {
        const QUrl link(parser.value(openOption));
        if (!link.isValid() || link.scheme() != QStringLiteral("vorstel")) return EXIT_FAILURE;
        if (const QString why = opener.open(link); !why.isEmpty()) {
            qWarning("[Widgets] %s", qPrintable(why));
            return EXIT_FAILURE;
        }
        return EXIT_SUCCESS;
    }

    const auto paths = vorstel::AppPaths::fromProcessEnvironment();
    if (!paths) return EXIT_FAILURE;
    vorstel::SystemClock clock;
    const auto calendar = vorstel::Calendar::systemCurrent();
    vorstel::WidgetProgram program(paths->config.parent_path(), opener, clock, calendar,
                                   QFileInfo(QApplication::applicationFilePath()).absoluteFilePath().toStdString());
    if (!program.window()) return EXIT_FAILURE;
    program.tray()->showIfAvailable();
    return QApplication::exec();
}

// Writes screenshots of the window for a look by eye: offscreen, software scene graph, 1360 × 820,
// the clock fixed at 13 December 2025 10:00 in Sydney, the en_AU locale, and small books of two
// entries. Files: screenshot-A-onboarding.png, screenshot-B-shell-overview.png,
// screenshot-C-assistant-drawer.png, screenshot-D-workbench-money-out.png (the new-entry workbench over
// the overview), screenshot-E-transactions.png and screenshot-F-transaction-detail.png (the page with
// the Officeworks entry open in the drawer) in the folder given as the first argument (default: the build
// folder).

#include "controls/ControlsEnvironment.h"
#include "kit/Log.h"
#include "shell/DesktopSession.h"
#include "shell/RootModel.h"
#include "shell/WindowLoader.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

#include <cstdlib>

using namespace vorstel;

namespace {

void wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

Transaction entry(const char* title, double amount, TransactionType type, const char* category, Date date) {
    Transaction t;
    t.id = Uuid::random();
    t.title = title;
    t.amount = amount;
    t.type = type;
    t.category = category;
    t.date = date;
    return t;
}

bool save(QQuickWindow* window, const QDir& folder, const char* name) {
    wait(300);
    const QImage image = window->grabWindow();
    const QString file = folder.filePath(QString::fromLatin1(name));
    if (image.isNull() || !image.save(file)) {
        log::error("Screenshots", "could not write {}", file.toStdString());
        return false;
    }
    log::info("Screenshots", "wrote {}", file.toStdString());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_QUICK_BACKEND", "software", 1);
    WindowLoader::prepareProcess();
    QGuiApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromLatin1(VORSTEL_SCREENSHOT_DIR));

    DesktopSession::Options options;
    options.inMemory = true;
    options.clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));  // 2025-12-13 10:00 Sydney
    options.timeZoneId = "Australia/Sydney";
    options.localeId = "en_AU";
    DesktopSession session(options);
    ControlsEnvironment::install(session.sharedClock(), session.calendar(), session.localeId());
    const Calendar sydney = Calendar::make("Australia/Sydney").value();

    RootModel root;
    root.attach(session);
    WindowLoader loader(root);
    QQuickWindow* window = loader.load();
    if (!window) return 1;
    window->resize(RootModel::kInitialWidth, RootModel::kInitialHeight);

    bool written = save(window, folder, "screenshot-A-onboarding.png");

    Transaction officeworks =
        entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney.date({2025, 12, 12, 9, 0, 0}).value());
    officeworks.isTaxDeductible = true;
    officeworks.taxRate = 0.1;
    officeworks.taxAmount = 4.14;
    const bool booked = session.store()
                            .addTransaction(entry("Acme retainer", 120, TransactionType::income, "Client",
                                                  sydney.date({2025, 12, 10, 9, 0, 0}).value()))
                            .ok() &&
                        session.store().addTransaction(officeworks).ok();
    if (!booked) log::error("Screenshots", "the sample books were refused");
    root.onboarding()->startLocallyPressed();  // books with records: the alert, then open them
    root.onboarding()->openExistingBooks();
    written = save(window, folder, "screenshot-B-shell-overview.png") && written;

    root.shell()->setShowAI(true);
    written = save(window, folder, "screenshot-C-assistant-drawer.png") && written;

    root.shell()->setShowAI(false);
    root.shell()->setAddingTx(true);
    written = save(window, folder, "screenshot-D-workbench-money-out.png") && written;

    root.shell()->setAddingTx(false);
    root.shell()->selectSection(QStringLiteral("Transactions"));
    written = save(window, folder, "screenshot-E-transactions.png") && written;

    root.shell()->setSelectedTx(QString::fromStdString(officeworks.id.text()));
    written = save(window, folder, "screenshot-F-transaction-detail.png") && written;
    return written ? 0 : 1;
}

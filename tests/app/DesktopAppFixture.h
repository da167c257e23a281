#pragma once
// The application as main.cpp starts it (DesktopApp: the window first, the books after its first
// frame), over a scratch data folder on disk so that a second start reads what the first saved, with
// the clock fixed at 13 December 2025 10:00 in Sydney and the en_AU locale. The window is the real
// one, shown, and driven as a person drives it: mouse clicks and keys through QTest on the window.
// Log lines are kept, so tests can count what the application did.

#include "app/QuickItems.h"
#include "kit/Log.h"
#include "platform/Paths.h"
#include "shell/DesktopApp.h"
#include "shell/DesktopSession.h"
#include "shell/OnboardingModel.h"
#include "store/transactions/TransactionOperations.h"

#include <QByteArrayView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorstel::testing {

// A size of the window, for layout tests run at its smallest and first sizes.
struct WindowSize {
    int width;
    int height;
};
// "1180x700": the size as a test name part and a screenshot name part.
inline std::string sizeName(WindowSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// While it lives, the application keeps its device keys in a file beside the books, as a person
// without a desktop keyring chooses (VORSTEL_SECRET_STORE=file): the journal is chained and
// backups can be sealed.
struct FileKeysForTheRun {
    FileKeysForTheRun() { qputenv("VORSTEL_SECRET_STORE", "file"); }
    ~FileKeysForTheRun() { qunsetenv("VORSTEL_SECRET_STORE"); }
    FileKeysForTheRun(const FileKeysForTheRun&) = delete;
    FileKeysForTheRun& operator=(const FileKeysForTheRun&) = delete;
};

class DesktopAppFixture : public ::testing::Test {
protected:
    DesktopAppFixture() {
        sinceStart.start();
        log::setSink([this](log::Level, const std::string& line) {
            std::lock_guard lock(logMutex);
            logLines.push_back(line);
        });
    }
    ~DesktopAppFixture() override {
        app.reset();
        log::setSink({});
    }

    // The person's folders, all inside the scratch folder.
    AppPaths paths() const {
        const std::string base = home.path().toStdString();
        return *AppPaths::fromEnvironment([base](std::string_view name) -> std::optional<std::string> {
            if (name == "HOME") return base;
            return std::nullopt;
        });
    }
    DesktopSession::Options sessionOptions() const {
        DesktopSession::Options options;
        options.paths = paths();
        options.clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));  // 2025-12-13 10:00
        options.timeZoneId = "Australia/Sydney";
        options.localeId = "en_AU";
        options.chain = chain;
        if (adjustSession) adjustSession(options);
        return options;
    }
    // The chain checks the sessions started from now on use; the books file's own when null.
    LedgerChainVerifier* chain = nullptr;
    // Changes to the sessions started from now on (a test's model host, its converter).
    std::function<void(DesktopSession::Options&)> adjustSession;

    // Starts the application and waits until the books are open. The books are opened the way
    // main.cpp opens them: when the window says its first frame is on screen.
    void start() {
        app = std::make_unique<DesktopApp>(sinceStart);
        QObject::connect(app.get(), &DesktopApp::firstFrameShown, app.get(), [this] {
            ++sessionsMade;
            app->attachSession(std::make_unique<DesktopSession>(sessionOptions()));
        });
        ASSERT_TRUE(app->showWindow());
        window = app->window();
        window->resize(1360, 820);
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(waitUntil([this] { return app->session() != nullptr; }, 15000)) << logText();
        settle();
    }
    // Ends the process's part of the run: the application is gone, as after a quit.
    void stop() {
        app.reset();
        window = nullptr;
    }

    // Ctrl+Q, as a person quits; waits until the application is leaving, then ends it.
    void quitWithKeys() {
        key(Qt::Key_Q, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([this] { return app->leaving(); })) << logText();
        stop();
    }
    // Quits with Ctrl+Q and starts again over the same folders: the books open straight into the
    // shell.
    void quitWithKeysAndStartAgain() {
        ASSERT_NO_FATAL_FAILURE(quitWithKeys());
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_EQ(app->root().route(), "shell") << logText();
        settle();
    }

    // "Start locally" on the start screen, as a click; waits for the shell. The first-run sheet
    // that a new workspace opens over the shell is its own tests' (startLocallyIntoFirstRun): here
    // it is put away at once, as after "Go to Home".
    void startLocally() {
        ASSERT_NO_FATAL_FAILURE(startLocallyIntoFirstRun());
        app->session()->settings().setBool(OnboardingModel::kFirstRunPendingKey, false);
        ASSERT_TRUE(waitUntil([this] { return anywhere("firstRunSheet") == nullptr; })) << logText();
        settle();
    }
    // The same, leaving the first-run sheet over the shell.
    void startLocallyIntoFirstRun() {
        click("startLocallyButton");
        ASSERT_TRUE(waitUntil([this] { return shown("sidebar"); })) << logText();
        // The books are read again off the window's thread; changes wait for them.
        ASSERT_TRUE(waitUntil([this] { return !app->session()->store().isOpeningBooks(); })) << logText();
        settle();
    }
    // Clicks `name` while work off the window's thread is held. Should the click wait for that
    // work, a watchdog calls `letGo` after a few seconds so that the test fails instead of
    // hanging; true when the click did not wait.
    bool clickWithoutWaiting(const QString& name, const std::function<void()>& letGo) {
        std::promise<void> clicked;
        std::atomic<bool> watchdogLetGo = false;
        std::thread watchdog([&, done = clicked.get_future()] {
            if (done.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
                watchdogLetGo = true;
                letGo();
            }
        });
        click(name);
        clicked.set_value();
        watchdog.join();
        return !watchdogLetGo;
    }
    // Starts with the window at `size` and goes on into the shell, as layout tests begin.
    void startLocallyAt(WindowSize size) {
        ASSERT_NO_FATAL_FAILURE(start());
        window->resize(size.width, size.height);
        settle();
        ASSERT_NO_FATAL_FAILURE(startLocally());
        ASSERT_EQ(window->width(), size.width);
    }
    // Settings → "Country & currency" → `country`, as a person switches the book's country; back
    // out of Settings once the book keeps its money in `currency` ("GBP").
    void chooseCountry(const QString& country, const std::string& currency) {
        click("settingsRow");
        ASSERT_TRUE(waitUntil([this] { return shown("rowCountry"); }));
        settle();
        click("rowCountry");
        const QString option = QStringLiteral("country ") + country;
        ASSERT_TRUE(waitUntil([&] { return shown(option); }));
        settle();
        click(option);
        ASSERT_TRUE(waitUntil([&] { return app->session()->store().currencyCode() == currency; }));
        key(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([this] { return item("settingsDrawer") == nullptr; }));
        settle();
    }
    // A money-out entry dated now, recorded through the store (as a save elsewhere would), with the
    // stored receipt file `receipt` when one is named.
    void addExpense(const char* title = "Officeworks paper", double amount = 45.5,
                    std::optional<std::string> receipt = std::nullopt) {
        Transaction t;
        t.documentAttachmentUrl = std::move(receipt);
        t.id = Uuid::random();
        t.title = title;
        t.amount = amount;
        t.type = TransactionType::expense;
        t.category = "Supplies";
        t.date = app->session()->clock().now();
        ASSERT_TRUE(TransactionOperations(app->session()->store()).addTransaction(t));
    }

    template <class Condition>
    static bool waitUntil(Condition condition, int milliseconds = 5000) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > milliseconds) return false;
            QTest::qWait(10);
        }
        return true;
    }
    // Lets bindings, queued work and short animations finish.
    static void settle(int milliseconds = 300) { QTest::qWait(milliseconds); }
    // Whether the window's event loop runs its timers now: a 10 ms timer fires ten times.
    static bool timersRun() {
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        return waitUntil([&ticks] { return ticks >= 10; });
    }

    QQuickItem* item(const QString& name) const {
        return window ? findQuickItem(window->contentItem(), name) : nullptr;
    }
    // "objectName: text" of every visible text under `from` that holds `sign` (a page that must show
    // no "$", say).
    static QStringList visibleTextsHolding(QChar sign, QQuickItem* from) {
        return visibleTextsHolding(QString(sign), from);
    }
    // Likewise for a word ("GST" on a page of a book kept elsewhere).
    static QStringList visibleTextsHolding(const QString& sign, QQuickItem* from) {
        QStringList found;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
            if (!at->isVisible() || at->opacity() == 0) return;
            const QString text = at->property("text").toString();
            if (text.contains(sign)) found << at->objectName() + QStringLiteral(": ") + text;
            for (QQuickItem* child : at->childItems()) walk(child);
        };
        walk(from);
        return found;
    }
    bool shown(const QString& name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // A left click in the middle of the named item, as the mouse gives it to the window.
    void click(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return shown(name); })) << "not shown: " << name.toStdString();
        click(item(name));
    }
    void click(QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        const QPointF middle = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middle.toPoint());
        QTest::qWait(50);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window, key, modifiers);
        QTest::qWait(30);
    }
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
        QTest::qWait(30);
    }
    // The visible items of that name, in the window and in its popups (which live in the window's
    // overlay, a child of the content item's parent).
    QList<QQuickItem*> visibleNamed(const QString& name) const {
        QList<QQuickItem*> found;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
            if (!at->isVisible()) return;
            if (at->objectName() == name) found << at;
            for (QQuickItem* child : at->childItems()) walk(child);
        };
        if (window) walk(window->contentItem());
        if (window && window->contentItem()->parentItem())
            for (QQuickItem* child : window->contentItem()->parentItem()->childItems())
                if (child != window->contentItem()) walk(child);
        return found;
    }
    // An item in the window or in one of its popups.
    QQuickItem* anywhere(const QString& name) const {
        const QList<QQuickItem*> found = visibleNamed(name);
        return found.isEmpty() ? nullptr : found.first();
    }
    void clickAnywhere(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return anywhere(name) != nullptr; })) << "not shown: " << name.toStdString();
        click(anywhere(name));
    }
    // Picks a menu of the window's menu bar, then one of its items, with the mouse.
    void menu(const QString& title, const QString& itemName) {
        QQuickItem* bar = item("menuBar");
        ASSERT_NE(bar, nullptr);
        QQuickItem* heading = findQuickItemByText(bar, title);
        ASSERT_NE(heading, nullptr) << title.toStdString();
        click(heading);
        clickAnywhere(itemName);
        settle();
    }
    // Replaces the field's text with `typed`, as the keyboard does.
    void typeInto(const QString& field, const QString& typed) {
        clickAnywhere(field);
        key(Qt::Key_A, Qt::ControlModifier);
        type(typed);
    }
    QRectF inWindow(QQuickItem* at) const { return at->mapRectToScene(QRectF(0, 0, at->width(), at->height())); }
    QString text(const QString& name) const {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    // Every visible text under `root` lies inside `bounds` and is not cut, but those whose object
    // name is in `cutOnPurpose` (a long memo or name elided on purpose). A text a clipping ancestor
    // hides whole (a row scrolled out of its list) is not on screen and is passed over; so is the
    // foot of one that runs on past the end of an area that scrolls (the rest is a scroll away).
    void expectTextsWhole(QQuickItem* root, const QRectF& bounds, const QString& where,
                          const QStringList& cutOnPurpose = {}) {
        const std::function<void(QQuickItem*, QRectF, bool)> walk = [&](QQuickItem* at, QRectF shown, bool scrolls) {
            if (!at->isVisible() || at->opacity() == 0) return;
            if (at->clip()) {
                shown = shown.intersected(inWindow(at));
                const QVariant contentHeight = at->property("contentHeight");
                scrolls = at->property("contentY").isValid() && contentHeight.isValid() &&
                          contentHeight.toReal() > at->height() + 0.5;
            }
            if (at->property("truncated").isValid() && at->property("elide").isValid() &&
                inWindow(at).intersects(shown)) {
                const QString shown = at->property("text").toString();
                // The companion's line in the sidebar is one line beside its title, elided when it
                // says more than fits (a field's hint, a reaction to typing).
                const bool companionLine = at->objectName() == QLatin1String("companionSpeech");
                if (!cutOnPurpose.contains(at->objectName()) && !companionLine && !shown.trimmed().isEmpty()) {
                    const std::string label = where.toStdString() + ": " + shown.toStdString();
                    EXPECT_FALSE(at->property("truncated").toBool()) << label;
                    const QRectF r = inWindow(at);
                    EXPECT_GE(r.left(), bounds.left() - 0.5) << label;
                    EXPECT_LE(r.right(), bounds.right() + 0.5) << label;
                    if (!scrolls) {
                        EXPECT_LE(r.bottom(), bounds.bottom() + 0.5) << label;
                    }
                }
            }
            for (QQuickItem* child : at->childItems()) walk(child, shown, scrolls);
        };
        walk(root, QRectF(-1e9, -1e9, 2e9, 2e9), false);
    }

    // The object name of the item that has the keyboard focus, or of its nearest named ancestor.
    QString focusedName() const {
        for (QQuickItem* at = window ? window->activeFocusItem() : nullptr; at; at = at->parentItem())
            if (!at->objectName().isEmpty()) return at->objectName();
        return {};
    }

    // Presses Tab `count` times and gives the name focusedName() reports after each press; every
    // control reached must show its focus ring.
    QStringList tabWalk(int count) {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            key(Qt::Key_Tab);
            names << focusedName();
            EXPECT_TRUE(ringOnFocus()) << "no focus ring on " << names.back().toStdString();
        }
        return names;
    }

    // The file dialog that the named Loader shows, once it is open; null (and a failure) when it
    // does not open.
    QObject* openedFileDialog(const QString& loaderName) {
        QObject* dialog = nullptr;
        const bool opened = waitUntil([&] {
            QQuickItem* loader = item(loaderName);
            dialog = loader ? loader->property("item").value<QObject*>() : nullptr;
            return dialog && dialog->property("visible").toBool();
        });
        EXPECT_TRUE(opened) << "the file dialog did not open\n" << logText();
        return opened ? dialog : nullptr;
    }
    // Chooses a file in an open file dialog as the person would: go to the folder, click the file,
    // press "Open".
    void chooseFile(QObject* dialog, const QString& folder, const QString& fileName) {
        ASSERT_NE(dialog, nullptr);
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
        QQuickItem* file = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (file = findQuickItemByText(window->contentItem(), fileName)); }));
        click(file);
        QQuickItem* open = findQuickItemByText(window->contentItem(), "Open");
        ASSERT_NE(open, nullptr);
        click(open);
    }

    // The ring drawn for the focused control: a shown focus ring on it or on one of its ancestors.
    bool ringOnFocus() const {
        for (QQuickItem* at = window ? window->activeFocusItem() : nullptr; at; at = at->parentItem())
            for (QQuickItem* child : at->childItems())
                if (child->isVisible() && child->property("shown").toBool() && child->property("gap").isValid())
                    return true;
        return false;
    }

    // A file of `bytes` in the test's home folder, as a person would have saved it there.
    void writeHomeFile(const QString& name, QByteArrayView bytes) {
        QFile file(home.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        ASSERT_EQ(file.write(bytes.data(), bytes.size()), bytes.size()) << name.toStdString();
    }

    // Writes the window as "screenshot-<what>.png" offscreen and "screenshot-X-<what>.png" in a real
    // display, beside the other screenshots.
    void platformShot(const QString& what) {
        const QString prefix = QGuiApplication::platformName() == QLatin1String("offscreen") ? "" : "X-";
        screenshot(QStringLiteral("screenshot-%1%2.png").arg(prefix, what).toLatin1().constData());
    }
    // Writes the window as it is now beside the offscreen screenshots.
    void screenshot(const char* name) {
        settle();
        const QImage image = window->grabWindow();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(QDir(VORSTEL_SCREENSHOT_DIR).filePath(QString::fromLatin1(name))));
    }

    int logCount(const std::string& text) {
        std::lock_guard lock(logMutex);
        int count = 0;
        for (const std::string& line : logLines)
            if (line.find(text) != std::string::npos) ++count;
        return count;
    }
    std::string logText() {
        std::lock_guard lock(logMutex);
        std::string all;
        for (const std::string& line : logLines) all += line + '\n';
        return all;
    }

    QTemporaryDir home;
    QElapsedTimer sinceStart;
    std::unique_ptr<DesktopApp> app;
    QQuickWindow* window = nullptr;
    int sessionsMade = 0;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

}  // namespace vorstel::testing

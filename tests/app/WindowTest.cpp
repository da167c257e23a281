// The window as QML builds it over the view models (offscreen, software scene graph).
#include "AppFixture.h"

#include "app/QuickItems.h"
#include "shell/RootModel.h"
#include "shell/WindowLoader.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QQuickItem>
#include <QScreen>
#include <QTest>

#include <algorithm>

namespace vorstel::testing {
namespace {

class WindowTest : public AppFixture {
protected:
    WindowTest() {
        WindowLoader::prepareProcess();
        root.attach(*session);
        loader = std::make_unique<WindowLoader>(root);
        window = loader->load();
    }
    QQuickItem* find(const char* name) { return window ? window->findChild<QQuickItem*>(name) : nullptr; }
    bool shown(const char* name) {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }

    RootModel root;
    std::unique_ptr<WindowLoader> loader;
    QQuickWindow* window = nullptr;
};

// On a screen with less room than that (the test platform's screen is smaller), as much of it as
// the screen has, never below the smallest size.
TEST_F(WindowTest, OpensAt1360By820WithinTheScreenNoSmallerThan1180By700WithItsTitle) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), "Vorstel AI Accountant · Beta");
    ASSERT_NE(window->screen(), nullptr);
    const QRect room = window->screen()->availableVirtualGeometry();
    EXPECT_EQ(window->width(), std::max(RootModel::kMinimumWidth, std::min(RootModel::kInitialWidth, room.width())));
    EXPECT_EQ(window->height(),
              std::max(RootModel::kMinimumHeight, std::min(RootModel::kInitialHeight, room.height())));
    EXPECT_EQ(window->minimumWidth(), RootModel::kMinimumWidth);
    EXPECT_EQ(window->minimumHeight(), RootModel::kMinimumHeight);
    // The application's mark as the window icon (drawn from its SVG), and the desktop entry's name.
    EXPECT_FALSE(window->icon().pixmap(64, 64).isNull());
    EXPECT_EQ(QGuiApplication::desktopFileName(), "vorstel");
}

TEST_F(WindowTest, StartLocallyGoesFromTheStartScreenToTheShellWithTheOverview) {
    ASSERT_NE(window, nullptr);
    processEvents();
    EXPECT_TRUE(shown("startLocallyButton"));
    EXPECT_FALSE(shown("existingBooksAlert"));
    root.onboarding()->startLocallyPressed();
    // The first-run sheet is its own tests\' (FirstRunWindowTest).
    session->settings().setBool(OnboardingModel::kFirstRunPendingKey, false);
    EXPECT_TRUE(eventsUntil([&] { return !session->store().isOpeningBooks(); }));
    processEvents();
    EXPECT_FALSE(shown("startLocallyButton"));
    ASSERT_TRUE(shown("sidebar"));
    EXPECT_EQ(find("sidebar")->width(), 232);
    EXPECT_TRUE(shown("netProfitValue"));
    EXPECT_EQ(find("netProfitValue")->property("text").toString(), "$0.00");
    EXPECT_FALSE(shown("shellBanner"));
    // The drawer stays built, off to the right of the window, until it opens.
    ASSERT_NE(find("assistantDrawer"), nullptr);
    EXPECT_GE(find("assistantDrawer")->x(), window->width());
}

TEST_F(WindowTest, CtrlShiftSFoldsTheSidebar) {
    ASSERT_NE(window, nullptr);
    root.onboarding()->startLocallyPressed();
    // The first-run sheet is its own tests\' (FirstRunWindowTest).
    session->settings().setBool(OnboardingModel::kFirstRunPendingKey, false);
    window->show();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    processEvents();
    EXPECT_TRUE(root.shell()->collapsed());
    EXPECT_EQ(session->settings().boolValue(ShellModel::kCollapsedKey), true);
}

TEST_F(WindowTest, APageThatIsNotBuiltShowsItsTitle) {
    ASSERT_NE(window, nullptr);
    root.onboarding()->startLocallyPressed();
    // The first-run sheet is its own tests\' (FirstRunWindowTest).
    session->settings().setBool(OnboardingModel::kFirstRunPendingKey, false);
    EXPECT_TRUE(eventsUntil([&] { return !session->store().isOpeningBooks(); }));
    processEvents();
    // The invoices area's pages are built, below their picker.
    root.shell()->selectSection("Invoices");
    processEvents();
    ASSERT_TRUE(shown("invoicesTitle"));
    EXPECT_FALSE(shown("pageTitle"));
    ASSERT_TRUE(shown("invoicePills"));
    EXPECT_EQ(find("invoicePills")->property("selection").toString(), "Invoices");
    root.shell()->selectSection("Quotes");
    processEvents();
    ASSERT_TRUE(shown("booksPageTitle"));
    EXPECT_EQ(find("booksPageTitle")->property("text").toString(), "Quotes");
    EXPECT_EQ(find("invoicePills")->property("selection").toString(), "Quotes");
    // The customers page is built too, without the invoices area's picker.
    root.shell()->selectSection("Customers");
    processEvents();
    EXPECT_FALSE(shown("invoicePills"));
    EXPECT_TRUE(shown("customersTitle"));
    EXPECT_FALSE(shown("pageTitle"));
}

TEST_F(WindowTest, AnEntryShowsInTheOverviewChartAtOnce) {
    ASSERT_NE(window, nullptr);
    root.onboarding()->startLocallyPressed();
    // The first-run sheet is its own tests\' (FirstRunWindowTest).
    session->settings().setBool(OnboardingModel::kFirstRunPendingKey, false);
    EXPECT_TRUE(eventsUntil([&] { return !session->store().isOpeningBooks(); }));
    processEvents();
    const auto decemberBar = [this] {
        QQuickItem* chart = find("profitChart");
        QQuickItem* last = nullptr;
        for (QQuickItem* bar = chart ? findQuickItem(chart, "monthBar") : nullptr; bar;) {
            last = bar;
            // The bars are siblings in a row: the last one is December.
            const auto siblings = bar->parentItem()->childItems();
            bar = siblings.indexOf(bar) + 1 < siblings.size() ? siblings.at(siblings.indexOf(bar) + 1) : nullptr;
            if (bar && bar->objectName() != QLatin1String("monthBar")) bar = nullptr;
        }
        return last;
    };
    ASSERT_NE(decemberBar(), nullptr);
    EXPECT_EQ(decemberBar()->property("barHeight").toDouble(), 0.0);
    addFixtureBooks();
    processEvents();
    EXPECT_GT(decemberBar()->property("barHeight").toDouble(), 50.0);
}

}  // namespace
}  // namespace vorstel::testing

// "Delete local books" in the running window, through the Settings page's own button and question:
// the books' receipt files are removed on the receipt worker while the window goes on and the
// button says "Deleting…"; the start screen comes once they are gone, and says which stayed and
// why when one could not be removed; quitting meanwhile still signs the deleted books out.
#include "app/settings/SettingsWindowFixture.h"

#include "shell/ReceiptAttaching.h"
#include "support/HeldSaveQueue.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

class DeleteBooksWindowTest : public SettingsWindowFixture {
protected:
    DeleteBooksWindowTest() { qputenv("VORSTEL_SECRET_STORE", "file"); }
    ~DeleteBooksWindowTest() override { qunsetenv("VORSTEL_SECRET_STORE"); }

    ReceiptStorageService& receipts() { return *app->session()->receiptStorage(); }
    std::string storedReceipt(std::string_view bytes) {
        std::optional<std::string> name = receipts().saveReceiptData(bytes, Uuid::random());
        EXPECT_TRUE(name.has_value());
        return name.value_or(std::string());
    }
    // An entry whose receipt is a stored file; the file's place.
    fs::path expenseWithAReceipt() {
        const std::string paper = storedReceipt("paper");
        addExpense("Paper", 12, paper);
        return receipts().folder() / paper;
    }
    // Deletes through the button with the receipt worker held, until the button says so.
    void deleteWhileTheWorkerIsHeld(std::optional<HeldSaveQueue>& held) {
        held.emplace(ReceiptAttaching::worker());
        ASSERT_NO_FATAL_FAILURE(deleteThroughTheButton());
        ASSERT_TRUE(waitUntil([this] { return text("resetButton") == QString::fromUtf8("Deleting\u2026"); }, 15000))
            << logText();
    }
    // Settings → "Reset this computer" → "Delete local books", as a person clicks them.
    void deleteThroughTheButton() {
        ASSERT_NO_FATAL_FAILURE(openSettings());
        reveal("resetButton");
        click("resetButton");
        ASSERT_TRUE(waitUntil([this] { return alertTitle() == "Delete local books from this computer?"; }));
        settle();
        clickAnywhere("deleteBooksAlertPrimary");
    }
    bool startScreenShown() { return app->root().route() == "onboarding" && shown("startLocallyButton"); }
};

TEST_F(DeleteBooksWindowTest, TheReceiptFilesGoOffTheWindowsThreadBeforeTheStartScreenComes) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    const fs::path file = expenseWithAReceipt();
    ASSERT_TRUE(fs::exists(file));

    std::optional<HeldSaveQueue> held;
    ASSERT_NO_FATAL_FAILURE(deleteWhileTheWorkerIsHeld(held));
    // The safety copy is written and the books emptied off the window's thread ("Deleting…" shows
    // from the click on); the files wait for the held worker.
    EXPECT_TRUE(waitUntil([this] { return app->session()->store().transactions().empty(); })) << logText();
    EXPECT_FALSE(item("resetButton")->isEnabled());
    EXPECT_TRUE(timersRun()) << "the window's thread is held";
    EXPECT_EQ(app->root().route(), "shell") << "the start screen comes once the files are gone";
    EXPECT_TRUE(fs::exists(file));
    platformShot("delete-books-deleting");

    held->letGo();
    ASSERT_TRUE(waitUntil([this] { return startScreenShown(); })) << logText();
    EXPECT_FALSE(fs::exists(file));
    settle();
    EXPECT_FALSE(shown("leftBehindAlert")) << "everything went: nothing to say";
}

// A "receipt" that is a folder with a file in it cannot be removed as a file: the books are
// deleted all the same, the other file goes, and the start screen says how many stayed, where and
// why, until "OK".
TEST_F(DeleteBooksWindowTest, AFileThatCannotBeRemovedIsNamedOnTheStartScreen) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    const fs::path paper = expenseWithAReceipt();
    const std::string stuck = "6F1C2A34-9B7D-4E11-8C55-0A1B2C3D4E5F.pdf";
    const fs::path stuckPath = receipts().folder() / stuck;
    fs::create_directories(stuckPath);
    std::ofstream(stuckPath / "inside.txt") << "kept";
    ASSERT_NO_FATAL_FAILURE(addExpense("Ink", 30, stuck));

    ASSERT_NO_FATAL_FAILURE(deleteThroughTheButton());
    ASSERT_TRUE(waitUntil([this] { return startScreenShown(); }, 15000)) << alertTitle().toStdString() << logText();
    EXPECT_TRUE(app->session()->store().transactions().empty());
    EXPECT_FALSE(app->session()->auth().isAuthenticated());
    EXPECT_FALSE(fs::exists(paper));
    EXPECT_TRUE(fs::exists(stuckPath / "inside.txt"));

    ASSERT_TRUE(waitUntil([this] { return alertTitle() == "Some receipt files are still here"; })) << logText();
    QQuickItem* message = anywhere("alertMessage");
    ASSERT_NE(message, nullptr);
    const std::string said = message->property("text").toString().toStdString();
    EXPECT_EQ(said, "Your books were deleted, but Vorstel couldn't remove 1 of their receipt files from \u201c" +
                        receipts().folder().string() + "\u201d (" +
                        std::make_error_code(std::errc::directory_not_empty).message() +
                        "). Delete it there yourself if it should not stay on this computer.");
    platformShot("delete-books-left-behind");
    clickAnywhere("leftBehindAlertPrimary");
    ASSERT_TRUE(waitUntil([this] { return alertTitle().isEmpty(); }));
    EXPECT_TRUE(startScreenShown());
}

// Quitting while the files are removed waits for them on the way out and ends the workspace, so
// the next start is the start screen, not the emptied books signed in.
TEST_F(DeleteBooksWindowTest, QuittingWhileTheFilesGoStillSignsTheDeletedBooksOut) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    const fs::path file = expenseWithAReceipt();

    std::optional<HeldSaveQueue> held;
    ASSERT_NO_FATAL_FAILURE(deleteWhileTheWorkerIsHeld(held));
    // The books are emptied before their files go (a slow computer takes its time over the safety
    // copy first): the quit comes while the files go.
    ASSERT_TRUE(waitUntil([this] { return app->session()->booksDeletion().removingFiles(); }, 15000)) << logText();
    // The way out waits for the worker: it is let go a moment after the quit begins.
    std::thread letGo([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        held->letGo();
    });
    ASSERT_NO_FATAL_FAILURE(quitWithKeys());
    letGo.join();
    EXPECT_FALSE(fs::exists(file));

    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(app->root().route(), "onboarding") << logText();
    EXPECT_TRUE(app->session()->store().transactions().empty());
}

}  // namespace
}  // namespace vorstel::testing

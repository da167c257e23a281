// The assistant's learning in the real window (offscreen, and in the Xvfb run on a real display):
// an entry typed and saved in the money-out form teaches the
// learning memory and the merchant memory; quitting with Ctrl+Q stores both in the settings file;
// the next start reads them back, and the next entry of that merchant counts a second use.
#include "DesktopAppFixture.h"

#include "language/LearningMemoryCoding.h"
#include "platform/Clock.h"
#include "platform/Settings.h"

namespace vorstel::testing {
namespace {

class LearningMemoryWindowTest : public DesktopAppFixture {
protected:
    // Types and saves one money-out entry through the form.
    void enterExpense(const char* title, const char* amount, const char* category) {
        click("newButton");
        ASSERT_TRUE(waitUntil([this] { return shown("moneyOutPanel"); })) << logText();
        settle();  // the workbench slides in
        click("descriptionField");
        type(title);
        key(Qt::Key_Tab);  // to the amount
        type(amount);
        click("categorySelect");
        click(QStringLiteral("option %1").arg(QString::fromUtf8(category)));
        click("saveButton");
        ASSERT_TRUE(waitUntil([this] { return !shown("moneyOutPanel"); })) << logText();
        settle();
    }
    LearningMemoryEngine& memory() { return app->session()->learningMemory(); }
};

TEST_F(LearningMemoryWindowTest, AnEntryTeachesTheMemoriesWhichSurviveARestart) {
    start();
    startLocally();
    enterExpense("Officeworks paper", "45.50", "Supplies");
    ASSERT_EQ(app->session()->store().transactions().size(), 1u) << logText();
    EXPECT_EQ(memory().merchantCategoryMemory().at("officeworks paper"), "Supplies");
    EXPECT_EQ(memory().merchantUsageCount().at("officeworks paper"), 1);
    EXPECT_EQ(memory().getActiveCategories(TransactionType::expense), (std::vector<std::string>{"Supplies", "Other"}));
    const auto recalled = app->session()->merchantMemory().findBestMatch("OFFICEWORKS PAPER");
    ASSERT_TRUE(recalled.has_value());
    EXPECT_EQ(recalled->category, "Supplies");

    ASSERT_NO_FATAL_FAILURE(quitWithKeys());
    {
        // What the quit left in the settings file.
        SystemClock clock;
        auto stored = FileSettings::openStandard(paths(), clock);
        ASSERT_TRUE(stored);
        for (std::string_view key : learningMemoryKeys) EXPECT_TRUE(stored->contains(key)) << key;
        EXPECT_TRUE(stored->contains(NeuralVectorMemoryEngine::storageKey));
        auto categories = stored->dataValue(memCatKey);
        ASSERT_TRUE(categories);
        EXPECT_NE(std::string(categories->begin(), categories->end()).find("\"officeworks paper\":\"Supplies\""),
                  std::string::npos);
    }

    start();
    ASSERT_EQ(app->root().route(), "shell") << logText();
    EXPECT_EQ(memory().merchantUsageCount().at("officeworks paper"), 1) << "read back";
    enterExpense("officeworks paper", "12", "Supplies");
    EXPECT_EQ(memory().merchantUsageCount().at("officeworks paper"), 2);
    EXPECT_EQ(app->session()->merchantMemory().findBestMatch("officeworks paper")->category, "Supplies");
    EXPECT_EQ(logCount("unreadable"), 0) << logText();
}

}  // namespace
}  // namespace vorstel::testing

// The workbench's close button in the real window: an untouched entry closes at once; an entry
// with something typed asks "Discard this entry?" first, exactly as the form's "Cancel" does, on
// Money out and on Money in alike.
#include "app/DesktopAppFixture.h"

#include "shell/RootModel.h"
#include "shell/ShellModel.h"

namespace vorstel::testing {
namespace {

class WorkbenchCloseWindowTest : public DesktopAppFixture {
protected:
    void openWorkbench(const QString& tab) {
        click("newButton");
        ASSERT_TRUE(waitUntil([this] { return shown("moneyOutPanel"); }));
        click("tab " + tab);
        settle();
    }
    bool asking() const { return shown("discardDialog"); }
};

TEST_F(WorkbenchCloseWindowTest, AnUntouchedEntryClosesAtOnce) {
    start();
    startLocally();
    openWorkbench("Money out");
    click("workbenchClose");
    settle();
    EXPECT_FALSE(asking());
    EXPECT_FALSE(app->root().shell()->addingTx());
    EXPECT_FALSE(shown("moneyOutPanel"));
}

TEST_F(WorkbenchCloseWindowTest, ATypedEntryAsksBeforeItIsThrownAway) {
    const struct {
        const char* tab;
        const char* panel;
        const char* field;
    } table[] = {{"Money out", "moneyOutPanel", "descriptionField"}, {"Money in", "moneyInPanel", "amountField"}};
    start();
    startLocally();
    for (const auto& row : table) {
        SCOPED_TRACE(row.tab);
        openWorkbench(row.tab);
        ASSERT_TRUE(shown(row.panel));
        typeInto(row.field, "12");
        click("workbenchClose");
        ASSERT_TRUE(waitUntil([this] { return asking(); }));
        settle();
        EXPECT_EQ(anywhere("alertTitle")->property("text").toString(), "Discard this entry?");
        EXPECT_TRUE(shown(row.panel));

        // "Cancel" keeps the entry as it was typed.
        clickAnywhere("discardDialogCancel");
        ASSERT_TRUE(waitUntil([this] { return !asking(); }));
        settle();  // the dimmed backdrop fades
        EXPECT_TRUE(app->root().shell()->addingTx());
        EXPECT_EQ(text(row.field), "12");

        // "Discard" closes without saving.
        click("workbenchClose");
        ASSERT_TRUE(waitUntil([this] { return asking(); }));
        settle();
        clickAnywhere("discardDialogPrimary");
        ASSERT_TRUE(waitUntil([&] { return !shown(row.panel); }));
        EXPECT_FALSE(app->root().shell()->addingTx());
        EXPECT_TRUE(app->session()->store().transactions().empty());
        settle();
    }
}

}  // namespace
}  // namespace vorstel::testing

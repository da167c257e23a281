// The two entry review sheets in the real application, shown over the shell as their presenter
// will show them, driven with the keys and the mouse (offscreen, and in the Xvfb run on a real
// display) at the window's smallest and first sizes: the quick-add
// sheet saved with Return, the voice review sheet cancelled with Escape (its proposal rejected),
// then typed into, walked with Tab and saved (its proposal confirmed); both entries on the
// transactions page and still there after a restart. Screenshots of both sheets at each size.
#include "app/DesktopAppFixture.h"

#include "ledger/LedgerMutationProposal.h"
#include "quickentry/SheetPresenter.h"
#include "quickentry/VoiceReviewSheetModel.h"
#include "shell/RootModel.h"

namespace vorstel::testing {
namespace {

class QuickEntryWindowTest : public DesktopAppFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    QQuickItem* present(const QString& type, const QVariantMap& properties = {}) {
        QQuickItem* sheet = quickentry::present(*window, *app->root().services(), type, properties);
        EXPECT_NE(sheet, nullptr) << logText();
        settle();
        return sheet;
    }
    Uuid proposed() {
        LedgerMutationProposal proposal;
        proposal.id = Uuid::random();
        ProposedMutation::AddTransaction add;
        add.title = "Sparkle";
        add.amount = 40;
        add.date = app->session()->clock().now();
        proposal.mutation = add;
        proposal.createdAt = add.date;
        proposal.origin = ProposalOrigin::voice;
        EXPECT_TRUE(app->session()->database().recordProposalAudit(proposal).ok());
        return proposal.id;
    }
    std::string status(const Uuid& id) {
        return app->session()->store().database().fetchProposalAudit(id).value()->status;
    }
    // The spoken entry the voice sheet opens on: 40 heard for "Sparkle" as a "car wash", amount
    // uncertain, with its proposal.
    VoiceReviewSheetModel* openVoiceReview(const Uuid& proposal) {
        QQuickItem* sheet = present("VoiceReviewSheet");
        if (!sheet) return nullptr;
        auto* rules = qobject_cast<VoiceReviewSheetModel*>(sheet->property("rules").value<QObject*>());
        VoiceReviewEntry heard;
        heard.merchantTitle = "Sparkle";
        heard.amount = 40;
        heard.category = "car wash";
        heard.date = app->session()->clock().now();
        heard.isTaxDeductible = true;
        heard.isAmountUncertain = true;
        heard.proposalId = proposal;
        rules->start(heard);
        settle();
        return rules;
    }
    void expectWhole(const QString& card, const QString& what) {
        QQuickItem* background = anywhere(card);
        ASSERT_NE(background, nullptr) << card.toStdString();
        const QRectF bounds = inWindow(background);
        EXPECT_GE(bounds.top(), 0);
        EXPECT_LE(bounds.bottom(), window->height());
        EXPECT_GE(bounds.left(), 0);
        EXPECT_LE(bounds.right(), window->width());
        expectTextsWhole(background->parentItem(), bounds, what);
    }
};

TEST_P(QuickEntryWindowTest, BothSheetsOverTheShellSaveWithTheKeysAndTheEntriesStay) {
    const WindowSize size = GetParam();
    const QString at = QString::fromStdString(sizeName(size));
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(size));

    // Quick add: the typed line as read with the GST it includes, the keys start on Save; Tab goes
    // round the GST-free switch and both buttons.
    ASSERT_NE(present("QuickAddSheet", {{"line", "Officeworks 12.40"}}), nullptr);
    ASSERT_NE(anywhere("quickAddSheet"), nullptr);
    EXPECT_EQ(anywhere("quickAddHeading")->property("text").toString(), "Money Out");
    EXPECT_EQ(anywhere("quickAddAmount")->property("text").toString(), "$12.40");
    EXPECT_TRUE(anywhere("quickAddWhen")->property("text").toString().endsWith("Today"));
    EXPECT_EQ(anywhere("quickAddSave")->property("text").toString(), "Save $12");
    EXPECT_EQ(focusedName(), "quickAddSave");
    EXPECT_TRUE(ringOnFocus());
    EXPECT_EQ(anywhere("quickAddGst")->property("text").toString(), "includes $1.13 GST");
    EXPECT_EQ(tabWalk(3), QStringList({"quickAddGstFree", "quickAddChange", "quickAddSave"}));
    ASSERT_NO_FATAL_FAILURE(expectWhole("quickAddSheet", "quick add " + at));
    platformShot("quick-add-" + at);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("quickAddSheet") == nullptr; })) << logText();
    AccountingStore& store = app->session()->store();
    ASSERT_EQ(store.transactions().size(), 1u);
    EXPECT_EQ(store.transactions().front().title, "Officeworks");
    EXPECT_DOUBLE_EQ(store.transactions().front().amount, 12.40);

    // Voice review, left with Escape: nothing saved, the proposal rejected.
    const Uuid dropped = proposed();
    ASSERT_NE(openVoiceReview(dropped), nullptr);
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("voiceReviewSheet") == nullptr; }));
    EXPECT_EQ(status(dropped), "rejected");
    EXPECT_EQ(store.transactions().size(), 1u);

    // Voice review again: every field and chip in Tab order, the amount checked, saved with Return.
    const Uuid kept = proposed();
    VoiceReviewSheetModel* rules = openVoiceReview(kept);
    ASSERT_NE(rules, nullptr);
    const QStringList offered = rules->categories();
    ASSERT_EQ(offered.size(), 2) << "the quick entry's category, then Other";
    EXPECT_EQ(anywhere("voiceReviewCategory")->property("text").toString(), "Car Wash");
    EXPECT_EQ(anywhere("voiceReviewAccounts")->property("text").toString(), "Cash & Bank \u2192 Operating Expenses");
    EXPECT_EQ(focusedName(), "voiceReviewAmountField") << "the keys start on the amount to check";
    EXPECT_TRUE(ringOnFocus());
    anywhere("voiceReviewCancel")->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabWalk(7),
              QStringList({"voiceReviewAmountField", "voiceReviewGstFree", "chip_" + offered.first(), "chip_Other",
                           "voiceReviewCustomField", "voiceReviewChange", "voiceReviewSave"}));
    ASSERT_NO_FATAL_FAILURE(expectWhole("voiceReviewSheet", "voice review " + at));
    platformShot("voice-review-" + at);
    typeInto("voiceReviewAmountField", "1,250.5");
    EXPECT_EQ(anywhere("voiceReviewSave")->property("text").toString(), "Save $1250.50");
    EXPECT_EQ(anywhere("voiceReviewRunway")->property("text").toString(), "-$1250.50 Safe to Spend");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("voiceReviewSheet") == nullptr; })) << logText();
    EXPECT_EQ(status(kept), "confirmed");
    ASSERT_EQ(store.transactions().size(), 2u);
    EXPECT_EQ(store.transactions().front().category, "Car Wash");
    EXPECT_DOUBLE_EQ(store.transactions().front().amount, 1250.50);

    // Both on the transactions page, and after a restart.
    for (int run = 0; run < 2; ++run) {
        click("sidebarRow_Transactions");
        ASSERT_TRUE(waitUntil([this] { return findQuickItemByText(window->contentItem(), "Sparkle") != nullptr; }))
            << "run " << run;
        EXPECT_NE(findQuickItemByText(window->contentItem(), "Officeworks"), nullptr);
        if (run == 0) {
            ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
        }
    }
    EXPECT_EQ(app->session()->store().transactions().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, QuickEntryWindowTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing

// The recovery key sheet over a device key store in memory: the key shown once, the two groups
// typed back, what is stored and what is not, and every keyring failure.
#include "settings/RecoverySheetModel.h"

#include "app/AppFixture.h"
#include "app/GatedSecretStore.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <set>

namespace vorstel::testing {
namespace {

// Whether recovery is on, read on the sheet's worker when it is made, has reached the sheet.
void loaded(RecoverySheetModel& model) {
    RecoverySheetModel::waitUntilIdle();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_FALSE(model.loading());
}

class RecoverySheetModelTest : public ::testing::Test {
protected:
    RecoverySheetModelTest() { loaded(sheet); }
    void prepare() {
        sheet.begin();
        EXPECT_TRUE(sheet.busy());
        RecoverySheetModel::waitUntilIdle();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        ASSERT_FALSE(sheet.busy());
    }
    // The keyring's answer to a store or removal on the sheet's worker.
    static void settle(RecoverySheetModel& model) {
        EXPECT_TRUE(model.busy()) << "the keyring is asked off the window's thread";
        RecoverySheetModel::waitUntilIdle();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        EXPECT_FALSE(model.busy());
    }
    // The asked group at position `which` (0 or 1) of the shown key.
    QString asked(int which) const { return sheet.groups().at(sheet.asked().at(which).toInt() - 1); }

    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
    std::shared_ptr<LocalKeyStore> keys = std::make_shared<LocalKeyStore>(secrets);
    RecoveryProtection protection{keys};
    RecoverySheetModel sheet{keys};
};

TEST_F(RecoverySheetModelTest, TheKeyShowsOnceAndIsStoredOnlyAfterTwoGroupsMatch) {
    EXPECT_FALSE(sheet.enabled());
    EXPECT_EQ(sheet.status(), "Off. Backups open only on this computer.");
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_TRUE(sheet.showingKey());
    const QStringList groups = sheet.groups();
    ASSERT_EQ(groups.size(), 13);
    const QRegularExpression group(QStringLiteral("^[A-HJ-NP-Z2-9]{4}$"));
    for (const QString& g : groups) EXPECT_TRUE(group.match(g).hasMatch()) << g.toStdString();
    ASSERT_EQ(sheet.asked().size(), 2);
    EXPECT_LT(sheet.asked().at(0).toInt(), sheet.asked().at(1).toInt());
    EXPECT_FALSE(protection.isEnabled());  // nothing stored yet

    // A wrong group keeps the key on screen.
    EXPECT_FALSE(sheet.confirm(asked(0), QStringLiteral("ZZZZ") == asked(1) ? "YYYY" : "ZZZZ"));
    EXPECT_EQ(sheet.error(), "Those groups don't match. Check what you wrote down.");
    EXPECT_TRUE(sheet.showingKey());
    EXPECT_FALSE(protection.isEnabled());

    // A store that fails keeps the same key and groups for another try.
    const QString key = sheet.recoveryKey();
    const QVariantList positions = sheet.asked();
    secrets->setFailing();
    EXPECT_TRUE(sheet.confirm(asked(0).toLower(), asked(1)));
    settle(sheet);
    EXPECT_EQ(sheet.error(), "Couldn't save to the keyring, so recovery is still off.");
    EXPECT_TRUE(sheet.showingKey());
    EXPECT_EQ(sheet.recoveryKey(), key);
    EXPECT_EQ(sheet.asked(), positions);
    secrets->setFailing(std::nullopt);
    EXPECT_FALSE(protection.isEnabled());

    EXPECT_TRUE(sheet.confirm(QStringLiteral(" ") + asked(0).toLower() + QStringLiteral("\t"), asked(1)));
    settle(sheet);
    EXPECT_FALSE(sheet.showingKey());
    EXPECT_TRUE(sheet.enabled());
    EXPECT_EQ(sheet.error(), "");
    EXPECT_TRUE(protection.isEnabled());
    EXPECT_EQ(sheet.status(), "On. New backups can be opened on another computer with your recovery key.");

    // A new sheet reads it as on; "Turn off" removes the wrap, and a keyring that fails changes nothing.
    RecoverySheetModel reopened{keys};
    loaded(reopened);
    EXPECT_TRUE(reopened.enabled());
    secrets->setFailing();
    reopened.turnOff();
    settle(reopened);
    EXPECT_EQ(reopened.error(), "Couldn't change the keyring, so nothing was changed.");
    EXPECT_TRUE(reopened.enabled());
    secrets->setFailing(std::nullopt);
    reopened.turnOff();
    settle(reopened);
    EXPECT_FALSE(reopened.enabled());
    EXPECT_FALSE(protection.isEnabled());
}

TEST_F(RecoverySheetModelTest, CancelForgetsTheKeyAndStoresNothing) {
    ASSERT_NO_FATAL_FAILURE(prepare());
    sheet.forget();
    EXPECT_FALSE(sheet.showingKey());
    EXPECT_EQ(sheet.groups(), QStringList());
    EXPECT_FALSE(sheet.confirm(QString(), QString()));
    EXPECT_FALSE(sheet.enabled());
    EXPECT_FALSE(protection.isEnabled());
}

TEST_F(RecoverySheetModelTest, AKeyringThatCannotBeReadLeavesRecoveryOff) {
    secrets->setFailing();
    ASSERT_NO_FATAL_FAILURE(prepare());
    EXPECT_FALSE(sheet.showingKey());
    EXPECT_EQ(sheet.error(), "Couldn't read this computer's keyring, so nothing was changed.");
}

// A keyring that has not answered the read made at opening: the sheet is made at once and says it
// is checking, its buttons do nothing, and the keyring's answer then shows.
TEST(RecoverySheetLoading, ASheetOverAKeyringThatHasNotAnsweredIsMadeAtOnceAndShowsTheAnswerLater) {
    auto gated = std::make_shared<GatedSecretStore>();
    auto keys = std::make_shared<LocalKeyStore>(gated);
    const RecoveryProtection protection(keys);
    auto prepared = protection.prepare();
    ASSERT_TRUE(prepared);
    ASSERT_TRUE(protection.commit(prepared->wrap));

    gated->hold(std::string(RecoveryProtection::wrapAccount));
    QElapsedTimer making;
    making.start();
    RecoverySheetModel sheet{keys};
    EXPECT_LT(making.elapsed(), 1000) << "the sheet waited for the keyring on the window's thread";
    EXPECT_TRUE(sheet.loading());
    EXPECT_EQ(sheet.status(), QStringLiteral("Checking this computer's keyring\u2026"));
    sheet.turnOff();
    EXPECT_FALSE(sheet.busy()) << "nothing is changed before the sheet knows what is stored";

    gated->release();
    loaded(sheet);
    EXPECT_TRUE(sheet.enabled());
    EXPECT_EQ(sheet.status(), "On. New backups can be opened on another computer with your recovery key.");
    EXPECT_TRUE(protection.isEnabled()) << "the early Turn off removed nothing";
}

// Closing the sheet while the keyring is slow to store the wrap: the sheet goes at once, the
// window's timers keep firing, and the keyring's later answer touches nothing that is gone.
TEST(RecoverySheetClosing, ASheetClosedMidWriteGoesAtOnceAndItsWorkFinishesWithoutIt) {
    auto gated = std::make_shared<GatedSecretStore>();
    auto keys = std::make_shared<LocalKeyStore>(gated);
    auto sheet = std::make_unique<RecoverySheetModel>(keys);
    loaded(*sheet);
    sheet->begin();
    RecoverySheetModel::waitUntilIdle();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    ASSERT_TRUE(sheet->showingKey());
    const QStringList groups = sheet->groups();
    const QVariantList asked = sheet->asked();

    gated->hold(std::string(RecoveryProtection::wrapAccount));
    ASSERT_TRUE(sheet->confirm(groups.at(asked.at(0).toInt() - 1), groups.at(asked.at(1).toInt() - 1)));
    ASSERT_TRUE(sheet->busy());
    QElapsedTimer closing;
    closing.start();
    sheet.reset();
    EXPECT_LT(closing.elapsed(), 1000) << "closing the sheet waited for the keyring";

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_GT(ticks, 3) << "the window's timers stopped while the keyring was slow";
    EXPECT_FALSE(gated->inner.read(LocalKeyStore::service, RecoveryProtection::wrapAccount).value().has_value())
        << "the keyring had not answered yet";

    gated->release();
    RecoverySheetModel::waitUntilIdle();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_TRUE(RecoveryProtection(keys).isEnabled()) << "the work the sheet left finished";
    ticker.stop();
}

TEST(RecoveryGroups, TypedGroupsMatchInCapitalsWithoutOuterSpacesAndTabs) {
    struct Case {
        const char* typed;
        bool matches;
    };
    const Case cases[] = {{"ABCD", true},   {"abcd", true}, {" ABCD\t", true}, {"\tabcd  ", true}, {"AB CD", false},
                          {"AB-CD", false}, {"ABC", false}, {"ABCD\n", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(RecoverySheetModel::matches(QString::fromUtf8(c.typed), QStringLiteral("ABCD")), c.matches)
            << c.typed;
}

TEST(RecoveryGroups, TwoDistinctPositionsLowerFirstEveryPairReachable) {
    std::mt19937_64 random(93);
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 5000; ++i) {
        const auto [first, second] = RecoverySheetModel::choosePositions(random);
        ASSERT_GE(first, 0);
        ASSERT_LT(first, second);
        ASSERT_LE(second, 12);
        seen.insert({first, second});
    }
    EXPECT_EQ(seen.size(), 78u);
}

}  // namespace
}  // namespace vorstel::testing

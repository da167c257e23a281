#include "../AppFixture.h"
#include "store/transactions/TransactionOperations.h"
#include "support/LogCapture.h"
#include "sync/SyncCrypto.h"

#include <QElapsedTimer>

namespace vorstel::testing {
namespace {

// The window's session wires the cloud service into the store and the account service, without a
// cloud sign-in: a new local workspace gets its sync key, and a change to the books asks for a
// push that is refused for want of a session token, with nothing sent.
TEST(CloudSyncDormant, ANewWorkspaceGetsItsSyncKeyAndEveryPushIsRefusedWithoutAToken) {
    auto secrets = std::make_shared<InMemorySecretStore>();
    DesktopSession::Options options;
    options.inMemory = true;
    options.secrets = secrets;
    options.clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
    options.timeZoneId = "Australia/Sydney";
    options.localeId = "en_AU";
    DesktopSession session(options);
    LogCapture logs;

    ASSERT_FALSE(SyncCrypto(*secrets).existingKeyId().has_value());
    session.auth().createLocalWorkspace(AppUsageMode::business);
    const auto key = secrets->read(SyncCrypto::service, SyncCrypto::account);
    ASSERT_TRUE(key.ok() && key.value().has_value());
    EXPECT_EQ(key.value()->size(), 32u);

    Transaction flour;
    flour.id = Uuid::random();
    flour.title = "Flour";
    flour.amount = 12.5;
    flour.category = "Supplies";
    flour.date = options.clock->now();
    ASSERT_TRUE(TransactionOperations(session.store()).addTransaction(flour));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(session.store().isSyncing()) << "nothing will be sent, so the books are not shown as syncing";

    const std::string refusal = "[CloudSyncService] No stored auth token — refusing to sync.";
    QElapsedTimer waited;
    waited.start();
    while (!logs.contains(refusal) && waited.elapsed() < 6000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(logs.contains(refusal)) << "the push two seconds after the change";
    EXPECT_FALSE(session.store().isSyncing());
    EXPECT_TRUE(session.cloudSync().getAuditLog().empty()) << "nothing was sent";
    EXPECT_EQ(session.store().lastSyncedAt(), std::nullopt);
}

}  // namespace
}  // namespace vorstel::testing

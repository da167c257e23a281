/*
 * Checks the parts of cloud sync that need no network: the state kept in settings, the payload
 * built from a store's snapshot, and the ledger coders. The state tests make a service over
 * in-memory settings alone and read the settings directly to see what it stored. The snapshot
 * tests take a LedgerSnapshot from a real store, add the service's deviceState(), and pass both to
 * fromSnapshot(). The resulting payload is compared field by field and again as encoded JSON.
 */
#include "sync/CloudSyncService.h"

#include "store/StoreFixture.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <string>

namespace vorstel::testing {
namespace {

using Json = nlohmann::ordered_json;

TEST(CloudSyncServiceState, TheDeviceIdIsMadeOnceAsUpperCaseUuidTextAndReadBackUnchanged) {
    InMemorySettings settings;
    CloudSyncService service(settings);
    const std::string first = service.stableDeviceId();
    ASSERT_TRUE(Uuid::parse(first).has_value()) << first;
    // The cast is needed because std::islower is undefined for negative char values. Digits and
    // hyphens pass, as they are not lower case.
    for (char c : first) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << first;
    EXPECT_EQ(settings.textValue("vorstel_device_id"), first);
    EXPECT_EQ(service.stableDeviceId(), first);
    // A second service over the same settings shows that the id lives there and not in the object.
    EXPECT_EQ(CloudSyncService(settings).stableDeviceId(), first) << "a later start reads the same id";

    // An id stored by an earlier version is used as it stands, whatever its case.
    InMemorySettings earlier;
    // Passing this id through Uuid and back would turn it into upper case, and the device would
    // then go by a different text.
    earlier.setText("vorstel_device_id", "5b1d1c1e-aaaa-4000-8000-000000000001");
    EXPECT_EQ(CloudSyncService(earlier).stableDeviceId(), "5b1d1c1e-aaaa-4000-8000-000000000001");
}

TEST(CloudSyncServiceState, TheServerVersionIsZeroUntilOneIsStored) {
    InMemorySettings settings;
    CloudSyncService service(settings);
    EXPECT_EQ(service.storedServerVersion(), 0);
    service.setStoredServerVersion(42);
    EXPECT_EQ(settings.integerValue("vorstel_sync_server_version"), 42);
    EXPECT_EQ(service.storedServerVersion(), 42);
    // Replaces the integer under the same key with text. The text is not converted, so 0 stands
    // both for no version and for one that cannot be read.
    settings.setText("vorstel_sync_server_version", "42");  // not an integer: as if never stored
    EXPECT_EQ(service.storedServerVersion(), 0);
}

// Payloads of the open books, made from a real store's snapshot.
class SnapshotPayloadTest : public StoreFixture {
protected:
    void SetUp() override {
        store = makeStore();
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Flour", 12.5, day(-1))));
        // One default bill is enough to keep the later comparison of bills from matching two empty
        // lists.
        StoreTestAccess{*store}.setBills({Bill{}});
        finishSaves();
    }
    std::unique_ptr<AccountingStore> store;
    // Random ids unrelated to the store's own business, so finding them in the document shows that
    // they came from the arguments.
    const Uuid businessId = Uuid::random();
    const Uuid userId = Uuid::random();
};

TEST_F(SnapshotPayloadTest, CarriesEveryListTheExtrasAndTheDeviceStateButNoFiles) {
    CloudSyncService service(settings);
    const LedgerSnapshot snapshot = store->currentSnapshot();
    // Journal entries are passed beside the snapshot, and deviceState() supplies the device id and
    // the known version.
    const auto payload = AccountingSyncPayload::fromSnapshot(businessId, userId, snapshot, store->journalEntries(),
                                                             clock->now(), std::nullopt, service.deviceState());
    EXPECT_EQ(payload.knownVersion, 0) << "this device never stored a server version";
    EXPECT_EQ(payload.deviceId, service.stableDeviceId());
    EXPECT_EQ(payload.transactions, snapshot.transactions);
    EXPECT_EQ(payload.journalEntries, store->journalEntries());
    EXPECT_EQ(payload.bills, snapshot.bills);

    for (auto form : {SyncPayloadForm::sealedLedger, SyncPayloadForm::backupFile}) {
        auto written = payload.encode(form);
        ASSERT_TRUE(written.ok()) << written.error().description();
        const Json document = Json::parse(*written);
        // The fixture adds just an expense and a bill, yet the key of every list here must be
        // present in both forms, whether or not the list holds anything.
        for (const char* key :
             {"transactions", "recurringItems", "invoices", "people", "financialAccounts", "reconciliationItems",
              "stockItems", "stockMovements", "purchaseOrders", "stocktakeRecords", "appointments", "bills", "extras"})
            EXPECT_TRUE(document.contains(key)) << key;
        EXPECT_EQ(document["appVersion"], "1.0.0");
        EXPECT_EQ(document["businessId"], businessId.text());
        EXPECT_EQ(document["userId"], userId.text());
        EXPECT_FALSE(document.contains("receiptFiles"));
        EXPECT_FALSE(document.contains("preferences"));
    }

    // deviceState() is asked again for the new payload, so it picks up 12; the payload built
    // earlier keeps its 0.
    service.setStoredServerVersion(12);
    EXPECT_EQ(AccountingSyncPayload::fromSnapshot(businessId, userId, snapshot, {}, clock->now(), std::nullopt,
                                                  service.deviceState())
                  .knownVersion,
              12);
}

TEST_F(SnapshotPayloadTest, TakesTheBusinessGivenElseTheSnapshotsOwn) {
    CloudSyncService service(settings);
    Business given;
    given.id = Uuid::random();
    given.name = "Signed-in business";
    LedgerSnapshot withBusiness = store->currentSnapshot();
    // Without a business in the snapshot, the two snapshots would be alike and the table below
    // would prove nothing.
    ASSERT_TRUE(withBusiness.currentBusiness.has_value());
    LedgerSnapshot without = withBusiness;
    without.currentBusiness.reset();

    // Holds pointers to the two local snapshots, which must outlive the table.
    struct Case {
        const char* name;
        const LedgerSnapshot* snapshot;
        std::optional<Business> argument;
        std::optional<Business> expected;
    };
    const Case cases[] = {
        {"argument and snapshot", &withBusiness, given, given},
        {"snapshot only", &withBusiness, std::nullopt, withBusiness.currentBusiness},
        {"argument only", &without, given, given},
        {"neither", &without, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto payload = AccountingSyncPayload::fromSnapshot(businessId, userId, *c.snapshot, {}, clock->now(),
                                                                 c.argument, service.deviceState());
        EXPECT_EQ(payload.business, c.expected) << c.name;
        const Json document = Json::parse(*payload.encode(SyncPayloadForm::backupFile));
        // With no business from either source the key is left out, not written as null.
        EXPECT_EQ(document.contains("business"), c.expected.has_value()) << c.name;
    }
}

TEST(CloudSyncServiceCoders, TheLedgerCodersWriteCompactNumbersAndReadThemBack) {
    AccountingSyncPayload payload;
    // Doubles of this size lie about 0.00000012 apart, so the seventh decimal still matters:
    // written with six decimals, the time would end in .123457 and read back as another value.
    payload.clientTimestamp = Date::fromReferenceSeconds(818809090.1234567);
    payload.deviceId = "D";
    auto written = CloudSyncService::encodeLedger(payload);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written->find('\n'), std::string::npos);
    EXPECT_EQ(Json::parse(*written)["clientTimestamp"].get<double>(), 818809090.1234567);
    // The timestamp written in the text has to win over the Date{} passed in, or the payload read
    // back would not equal the one written.
    auto read = CloudSyncService::decodeLedger(*written, Date{});
    ASSERT_TRUE(read.ok()) << read.error().description();
    EXPECT_EQ(*read, payload);
}

}  // namespace
}  // namespace vorstel::testing

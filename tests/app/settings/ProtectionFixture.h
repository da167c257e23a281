#pragma once
// A signed-in session over folders of its own (books, receipts, backups in a scratch folder), with
// the in-memory secret store (its failing switch), a device-owner check the test answers, the fixed
// clock and the root model routing as the window does: what the lock, backup and account actions
// of the Settings page run over.

#include "../AppFixture.h"
#include "accounts/FakeDeviceAuthenticator.h"
#include "shell/RootModel.h"
#include "store/transactions/TransactionOperations.h"

#include <QTemporaryDir>
#include <QThread>

#include <filesystem>
#include <fstream>

namespace vorstel::testing {

class ProtectionFixture : public ::testing::Test {
protected:
    ProtectionFixture() {
        auto options = onDiskOptions(folder.path().toStdString(), clock);
        options.secrets = secrets;
        options.authenticator = authenticator;
        session = std::make_unique<DesktopSession>(options);
        root.attach(*session);
        root.onboarding()->startLocallyPressed();
        // The books are read again off the window's thread; changes wait for them.
        settleUntil([this] { return !store().isOpeningBooks(); });
        settle();
    }
    ~ProtectionFixture() override { LocalKeyStore::configureShared(nullptr); }

    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Runs the event loop until `done` holds (at most about five seconds).
    template <class Condition>
    static bool settleUntil(Condition done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (!done()) QThread::msleep(10);
        }
        return done();
    }
    ScreenServices& services() { return *root.services(); }
    AccountingStore& store() { return session->store(); }
    std::filesystem::path scratch(const char* name) const {
        return std::filesystem::path(folder.path().toStdString()) / name;
    }
    // A place nobody can write, root included: a path through a regular file fails with "Not a
    // directory" wherever the test runs (a machine's own folders, such as /sys, may be writable in
    // a container or a chroot).
    std::filesystem::path unwritablePlace(const char* name) const {
        const std::filesystem::path file = scratch("a-file");
        if (!std::filesystem::exists(file)) std::ofstream(file) << "not a folder";
        return file / name;
    }

    void addExpense(std::string title, std::optional<std::string> receipt = std::nullopt) {
        Transaction t;
        t.id = Uuid::random();
        t.title = std::move(title);
        t.amount = 45.5;
        t.type = TransactionType::expense;
        t.category = "Supplies";
        t.date = clock->now();
        t.documentAttachmentUrl = std::move(receipt);
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(t));
        settle();
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
    std::shared_ptr<FakeDeviceAuthenticator> authenticator = std::make_shared<FakeDeviceAuthenticator>();
    std::unique_ptr<DesktopSession> session;
    RootModel root;
};

}  // namespace vorstel::testing

#pragma once
// The window's view models over an in-memory session: books, settings and secrets in memory, a
// fixed clock at 13 December 2025 10:00 in Sydney, the en_AU locale. `processEvents` lets the
// store's coalesced change notices and queued work run.

#include "controls/ControlsEnvironment.h"
#include "shell/DesktopSession.h"
#include "store/transactions/TransactionOperations.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Readable failures for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '[' << texts.join(QStringLiteral("|")).toStdString() << ']';
}

namespace vorstel::testing {

// A session over folders of its own under `root`, with the fixed clock, zone and locale, as the
// application runs over the person's folders.
inline DesktopSession::Options onDiskOptions(const std::filesystem::path& root, std::shared_ptr<FakeClock> clock) {
    DesktopSession::Options o;
    o.paths = AppPaths{root / "data",   root / "models",       root / "Receipts",
                       root / "config", root / "data/Secrets", root / "Backups"};
    o.clock = std::move(clock);
    o.timeZoneId = "Australia/Sydney";
    o.localeId = "en_AU";
    return o;
}

// Lets the window's thread handle events (the answers of the save queue among them) until `done()`
// holds; false when it did not within ten seconds.
template <class Done>
bool eventsUntil(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

class AppFixture : public ::testing::Test {
protected:
    static constexpr const char* kZone = "Australia/Sydney";

    AppFixture() : clock(std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200))) {  // 2025-12-13 10:00
        DesktopSession::Options options;
        options.inMemory = true;
        options.clock = clock;
        options.timeZoneId = kZone;
        options.localeId = "en_AU";
        session = std::make_unique<DesktopSession>(options);
        ControlsEnvironment::install(clock, calendar(), "en_AU");
    }

    AccountingStore& store() { return session->store(); }
    Calendar calendar() const { return Calendar::make(kZone).value(); }

    // A moment of December 2025 (or another month) in Sydney.
    Date sydney(int day, int hour = 9, int month = 12, int year = 2025) const {
        return calendar().date({year, month, day, hour, 0, 0}).value();
    }

    static void processEvents() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    static Transaction entry(std::string title, double amount, TransactionType type, std::string category, Date date) {
        Transaction t;
        t.id = Uuid::random();
        t.title = std::move(title);
        t.amount = amount;
        t.type = type;
        t.category = std::move(category);
        t.date = date;
        return t;
    }

    // The books the screenshots show: Officeworks 45.50 out (GST included, deductible) on 12 December
    // and the Acme retainer 120 in on 10 December.
    void addFixtureBooks() {
        Transaction officeworks = entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12));
        officeworks.isTaxDeductible = true;
        officeworks.taxRate = 0.1;
        officeworks.taxAmount = 4.14;
        officeworks.taxInclusive = true;
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(
            entry("Acme retainer", 120, TransactionType::income, "Client", sydney(10))));
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(officeworks));
        processEvents();
    }

    std::shared_ptr<FakeClock> clock;
    std::unique_ptr<DesktopSession> session;
};

}  // namespace vorstel::testing

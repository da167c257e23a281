// The desktop session hands the widget snapshot the books' own figures, written where the widget
// program reads them.
#include "AppFixture.h"

#include "figures/BookFigures.h"
#include "kit/JsonCoding.h"
#include "store/WidgetSnapshot.h"
#include "store/transactions/TransactionOperations.h"

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace vorstel::testing {
namespace {

TEST(DesktopWidgetFigures, TheSnapshotCarriesTheBooksFigures) {
    // Declared before the session, so it is destroyed after it: the session is gone before its
    // directory is removed.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path root = folder.path().toStdString();
    DesktopSession::Options options;
    // The first path, `root / "data"`, is the folder the snapshot is read back from below.
    options.paths = AppPaths{root / "data",   root / "models",       root / "Receipts",
                             root / "config", root / "data/Secrets", root / "Backups"};
    options.clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
    options.timeZoneId = "Australia/Sydney";
    options.localeId = "en_AU";
    DesktopSession session(options);

    Transaction sale;
    sale.id = Uuid::random();
    sale.title = "Retainer";
    sale.amount = 1200;
    sale.type = TransactionType::income;
    sale.category = "Client";
    // Dating the sale by the session's own fake clock puts it in the month the session takes as
    // current, whatever the real date.
    sale.date = options.clock->now();
    ASSERT_TRUE(TransactionOperations(session.store()).addTransaction(sale));
    // The file is read straight after this call, so the snapshot must be on disk when it returns.
    session.store().saveDataNow();

    std::ifstream in(root / "data" / "widget_snapshot.json", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    auto shown = json::decodeText<WidgetSnapshot>(text.str());
    ASSERT_TRUE(shown.ok());
    // The books started empty, so the month's income is this one sale, 1200.
    EXPECT_DOUBLE_EQ(shown->thisMonthIncome, 1200);
    EXPECT_DOUBLE_EQ(shown->safeToSpend, BookFigures(session.store()).safeToSpend());
    // Without this, a snapshot and a calculation that both gave 0 would pass the comparison above.
    EXPECT_GT(shown->safeToSpend, 0);
    EXPECT_DOUBLE_EQ(shown->dailyPocketMoney, BookFigures(session.store()).dailyPocketMoney());
}

}  // namespace
}  // namespace vorstel::testing

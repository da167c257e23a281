// A desktop without a language setting (LANG=C.UTF-8, as the test programs run) still reads months
// in English in the window's own texts: never "M12".
#include "app/AppFixture.h"  // readable Qt texts in failures
#include "controls/DateFieldModel.h"
#include "money/TransactionsPageModel.h"
#include "shell/DesktopSession.h"
#include "shell/OverviewModel.h"
#include "shell/ScreenServices.h"
#include "shell/StoreBridge.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

TEST(SystemLocale, ADesktopWithoutALanguageReadsMonthsInEnglish) {
    if (QLocale::system().name() != QLatin1String("C"))
        GTEST_SKIP() << "runs under LC_ALL=C.UTF-8 (the CTest entries set it)";
    DesktopSession::Options options;
    options.inMemory = true;
    options.clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));  // 2025-12-13 10:00
    options.timeZoneId = "Australia/Sydney";
    DesktopSession session(options);  // no locale given: the system's
    EXPECT_EQ(session.localeId(), "en_001");

    StoreBridge bridge(session.store());
    OverviewModel overview(bridge, session.learningMemory(), session.localeId());
    EXPECT_EQ(overview.months()->value(5, "label").toString(), "Dec");
    ScreenServices services(bridge, session);
    TransactionsPageModel page(services);
    EXPECT_EQ(page.rangeLabel(0), "1 Dec \u2013 31 Dec 2025");
    DateFieldModel field;
    field.setLocaleId(QString::fromStdString(session.localeId()));
    field.setTimeZoneId(QStringLiteral("Australia/Sydney"));
    field.setSelection(QDateTime(QDate(2026, 12, 14), QTime(9, 0), QTimeZone("Australia/Sydney")));
    EXPECT_EQ(field.selectionText(), "14 Dec 2026");
}

}  // namespace
}  // namespace vorstel::testing

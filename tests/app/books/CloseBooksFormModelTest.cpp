// The close-the-books form's rules: the starting day, the status and label, the two questions and
// what confirming or dismissing them does, and the newest five history lines, newest first, with
// their days and times written as the person's locale and time zone write them.
#include "books/CloseBooksFormModel.h"

#include "BooksFixture.h"
#include "books/BooksFormat.h"

namespace vorstel::testing {
namespace {

using CloseBooksFormModelTest = BooksFixture;

TEST_F(CloseBooksFormModelTest, OpenBooksStartOnTheLastDayOfThePreviousMonth) {
    // Three edges of stepping back a month: 15 Mar 2024 lands in a leap February and gives the
    // 29th, 15 Jan 2025 crosses the year end to 31 Dec 2024, and 1 Jul 2025, already the first of
    // its month, still gives 30 Jun.
    const struct {
        int day, month, year;
        const char* shown;
    } table[] = {{15, 3, 2024, "29 Feb 2024"}, {15, 1, 2025, "31 Dec 2024"}, {1, 7, 2025, "30 Jun 2025"}};
    for (const auto& row : table) {
        // sydney takes day, hour, month, year. The clock is moved before the form is built, since
        // the day under test is the one a form has straight after construction; a form kept from
        // the previous row would not do.
        clock->set(sydney(row.day, 10, row.month, row.year));
        CloseBooksFormModel form(services);
        EXPECT_EQ(BooksFormat::day(form.dateValue(), calendar(), "en_AU"), row.shown) << row.shown;
        // The formatted day hides the hour, so midnight is checked apart. The closing day is
        // stored as the start of its day, as the next tests compare it, and a start value carrying
        // the clock's 10:00 would not equal it.
        EXPECT_EQ(calendar().components(form.dateValue()).hour, 0);
    }
    // The clock still stands at 1 Jul 2025 from the last row. That does not matter here: these
    // sentences depend on the books having no closing day, not on the date.
    CloseBooksFormModel form(services);
    EXPECT_FALSE(form.closed());
    EXPECT_EQ(form.status(), "The books are open, so any past period can still be edited.");
    EXPECT_EQ(form.fieldLabel(), "Close the books through");
    EXPECT_TRUE(form.history().isEmpty());
    EXPECT_EQ(form.footnote(), "Closing the books does not lodge a BAS or tell the ATO anything.");
}

TEST_F(CloseBooksFormModelTest, ClosingAsksThenClosesAndLogsIt) {
    // Two different days go into the log line: the clock gives the time stamp at its end, 15 Apr
    // 2025 at 10:00, and setDate below gives the day closed through, 31 Mar.
    clock->set(sydney(15, 10, 4, 2025));
    CloseBooksFormModel form(services);
    form.setDate(toDateTime(sydney(31, 0, 3, 2025)));
    form.askClose();
    // confirm() names the question now open. It is "close" from askClose until the answer, then
    // empty again, so it also tells whether a question is showing at all.
    EXPECT_EQ(form.confirm(), "close");
    EXPECT_EQ(form.confirmTitle(), "Close the books through 31 Mar 2025?");
    EXPECT_EQ(form.confirmMessage(), "Nothing dated on or before that day can be changed afterwards.");
    EXPECT_EQ(form.confirmButton(), "Close");
    EXPECT_FALSE(form.confirmDestructive());
    // Asking changes nothing in the store; the step does. Events are run before the form is read
    // again, so that work left on the event loop is finished by then.
    form.confirmStep();
    processEvents();
    EXPECT_EQ(form.confirm(), "");
    ASSERT_TRUE(store().extras().lockedThrough.has_value());
    EXPECT_EQ(*store().extras().lockedThrough, sydney(31, 0, 3, 2025));
    EXPECT_TRUE(form.closed());
    EXPECT_EQ(form.status(), "Books are closed through 31 Mar 2025.");
    EXPECT_EQ(form.fieldLabel(), "Move the closing date to");
    ASSERT_EQ(form.history().size(), 1);
    EXPECT_EQ(form.history()[0], "Closed through 31 Mar 2025 \u00B7 15 Apr 2025, 10:00\u202Fam");
}

TEST_F(CloseBooksFormModelTest, MovingTheDayEarlierIsTheDestructiveChoice) {
    // The lock is set before the form exists, so the form starts on 30 Jun from the store and not
    // on the end of last month by the clock.
    closeThrough(sydney(30, 0, 6, 2025));
    CloseBooksFormModel form(services);
    EXPECT_EQ(form.dateValue(), sydney(30, 0, 6, 2025));  // a closed book starts on its closing day
    EXPECT_EQ(form.status(), "Books are closed through 30 Jun 2025.");

    // Moving the lock from 30 Jun back to 31 Mar makes 1 Apr to 30 Jun editable again. That loss
    // of protection is why the button spells it out and the choice counts as destructive, though
    // the same askClose is used.
    form.setDate(toDateTime(sydney(31, 0, 3, 2025)));
    form.askClose();
    EXPECT_EQ(form.confirmButton(), "Move back and reopen later days");
    EXPECT_TRUE(form.confirmDestructive());
    form.confirmStep();
    processEvents();
    EXPECT_EQ(*store().extras().lockedThrough, sydney(31, 0, 3, 2025));
    // Index 0 is the newest line. Only its start is compared, because the rest is the time stamp,
    // which comes from the fixture's clock.
    EXPECT_TRUE(form.history()[0].startsWith("Closing date moved back to 31 Mar 2025 (reopened later days) \u00B7 "))
        << form.history()[0].toStdString();

    // The same form is used on: the choice is judged against the lock as it is now, 31 Mar, so 31
    // Jul is a move forward and reopens nothing. The question is left unanswered, so the lock
    // stays where it was.
    form.setDate(toDateTime(sydney(31, 0, 7, 2025)));
    form.askClose();
    EXPECT_EQ(form.confirmButton(), "Close");
    EXPECT_FALSE(form.confirmDestructive());
}

TEST_F(CloseBooksFormModelTest, ReopeningAsksAndKeepsTheFieldsDay) {
    closeThrough(sydney(30, 0, 6, 2025));
    CloseBooksFormModel form(services);
    form.askReopen();
    EXPECT_EQ(form.confirmTitle(), "Reopen the books?");
    EXPECT_EQ(form.confirmMessage(),
              "Everything in the closed period becomes editable again. This is recorded in the history.");
    EXPECT_EQ(form.confirmButton(), "Reopen");
    EXPECT_TRUE(form.confirmDestructive());
    form.confirmStep();
    processEvents();
    // Reopening removes the closing day instead of moving it, so status falls back to the sentence
    // for open books.
    EXPECT_FALSE(store().extras().lockedThrough.has_value());
    EXPECT_EQ(form.status(), "The books are open, so any past period can still be edited.");
    // The field does not jump to the end of last month when the lock goes. Someone who reopens to
    // correct one entry can close through 30 Jun again without picking the day anew.
    EXPECT_EQ(form.dateValue(), sydney(30, 0, 6, 2025));
    EXPECT_TRUE(form.history()[0].startsWith("Reopened (was closed through 30 Jun 2025) \u00B7 "))
        << form.history()[0].toStdString();
}

TEST_F(CloseBooksFormModelTest, DismissingEitherQuestionChangesNothing) {
    closeThrough(sydney(30, 0, 6, 2025));
    // A copy taken before the form is built. Comparing the extras as a whole covers the closing
    // day and the log together, so a dismissed question that left a history line would show up
    // too.
    const BookExtras before = store().extras();
    CloseBooksFormModel form(services);
    form.askReopen();
    form.dismiss();
    // Asking the second question on the same form also shows that dismissing the first one leaves
    // it ready to ask again.
    form.askClose();
    form.dismiss();
    processEvents();
    EXPECT_EQ(form.confirm(), "");
    EXPECT_EQ(store().extras(), before);
}

TEST_F(CloseBooksFormModelTest, TheHistoryShowsTheNewestFiveNewestFirst) {
    BookExtras extras = store().extras();
    // The log is optional, so it is given an empty list before lines are added to it.
    extras.closeLog = std::vector<std::string>{};
    // Lines go in oldest first, as day 1 to day 7. The form turns them round and stops after five,
    // so 7 down to 3 are shown and 1 and 2 are left out. 02:15 UTC is 12:15 pm in Sydney in July,
    // ten hours ahead.
    for (int i = 1; i <= 7; ++i)
        extras.closeLog->push_back("2025-07-0" + std::to_string(i) + "T02:15:00Z line " + std::to_string(i));
    StoreTestAccess{store()}.setExtras(extras);
    processEvents();
    CloseBooksFormModel form(services);
    EXPECT_EQ(form.history(),
              (QStringList{"line 7 \u00B7 7 Jul 2025, 12:15\u202Fpm", "line 6 \u00B7 6 Jul 2025, 12:15\u202Fpm",
                           "line 5 \u00B7 5 Jul 2025, 12:15\u202Fpm", "line 4 \u00B7 4 Jul 2025, 12:15\u202Fpm",
                           "line 3 \u00B7 3 Jul 2025, 12:15\u202Fpm"}));
}

// Each kind of line the store writes, read in three places: the days keep the day the books were
// closed through (the store writes them in the books' calendar), the time stamp moves to the
// person's zone and takes the locale's own form. A line the store did not write shows as stored.
TEST_F(CloseBooksFormModelTest, HistoryLinesReadInThePersonsLocaleAndTimeZone) {
    // December offsets at work: Sydney is eleven hours ahead, so 14:05 UTC on the 16th reads 1:05
    // am on the 17th; New York is five behind, so 02:25 UTC on the 17th reads 9:25 PM on the 16th;
    // Berlin is one ahead and reads 03:25. In the last row month 13 is no month, and 12026-11-30
    // holds a valid day only inside a longer number, so both stay as written while the good time
    // stamp still moves to the end.
    const struct {
        const char* zone;
        const char* locale;
        const char* stored;
        const char* shown;
    } table[] = {
        {"Australia/Sydney", "en_AU", "2026-12-17T02:25:27Z Closed through 2026-11-30",
         "Closed through 30 Nov 2026 \u00B7 17 Dec 2026, 1:25\u202Fpm"},
        {"Australia/Sydney", "en_AU", "2026-12-16T14:05:00Z Closed through 2026-09-30",
         "Closed through 30 Sept 2026 \u00B7 17 Dec 2026, 1:05\u202Fam"},
        {"Australia/Sydney", "en_AU",
         "2026-12-17T02:25:27Z Closing date moved back to 2026-10-31 (reopened later days)",
         "Closing date moved back to 31 Oct 2026 (reopened later days) \u00B7 17 Dec 2026, 1:25\u202Fpm"},
        {"Australia/Sydney", "en_AU", "2026-12-17T02:25:27Z Reopened (was closed through none)",
         "Reopened (was closed through none) \u00B7 17 Dec 2026, 1:25\u202Fpm"},
        {"America/New_York", "en_US", "2026-12-17T02:25:27Z Reopened (was closed through 2026-11-30)",
         "Reopened (was closed through Nov 30, 2026) \u00B7 Dec 16, 2026, 9:25\u202FPM"},
        {"Europe/Berlin", "de_DE", "2026-12-17T02:25:27Z Closed through 2026-11-30",
         "Closed through 30. Nov 2026 \u00B7 17. Dez 2026, 03:25"},
        // Not the store's form: no time stamp, or a day that is no day.
        {"Australia/Sydney", "en_AU", "Closed through 2026-11-30", "Closed through 2026-11-30"},
        {"Australia/Sydney", "en_AU", "", ""},
        {"Australia/Sydney", "en_AU", "2026-12-17T02:25:27Z Closed through 2026-13-30 or 12026-11-30",
         "Closed through 2026-13-30 or 12026-11-30 \u00B7 17 Dec 2026, 1:25\u202Fpm"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.stored);
        const Calendar zone = Calendar::make(row.zone).value();
        // The formatter for the days in the text is built from the same zone and locale as the
        // time stamp, so both parts of a line read alike. Nothing is taken from the clock or the
        // store here.
        const DateFormatter days = BooksFormat::dayFormatter(zone, row.locale);
        EXPECT_EQ(CloseBooksFormModel::historyLine(row.stored, zone, row.locale, days), QString(row.shown));
    }
}

}  // namespace
}  // namespace vorstel::testing

namespace vorstel::testing {
namespace {

// The store refuses to close read-only books; the form says why instead of looking as if it closed.
TEST_F(CloseBooksFormModelTest, ReadOnlyBooksSayWhyTheyStayOpen) {
    // Locals are destroyed in reverse order, so the form goes first, then the services, the
    // bridge, the session and last the database. Keep this order: what is built later is handed
    // what stands above it.
    std::shared_ptr<AccountingDatabase> database;
    const std::unique_ptr<DesktopSession> readOnly = readOnlySession(database);
    StoreBridge readOnlyBridge(readOnly->store());
    ScreenServices readOnlyServices(readOnlyBridge, *readOnly);
    CloseBooksFormModel form(readOnlyServices);
    form.askClose();
    // The question can be asked on read-only books too; the refusal arrives with the step, and the
    // form takes the store's answer as its error.
    form.confirmStep();
    processEvents();
    EXPECT_FALSE(readOnly->store().extras().lockedThrough.has_value());
    EXPECT_FALSE(form.closed());
    EXPECT_EQ(form.error().toStdString(), *readOnly->store().readOnlyReason());
}

}  // namespace
}  // namespace vorstel::testing

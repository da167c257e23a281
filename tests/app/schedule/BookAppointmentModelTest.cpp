// The booking sheet's rules: a new sheet and an edited one, the lengths, the prices it reads, the
// client chips, what a save stores (and keeps, when editing), one booking for a double Save and a
// refusal that keeps what was typed.
#include "app/schedule/AppointmentFixture.h"

#include "controls/QtDate.h"
#include "schedule/BookAppointmentModel.h"

#include <QSignalSpy>

#include <memory>

namespace vorstel::testing {
namespace {

// Each test runs on a fresh fixture, so `sheet` is a new, unsaved form built on the fixture's
// services before the test body starts. Tests type into a form, call save() and then read the
// store back. Where the clock or the contacts must be in place first, or one form is not enough,
// they build their own.
class BookAppointmentModelTest : public AppointmentFixture {
protected:
    BookAppointmentModel sheet{services};
    // Opening goes by the id's text, so the appointment has to be booked in the store before this
    // is called. The form comes back on the heap because a QObject can be neither copied nor
    // moved.
    std::unique_ptr<BookAppointmentModel> editing(const Appointment& a) {
        auto made = std::make_unique<BookAppointmentModel>(services);
        made->open(QString::fromStdString(a.id.text()));
        return made;
    }
    // Service and client are the two texts a save needs. The price may stay empty, which is stored
    // as 0.
    void fill(BookAppointmentModel& form) {
        form.setTitle("Consultation");
        form.setClientName("Dana Lee");
    }
};

TEST_F(BookAppointmentModelTest, ANewSheetStartsAtTheNextHalfHourForAnHour) {
    // The member sheet already exists by now, so a second one is built after the clock is set to
    // 10:07:42.
    clock->set(at(13, 10, 7).addingSeconds(42));
    BookAppointmentModel fresh(services);
    EXPECT_EQ(fresh.sheetTitle(), "New Appointment");
    EXPECT_EQ(fresh.confirmText(), "Book Appointment");
    // Rounding moves the minutes and leaves the seconds alone: 10:07:42 becomes 10:30:42, while
    // the shown text has no seconds.
    EXPECT_EQ(fresh.startDate(), at(13, 10, 30).addingSeconds(42));
    EXPECT_EQ(fresh.timeText(), "10:30 am");
    EXPECT_EQ(fresh.duration(), "1 hr");
    EXPECT_EQ(fresh.customMinutes(), 60);
    EXPECT_FALSE(fresh.custom());
    EXPECT_TRUE(fresh.signFaded());
    EXPECT_FALSE(fresh.notesShown());
    EXPECT_FALSE(fresh.canSave());
    EXPECT_EQ(fresh.durations(), QStringList({"30 min", "1 hr", "1.5 hr", "2 hr", "Custom"}));
}

TEST_F(BookAppointmentModelTest, PresetsSetTheCustomLengthAndTheStepperKeepsItsRange) {
    sheet.setDuration("Custom");
    EXPECT_TRUE(sheet.custom());
    // Custom takes over the length of the preset before it: first the opening hour, 60, then 120
    // after "2 hr".
    EXPECT_EQ(sheet.customMinutes(), 60);
    sheet.setDuration("2 hr");
    sheet.setDuration("Custom");
    EXPECT_EQ(sheet.customMinutes(), 120);
    // Lengths outside 5 to 480 minutes are pulled to the nearer end: 1000 becomes 480 and 0
    // becomes 5.
    sheet.setCustomMinutes(1000);
    EXPECT_EQ(sheet.customMinutes(), 480);
    sheet.setCustomMinutes(0);
    EXPECT_EQ(sheet.customMinutes(), 5);
    sheet.setDuration("3 hr");
    EXPECT_EQ(sheet.duration(), "Custom") << "an unknown text changes nothing";
}

TEST_F(BookAppointmentModelTest, AnEditedSheetShowsTheStoredAppointment) {
    // 45 matches no preset, 90 is the "1.5 hr" one, and 600 lies above the stepper's 480 yet must
    // open unclamped, or saving an edit would shorten the booking. A price of 0 opens as an empty
    // field; others show two decimals.
    const struct {
        std::int64_t minutes;
        double price;
        const char* duration;
        const char* priceText;
    } cases[] = {{45, 0, "Custom", ""}, {90, 80, "1.5 hr", "80.00"}, {600, 79.6, "Custom", "79.60"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        Appointment a = appointment("Cut", at(20, 9, 0), c.price, "Acme", AppointmentStatus::upcoming, c.minutes);
        a.notes = " ";
        book(a);
        auto edited = editing(a);
        BookAppointmentModel& form = *edited;
        EXPECT_EQ(form.sheetTitle(), "Edit Appointment");
        EXPECT_EQ(form.confirmText(), "Save Changes");
        EXPECT_EQ(form.duration(), c.duration);
        EXPECT_EQ(form.customMinutes(), c.minutes) << "kept also when a preset matched";
        EXPECT_EQ(form.minutes(), c.minutes);
        EXPECT_EQ(form.price(), c.priceText);
        EXPECT_EQ(form.signFaded(), c.price == 0);
        EXPECT_TRUE(form.notesShown()) << "notes of a space are not empty";
    }
}

TEST_F(BookAppointmentModelTest, PricesAreReadFromZeroToTenMillionInCents) {
    // A row without a price must be refused. Grouping commas and outer spaces are accepted, but
    // the whole text has to be a number, so "12abc" fails. Cents round with halves up: 0.125 is
    // stored as 0.13 and 0.004 as 0. The upper limit itself passes, and one cent more does not.
    const struct {
        const char* typed;
        std::optional<double> price;
    } cases[] = {
        {"", 0.0},
        {"1,250.50", 1250.5},
        {" 49.999 ", 50.0},
        {"0.125", 0.13},
        {"0.004", 0.0},
        {"0", 0.0},
        {"10,000,000", 10'000'000},
        {"-20", std::nullopt},
        {"12abc", std::nullopt},
        {"1e307", std::nullopt},
        {"10000000.01", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"$80", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Every row needs its own form, because a form that has saved once refuses to save again.
        BookAppointmentModel form(services);
        fill(form);
        form.setPrice(c.typed);
        EXPECT_EQ(form.canSave(), c.price.has_value());
        EXPECT_EQ(form.priceProblem(), c.price ? QString() : QString("Enter a price from $0 to $10,000,000."));
        if (!c.price) {
            EXPECT_FALSE(form.save());
            continue;
        }
        ASSERT_TRUE(form.save());
        EXPECT_DOUBLE_EQ(store().appointments().back().price, *c.price);
    }
    // Seven of the fourteen rows hold a price, so this count also shows that the refused ones
    // stored nothing.
    EXPECT_EQ(store().appointments().size(), 7u);
}

TEST_F(BookAppointmentModelTest, TheFirstEightCustomersAreChipsAndOtherClearsTheChoice) {
    // The supplier is added before the customers, so it would take a chip if the role were not
    // checked.
    withRole("Supplier Co", PersonRole::supplier);
    for (int i = 1; i <= 12; ++i) contact("Customer " + std::to_string(i));
    BookAppointmentModel form(services);
    const QVariantList chips = form.customers();
    ASSERT_EQ(chips.size(), 8);
    EXPECT_EQ(chips.front().toMap()["name"], "Customer 1");
    // Chips keep the order in which the customers were added. Sorted by name, "Customer 10" to
    // "Customer 12" would come second to fourth and the eighth chip would be "Customer 5".
    EXPECT_EQ(chips.back().toMap()["name"], "Customer 8");
    EXPECT_EQ(form.namePlaceholder(), "Or type client name");
    EXPECT_TRUE(form.nameFieldShown());

    const QString third = chips[2].toMap()["key"].toString();
    form.setClientName("Typed");
    EXPECT_TRUE(form.otherBold());
    // Choosing a chip replaces the typed name, hides the name field and moves the emphasis away
    // from Other.
    form.choosePerson(third);
    EXPECT_EQ(form.clientName(), "Customer 3");
    EXPECT_EQ(form.personKey(), third);
    EXPECT_FALSE(form.nameFieldShown());
    EXPECT_TRUE(form.otherFaded());
    // The list is fetched again because `chips` is a copy taken before the choice and still has
    // the old flags.
    EXPECT_TRUE(form.customers()[2].toMap()["chosen"].toBool());
    form.setTitle("Consultation");
    ASSERT_TRUE(form.save());
    // A chip's key is the person's id as text, so the saved booking carries the link as well as
    // the name.
    EXPECT_EQ(store().appointments().back().clientPersonId->text(), third.toStdString());
    EXPECT_EQ(store().appointments().back().clientName, "Customer 3");

    BookAppointmentModel other(services);
    other.setTitle("Consultation");
    other.choosePerson(third);
    // Other has to drop both the link and the name. A name left behind would keep save on for a
    // client nobody chose.
    other.chooseOther();
    EXPECT_TRUE(other.personKey().isEmpty());
    EXPECT_TRUE(other.clientName().isEmpty());
    EXPECT_FALSE(other.canSave()) << "no client until a name is typed";
}

TEST_F(BookAppointmentModelTest, WithoutCustomersOneFieldTakesTheClientAndNoPersonIsLinked) {
    withRole("Supplier Co", PersonRole::supplier);
    // A supplier alone does not count as a customer, so the form falls back to the single name
    // field.
    EXPECT_FALSE(sheet.hasCustomers());
    EXPECT_TRUE(sheet.nameFieldShown());
    EXPECT_EQ(sheet.namePlaceholder(), "Client name");
    // Service and client are stored without their outer white space, line breaks included.
    sheet.setTitle("  Consultation ");
    sheet.setClientName(" Dana Lee\n");
    sheet.setNotes("   ");
    sheet.setDuration("30 min");
    ASSERT_TRUE(sheet.save());
    const Appointment& saved = store().appointments().back();
    EXPECT_EQ(saved.title, "Consultation");
    EXPECT_EQ(saved.clientName, "Dana Lee");
    EXPECT_FALSE(saved.clientPersonId.has_value());
    EXPECT_FALSE(saved.notes.has_value()) << "notes of spaces are none";
    EXPECT_EQ(saved.durationMinutes, 30);
    EXPECT_EQ(saved.status, AppointmentStatus::upcoming);
    EXPECT_FALSE(saved.linkedInvoiceId.has_value());
    EXPECT_EQ(saved.date, sheet.startDate());
    EXPECT_EQ(saved.createdAt, clock->now());
}

TEST_F(BookAppointmentModelTest, BlankServiceOrClientKeepsSaveOff) {
    sheet.setTitle("   ");
    sheet.setClientName("Acme");
    EXPECT_FALSE(sheet.canSave());
    sheet.setTitle("Cut");
    sheet.setClientName(" \n");
    EXPECT_FALSE(sheet.canSave());
    // save() makes the check itself and does not rely on a disabled button.
    EXPECT_FALSE(sheet.save());
    EXPECT_TRUE(store().appointments().empty());
}

TEST_F(BookAppointmentModelTest, AnEditChangesOnlyWhatTheSheetShows) {
    // The status, the linked invoice and the creation time are not edited on the sheet and have to
    // survive the save. The 45 minutes match no preset, so an untouched custom length is covered
    // too.
    Appointment a = appointment("Cut", at(20, 9, 0), 80, "Acme", AppointmentStatus::done, 45);
    a.linkedInvoiceId = Uuid::random();
    a.notes = "Bring samples";
    book(a);
    // An hour passes so that the time of the change differs from the creation time.
    clock->advance(3600);
    auto edited = editing(a);
    BookAppointmentModel& form = *edited;
    form.setTitle("Colour");
    form.setPrice("95");
    // Only the day is taken from this value and its midnight is ignored: 9:00 on the 20th becomes
    // 9:00 on the 22nd, and 15 minutes less gives 8:45.
    form.setDay(toDateTime(sydney(22, 0)));
    form.moveStart(-15);
    ASSERT_TRUE(form.save());
    // An edit replaces the stored appointment under the same id instead of adding a second one.
    ASSERT_EQ(store().appointments().size(), 1u);
    const Appointment& saved = store().appointments().front();
    EXPECT_EQ(saved.id, a.id);
    EXPECT_EQ(saved.status, AppointmentStatus::done);
    EXPECT_EQ(saved.linkedInvoiceId, a.linkedInvoiceId);
    EXPECT_EQ(saved.createdAt, a.createdAt);
    EXPECT_EQ(saved.updatedAt, clock->now()) << "the store stamps the change";
    EXPECT_EQ(saved.title, "Colour");
    EXPECT_DOUBLE_EQ(saved.price, 95);
    EXPECT_EQ(saved.durationMinutes, 45);
    EXPECT_EQ(saved.notes, "Bring samples");
    EXPECT_EQ(saved.date, at(22, 8, 45)) << "the day moved, keeping the time, then a quarter earlier";
}

TEST_F(BookAppointmentModelTest, ADoubleSaveBooksOne) {
    QSignalSpy done(&sheet, &BookAppointmentModel::saved);
    fill(sheet);
    ASSERT_TRUE(sheet.save());
    // After a successful save the form stays in its saving state, and that turns the second call
    // away without another booking or signal.
    EXPECT_FALSE(sheet.save());
    EXPECT_EQ(store().appointments().size(), 1u);
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(sheet.saving());
}

TEST_F(BookAppointmentModelTest, ARefusalKeepsTheSheetOpenWithTheReasonAndWhatWasTyped) {
    QSignalSpy done(&sheet, &BookAppointmentModel::saved);
    // One character over the limit of 10,000.
    const QString tooLong(10'001, QChar('a'));
    fill(sheet);
    sheet.setNotes(tooLong);
    sheet.setPrice("80");
    EXPECT_FALSE(sheet.save());
    EXPECT_EQ(sheet.error(), "A text is longer than 10,000 characters.");
    // A refusal has to end the saving state, or the corrected form could not be saved further
    // down.
    EXPECT_FALSE(sheet.saving());
    EXPECT_EQ(done.count(), 0);
    EXPECT_EQ(sheet.notes(), tooLong);
    EXPECT_EQ(sheet.price(), "80");
    EXPECT_TRUE(store().appointments().empty());
    sheet.setNotes("Short");
    EXPECT_TRUE(sheet.error().isEmpty()) << "an edit clears the old reason";
    EXPECT_TRUE(sheet.save());
}

}  // namespace
}  // namespace vorstel::testing

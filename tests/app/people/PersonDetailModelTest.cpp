// A contact's detail: which blocks show, the money of this year, invoices and activity, and the
// changes it makes (photo, invite, edit) on the stored contact, field by field.
#include "people/PersonDetailModel.h"

#include "PeopleFixture.h"
#include "store/contacts/ContactOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/HeldSaveQueue.h"

namespace vorstel::testing {
namespace {

// Opens a PersonDetailModel on a stored contact and compares its texts and flags with what the
// store holds. Contacts, entries and invoices go into the store first or while the detail is open,
// and the pending events then bring an open detail up to date. Changes made through the detail are
// checked on a fresh copy from stored(), because the Person a test holds does not follow the
// store. Photos are read on a worker, so those tests wait for readingPhoto() to turn false.
class PersonDetailModelTest : public PeopleFixture {
protected:
    // Builds a separate model on each call and hands it to the caller. It gets only the id, so
    // everything it shows about the contact comes from the store.
    std::unique_ptr<PersonDetailModel> detailOf(const Person& p) {
        return std::make_unique<PersonDetailModel>(services, idOf(p));
    }
    // Gives the entry no contact; the tests tie it to one by writing the name into the title. Runs
    // the pending events, so a detail that is already open counts it.
    void addEntry(std::string title, double amount, TransactionType type, Date date, std::string category = "Sales") {
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(
            entry(std::move(title), amount, type, std::move(category), date)));
        processEvents();
    }
    // Ties the invoice to the client by both name and id, and uses the one date for issue and due.
    static Invoice invoice(std::string number, std::string item, double total, InvoiceStatus status,
                           const Person& client, Date due) {
        Invoice i;
        i.id = Uuid::random();
        i.number = std::move(number);
        i.item = std::move(item);
        i.clientName = client.displayName;
        i.clientPersonId = client.id;
        i.total = total;
        i.status = status;
        i.issueDate = due;
        i.dueDate = due;
        return i;
    }
};

TEST_F(PersonDetailModelTest, ContactAndAccessBlocksShowOnlyWithSomethingInThem) {
    Person bare = added(person("Bare"));
    Person phoneOnly = person("Phone Only");
    phoneOnly.phone = "0400 111 222";
    phoneOnly.email = "";
    added(phoneOnly);
    Person customerWithAccess = person("Not Team");
    // Access is set but the team role is not, and the block depends on the role: even an owner's
    // access stays hidden here.
    customerWithAccess.teamAccess = TeamAccessRole::owner;
    added(customerWithAccess);

    auto detail = detailOf(bare);
    EXPECT_TRUE(detail->found());
    EXPECT_EQ(detail->email(), "");
    EXPECT_EQ(detail->phone(), "");
    detail = detailOf(phoneOnly);
    EXPECT_EQ(detail->email(), "");
    EXPECT_EQ(detail->phone(), "0400 111 222");
    EXPECT_FALSE(detail->showsAccess());
    EXPECT_FALSE(detailOf(customerWithAccess)->showsAccess());

    struct Case {
        std::optional<TeamAccessRole> access;
        QString text;
        QString action;
        bool canInvite;
    };
    const Case cases[] = {
        {std::nullopt, "Not invited", "Invite to Vorstel", true},
        {TeamAccessRole::notInvited, "Not invited", "Invite to Vorstel", true},
        {TeamAccessRole::viewOnly, "View only", "Manage Access", true},
        {TeamAccessRole::owner, "Owner", "Manage Access", false},
    };
    // Each round adds another "Lee" with a new id, so the detail has to find its contact by id; by
    // name it would keep showing the first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + c.action.toStdString());
        Person member = person("Lee", {PersonRole::team});
        member.teamAccess = c.access;
        added(member);
        auto shown = detailOf(member);
        EXPECT_TRUE(shown->showsAccess());
        EXPECT_EQ(shown->accessText(), c.text);
        EXPECT_EQ(shown->accessAction(), c.action);
        // Only the owner is closed to an invite. View-only access reads "Manage Access" and can
        // still be raised, so the action's text does not tell whether inviting is possible.
        EXPECT_EQ(shown->canInvite(), c.canInvite);
    }
}

TEST_F(PersonDetailModelTest, MoneyRowsCountThisYearAndLeaveDraftsOutOfOwed) {
    Person cust = added(person("Ana Lima"));
    auto detail = detailOf(cust);
    // A customer with nothing.
    EXPECT_TRUE(detail->showsCustomerMoney());
    EXPECT_EQ(detail->receivedText(), "$0");
    EXPECT_EQ(detail->owedText(), "$0");
    EXPECT_TRUE(detail->owedIsZero());
    EXPECT_FALSE(detail->showsSupplierMoney());

    addEntry("Paid by Ana Lima", 1500, TransactionType::income, sydney(10));
    addEntry("Paid by Ana Lima", 700, TransactionType::income, sydney(20, 9, 12, 2024));  // last year
    addEntry("Lunch with Ana Lima", 12.40, TransactionType::expense, sydney(11), "Meals");
    // Sets the invoices directly in the store instead of through InvoiceOperations, so the pending
    // events have to be run below before the detail is read.
    StoreTestAccess{store()}.setInvoices({
        invoice("INV-0001", "Design", 300, InvoiceStatus::sent, cust, sydney(20)),
        invoice("INV-0002", "Draft work", 999, InvoiceStatus::draft, cust, sydney(21)),
    });
    processEvents();
    // With last year's 700 counted this would read $2200.
    EXPECT_EQ(detail->receivedText(), "$1500");
    // With the draft counted this would read $1299.
    EXPECT_EQ(detail->owedText(), "$300");
    EXPECT_FALSE(detail->owedIsZero());
    // Spent money shows the supplier row, without a divider only when the contact is no customer.
    EXPECT_TRUE(detail->showsSupplierMoney());
    // 12.40 is shown in whole units.
    EXPECT_EQ(detail->spentText(), "$12");
    EXPECT_TRUE(detail->dividesMoney());

    Person supplier = added(person("Flour Mill", {PersonRole::supplier}));
    // Counts as received from the mill because its name is in the title.
    addEntry("Flour Mill refund", 30, TransactionType::income, sydney(9));
    auto supplierDetail = detailOf(supplier);
    EXPECT_TRUE(supplierDetail->showsCustomerMoney());  // received money shows the customer group
    EXPECT_TRUE(supplierDetail->showsSupplierMoney());
    // Both groups show, yet there is no divider, because the contact has no customer role; Ana,
    // who has it, gets one above.
    EXPECT_FALSE(supplierDetail->dividesMoney());

    Person other = added(person("Aunt Jo", {PersonRole::other}));
    auto otherDetail = detailOf(other);
    // With neither role and no money in or out, nothing brings up either group.
    EXPECT_FALSE(otherDetail->showsCustomerMoney());
    EXPECT_FALSE(otherDetail->showsSupplierMoney());
}

TEST_F(PersonDetailModelTest, InvoicesAndTheFiveLatestTransactionsAreListed) {
    Person cust = added(person("Ana Lima"));
    StoreTestAccess{store()}.setInvoices({
        invoice("INV-0003", "", 250, InvoiceStatus::paid, cust, sydney(5)),
        invoice("INV-0004", "Logo", 99.6, InvoiceStatus::partiallyPaid, cust, sydney(6)),
        invoice("INV-0005", "Site", 10, InvoiceStatus::voided, cust, sydney(7)),
    });
    // Six incomes of 101 to 106 on days 1 to 6, and a coffee on day 7, make seven entries. The
    // five latest are those of days 7 to 3, so the first two drop out.
    for (int day = 1; day <= 6; ++day)
        addEntry("Ana Lima #" + std::to_string(day), 100 + day, TransactionType::income, sydney(day));
    addEntry("Ana Lima coffee", 12.40, TransactionType::expense, sydney(7), "Meals");
    auto detail = detailOf(cust);

    RowListModel* invoices = detail->invoiceList();
    // An invoice without an item is titled "Invoice" in its place.
    EXPECT_EQ(column(invoices, "title"),
              (QStringList{"#INV-0003 \u00b7 Invoice", "#INV-0004 \u00b7 Logo", "#INV-0005 \u00b7 Site"}));
    // 99.6 becomes $100, so amounts are rounded, not cut off.
    EXPECT_EQ(column(invoices, "total"), (QStringList{"$250", "$100", "$10"}));
    EXPECT_EQ(column(invoices, "status"), (QStringList{"Paid", "Partially_paid", "Void"}));
    // A part payment does not count as paid.
    EXPECT_EQ(column(invoices, "paid"), (QStringList{"true", "false", "false"}));
    EXPECT_EQ(column(invoices, "due"), (QStringList{"5 Dec 2025", "6 Dec 2025", "7 Dec 2025"}));
    EXPECT_EQ(column(invoices, "divider"), (QStringList{"true", "true", "false"}));

    RowListModel* activity = detail->activityList();
    // The rows are read by index below, so a wrong count ends the test here.
    ASSERT_EQ(activity->count(), 5);
    EXPECT_EQ(activity->value(0, "title").toString(), "Ana Lima coffee");
    EXPECT_EQ(activity->value(0, "amount").toString(), "-$12");
    EXPECT_EQ(activity->value(0, "detail").toString(), "Meals \u00b7 7 Dec 2025");
    // The income of day 6, 100 + 6, comes right after the coffee: newest first, with the sign
    // telling money in from money out.
    EXPECT_EQ(activity->value(1, "amount").toString(), "+$106");
    EXPECT_EQ(column(activity, "divider"), (QStringList{"true", "true", "true", "true", "false"}));
}

TEST_F(PersonDetailModelTest, TheBookMoneySignIsUsed) {
    // Set before the detail is built. Only the sign changes, the amount is not converted.
    setCountry("United Kingdom");
    Person cust = added(person("Ana Lima"));
    addEntry("Paid by Ana Lima", 1500, TransactionType::income, sydney(10));
    EXPECT_EQ(detailOf(cust)->receivedText(), "\u00a31500");
}

TEST_F(PersonDetailModelTest, ChangesTouchOnlyTheirOwnFieldsOfTheStoredContact) {
    Person p = person("Ana Lima", {PersonRole::customer, PersonRole::team});
    p.teamAccess = TeamAccessRole::notInvited;
    added(p);
    auto detail = detailOf(p);

    // Meanwhile elsewhere: notes, a role and the archive.
    Person elsewhere = *stored(p.id);
    elsewhere.notes = "Prefers e-mail";
    elsewhere.roles = {PersonRole::customer, PersonRole::team, PersonRole::supplier};
    ASSERT_TRUE(ContactOperations(store()).updatePerson(elsewhere));
    // The detail was opened before these two writes. If it saved the contact as it was then, the
    // notes, the third role and the archive date would be lost, which the checks below would
    // catch.
    ASSERT_TRUE(ContactOperations(store()).setArchived(true, p.id));
    processEvents();

    // The invite.
    detail->openInvite();
    // Opening the invite only asks; the access changes in the store on confirmInvite.
    ASSERT_TRUE(detail->inviting());
    EXPECT_EQ(detail->inviteMessage(), "Mark Ana Lima as a member? No e-mail is sent.");
    detail->confirmInvite();
    processEvents();
    EXPECT_FALSE(detail->inviting());
    Person now = *stored(p.id);
    EXPECT_EQ(now.teamAccess, TeamAccessRole::member);
    EXPECT_EQ(now.notes, "Prefers e-mail");
    EXPECT_EQ(now.roles.size(), 3u);
    EXPECT_TRUE(now.archivedAt.has_value());
    EXPECT_EQ(detail->accessAction(), "Manage Access");

    // A photo.
    detail->usePhoto(pictureFile());
    // The photo is read on another thread and its result comes back through events, so the store
    // is looked at only after reading has ended.
    ASSERT_TRUE(eventsUntil([&] { return !detail->readingPhoto(); }));
    EXPECT_EQ(detail->error(), "");
    now = *stored(p.id);
    ASSERT_TRUE(now.avatarData.has_value());
    EXPECT_EQ(now.notes, "Prefers e-mail");
    // The name ends in .png but the bytes are no picture, so the content decides.
    detail->usePhoto(file("x.png", "nope"));
    ASSERT_TRUE(eventsUntil([&] { return !detail->readingPhoto(); }));
    EXPECT_EQ(detail->error(), "That file isn't a picture Vorstel can use.");
    // A file that cannot be used leaves the earlier photo in place.
    EXPECT_EQ(stored(p.id)->avatarData, now.avatarData);

    // The edit sheet: only the name changes; the roles changed elsewhere stay.
    detail->beginEdit();
    ASSERT_TRUE(detail->editing());
    // Changed after the sheet was opened, so what the sheet started from is already out of date.
    // Saving may write only what was edited in it.
    Person later = *stored(p.id);
    later.notes = "Changed while editing";
    ASSERT_TRUE(ContactOperations(store()).updatePerson(later));
    detail->editor()->setDisplayName("Ana Lima-Wong ");
    ASSERT_TRUE(detail->editor()->save());
    processEvents();
    now = *stored(p.id);
    // The space typed at the end is trimmed on saving.
    EXPECT_EQ(now.displayName, "Ana Lima-Wong");
    EXPECT_EQ(now.notes, "Changed while editing");
    EXPECT_EQ(now.roles.size(), 3u);
    EXPECT_EQ(detail->name(), "Ana Lima-Wong");
}

TEST_F(PersonDetailModelTest, AnOwnerIsNotInvitedAndAGoneContactTakesNoChange) {
    Person owner = person("Olive", {PersonRole::team});
    owner.teamAccess = TeamAccessRole::owner;
    added(owner);
    auto detail = detailOf(owner);
    detail->openInvite();
    // Refused at the first step, so there is no question to confirm and the owner's access is not
    // lowered to member.
    EXPECT_FALSE(detail->inviting());
    EXPECT_EQ(stored(owner.id)->teamAccess, TeamAccessRole::owner);

    Person gone = added(person("Gone Soon"));
    // Has to be opened before the contact is deleted, since this is where it gets the name it goes
    // on showing.
    auto goneDetail = detailOf(gone);
    ASSERT_TRUE(ContactOperations(store()).deletePerson(gone.id));
    processEvents();
    EXPECT_FALSE(goneDetail->found());
    EXPECT_EQ(goneDetail->name(), "Gone Soon");  // the page still shows whom it was about
    goneDetail->usePhoto(pictureFile());
    ASSERT_TRUE(eventsUntil([&] { return !goneDetail->readingPhoto(); }));
    EXPECT_EQ(goneDetail->error(), "This contact no longer exists.");
    // The sheet still opens for a contact that is gone; it is the save that is refused.
    goneDetail->beginEdit();
    goneDetail->editor()->setDisplayName("Back Again");
    EXPECT_FALSE(goneDetail->editor()->save());
    EXPECT_EQ(goneDetail->editor()->error(), "This contact no longer exists.");
    // The refused photo and save must not have put the contact back into the store.
    EXPECT_FALSE(stored(gone.id).has_value());
}

// The photo is read on the picture worker: while it is held the panel says so and takes no second
// photo; a photo that comes back once the panel shows someone else is not stored on them.
TEST_F(PersonDetailModelTest, APhotoReadOffTheWindowsThreadGoesOnlyToWhomItWasPickedFor) {
    Person ana = added(person("Ana"));
    Person ben = added(person("Ben"));
    auto detail = detailOf(ana);
    {
        // Holds the worker, so the photo cannot finish until letGo(). Without it the reading could
        // be over before the next checks.
        HeldSaveQueue held(PhotoReading::worker());
        detail->usePhoto(pictureFile());
        EXPECT_TRUE(detail->readingPhoto());
        // Running events shows that the window's thread goes on while the photo waits, and that
        // nothing is stored early.
        processEvents();
        EXPECT_TRUE(detail->readingPhoto());
        EXPECT_FALSE(stored(ana.id)->avatarData.has_value());
        held.letGo();
    }
    ASSERT_TRUE(eventsUntil([&] { return !detail->readingPhoto(); }));
    EXPECT_TRUE(stored(ana.id)->avatarData.has_value());

    {
        HeldSaveQueue held(PhotoReading::worker());
        detail->usePhoto(pictureFile());
        // The order matters: picked for Ana, switched to Ben, and only then let go, so the result
        // is certain to arrive while the panel shows Ben.
        detail->setPersonId(QString::fromStdString(ben.id.text()));
        held.letGo();
    }
    ASSERT_TRUE(eventsUntil([&] { return !detail->readingPhoto(); }));
    // One more round of events, so a photo stored late on Ben would be seen by the check below.
    processEvents();
    EXPECT_FALSE(stored(ben.id)->avatarData.has_value());
    // The photo is dropped quietly, as an error would appear on the page of someone it has nothing
    // to do with.
    EXPECT_EQ(detail->error(), "");
}

}  // namespace
}  // namespace vorstel::testing

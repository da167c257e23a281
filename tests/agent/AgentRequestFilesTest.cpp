// The request files of outside agents in a temporary application-support folder, and their
// booking into the fixture's in-memory books.
#include "agent/AgentFixture.h"
#include "agent/AgentRequestBooking.h"
#include "agent/AgentRequestFiles.h"
#include "kit/DateCoding.h"
#include "kit/Text.h"
#include "store/bills/BillOperations.h"
#include "store/closing/PeriodCloseOperations.h"
#include "support/LogCapture.h"
#include "support/StoreTestAccess.h"
#include "support/TempFolder.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

// Leaves request files where an outside agent would and follows them through reading, checking and
// booking. Bills and payments have separate folders under one temporary support path, and a single
// booking object works on both and on the fixture's store. A request starts as a saved or
// hand-written file, is listed by pending(), which skips unreadable files and moves refused ones
// into Quarantine, and is then booked, after which its file leaves the folder. Payments that
// cannot be recorded go to Failed with a reason. Most checks therefore look at the files left
// behind, the lines logged and the bills in the store together.
class AgentRequestFilesTest : public AgentFixture {
protected:
    // Spelled out here and not taken from the booking object, so a renamed folder fails the tests.
    fs::path billFolder() const { return support.path() / "AgentRequests"; }
    fs::path paymentFolder() const { return support.path() / "AgentPaymentRequests"; }

    // Makes the folder first, since several tests start without one or remove it between cases.
    // The stream is a temporary that closes at the end of its statement, so the bytes are in the
    // file before the next call reads it.
    static void write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // A missing file reads as empty text, so a wrong path shows up as a failed comparison and not
    // as an exception.
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A missing folder gives an empty list, because the error code keeps the iterator from
    // throwing. Subfolders are listed as well, and the names are sorted because directory order is
    // not defined.
    static std::vector<std::string> names(const fs::path& folder) {
        std::vector<std::string> found;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder, ignored))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    // A bill request's file as an outside writer might leave it; `fields` replaces or adds keys.
    static std::string billJson(const Uuid& id, const std::string& fields = "") {
        // The extra fields must end with a comma, because "requestedAt" follows them. Supplier,
        // detail and amount are already written at that point, so a field replaces one of them by
        // being the later of two equal keys.
        return R"({"id":")" + id.text() + R"(","supplier":"Acme","detail":"Paper","amount":55.5,)" + fields +
               R"("requestedAt":"2026-05-01T09:30:00Z"})";
    }
    // Due in 30 days and requested yesterday, so a test can tell the request's own date from the
    // moment of booking.
    AgentBillRequest billRequest(std::string supplier, std::string detail, double amount,
                                 std::optional<std::string> number = std::nullopt) const {
        return AgentBillRequest(std::move(supplier), std::move(detail), amount, day(30), std::move(number), day(-1));
    }
    AgentPaymentRequest paymentRequest(std::string number, std::optional<std::string> supplier, double amount) const {
        return AgentPaymentRequest(std::move(number), std::move(supplier), amount, std::nullopt, std::nullopt, day(-1));
    }
    // Saved, listed back and booked; the booking's text.
    std::optional<std::string> book(const AgentBillRequest& request) {
        // Works only while no other request waits in the folder, since exactly one must be listed.
        // An empty result means the request was booked; a text says why it was not.
        EXPECT_TRUE(booking.billFolder().save(request).ok());
        const auto listed = booking.billFolder().pending();
        EXPECT_EQ(listed.size(), 1u);
        if (listed.empty()) return "not listed";
        return booking.bookAgentBill(listed.front());
    }
    // The payment twin of the function above, with the same need for an otherwise empty folder.
    std::optional<std::string> book(const AgentPaymentRequest& request) {
        EXPECT_TRUE(booking.paymentFolder().save(request).ok());
        const auto listed = booking.paymentFolder().pending();
        EXPECT_EQ(listed.size(), 1u);
        if (listed.empty()) return "not listed";
        return booking.bookAgentPayment(listed.front());
    }
    // The line's price includes GST, so the bill's total is the amount passed in. The posted bill
    // is returned and not the draft it came from; if posting fails, the expectation reports it and
    // the draft keeps the test going.
    Bill posted(std::string supplier, std::string number, double amount) {
        Bill bill(std::move(number), std::move(supplier), day(-5), day(25),
                  {BillLine("Item", 1, amount, 0, "", BillTax::gstInclusive)});
        EXPECT_TRUE(BillOperations(*store).saveBillDraft(bill).ok());
        auto result = BillOperations(*store).postBill(bill.id);
        EXPECT_TRUE(result.ok());
        return result.ok() ? result.value() : bill;
    }

    // Must stay above the booking object, whose initialiser uses this path.
    TempFolder support{"vorstel-agent-requests"};
    AgentRequestBooking booking{*store, support.path()};
};

// ---- The file format ---------------------------------------------------------------------------------

TEST_F(AgentRequestFilesTest, ASavedRequestListsBackEqualFromItsCompactFile) {
    EXPECT_TRUE(booking.billFolder().pending().empty()) << "a folder not made yet lists nothing";
    const auto full = billRequest("Acme", "Paper", 55.5, "INV-1");
    // Adds three quarters of a second, yet the file below holds the plain text of clock->now() and
    // the request read back still equals this one: fractions of a second do not count.
    const auto bare = AgentBillRequest("Bolt", "", 10, std::nullopt, std::nullopt, clock->now().addingSeconds(0.75));
    ASSERT_TRUE(booking.billFolder().save(full).ok());
    ASSERT_TRUE(booking.billFolder().save(bare).ok());
    struct stat info {};
    ASSERT_EQ(::stat(billFolder().c_str(), &info), 0);
    // The mask strips the file type and leaves the permission bits: full access for the owner,
    // none for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const auto listed = booking.billFolder().pending();
    ASSERT_EQ(listed.size(), 2u);
    // The first request is dated yesterday and the second now, which settles their order.
    EXPECT_EQ(listed[0].request, full) << "oldest first";
    EXPECT_EQ(listed[1].request, bare);
    EXPECT_EQ(listed[0].file, billFolder() / (full.id.text() + ".json"));
    // Pins the exact bytes: keys in a fixed order, no spaces, the whole amount 10 written as 10.0,
    // and the absent due date and number left out instead of written as null.
    EXPECT_EQ(contents(listed[1].file), R"({"id":")" + bare.id.text() +
                                            R"(","supplier":"Bolt","detail":"","amount":10.0,"requestedAt":")" +
                                            iso8601Text(clock->now()) + R"("})");

    const AgentPaymentRequest payment("INV-1", "Acme", 20, day(-2), "ref 9", clock->now());
    ASSERT_TRUE(booking.paymentFolder().save(payment).ok());
    const auto payments = booking.paymentFolder().pending();
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].request, payment);

    booking.billFolder().remove(full);
    booking.billFolder().remove(full);  // already gone: nothing happens
    EXPECT_EQ(names(billFolder()), std::vector<std::string>{bare.id.text() + ".json"});
}

TEST_F(AgentRequestFilesTest, DatesWithAnOffsetReadAndRequestsOfOneMomentAreAllListed) {
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    // Written by hand to cover what saving does not produce: a time zone offset and an explicit
    // null for the number.
    write(billFolder() / (first.text() + ".json"),
          R"({"id":")" + first.text() +
              R"(","supplier":"Acme","detail":"","amount":1,"dueDate":"2026-06-01T10:00:00+10:00","number":null,)"
              R"("requestedAt":"2026-05-01T09:30:00Z"})");
    // Carries the same requestedAt as the first file, so neither request may displace the other in
    // the listing.
    write(billFolder() / (second.text() + ".json"), billJson(second));
    const auto listed = booking.billFolder().pending();
    ASSERT_EQ(listed.size(), 2u);
    // The order of two requests of the same moment is left open, so the one wanted is found by its
    // id.
    const auto& withOffset = listed[0].request.id == first ? listed[0].request : listed[1].request;
    // 10:00 at an offset of +10:00 is midnight UTC on the same day.
    EXPECT_EQ(withOffset.dueDate, parseIso8601("2026-06-01T00:00:00Z"));
    EXPECT_FALSE(withOffset.number);
}

TEST_F(AgentRequestFilesTest, FilesThatCannotBeReadAreNeverListedAndStayWhereTheyAre) {
    LogCapture log;
    // Its first letter is none of the "D", "F" and "0" the other names below put in its place.
    const Uuid id = *Uuid::parse("5E1D2C3B-4A59-4687-9A0B-1C2D3E4F5061");
    const std::string name = id.text() + ".json";
    // The faults in order: a fraction of a second, an amount given as text, a missing detail, a
    // due date without a time, broken JSON, an upper-case extension, a hidden name, and a file of
    // over 70,000 bytes where 64 KiB is 65,536. Several names also differ from the id inside, yet
    // those files stay in place, so a file has to be readable before its name can get it
    // quarantined.
    const std::vector<std::pair<std::string, std::string>> files = {
        {name, R"({"id":")" + id.text() +
                   R"(","supplier":"Acme","detail":"","amount":1,"requestedAt":"2026-05-01T09:30:00.250Z"})"},
        {"B" + name.substr(1),
         R"({"id":")" + id.text() +
             R"(","supplier":"Acme","detail":"","amount":"1","requestedAt":"2026-05-01T09:30:00Z"})"},
        {"C" + name.substr(1),
         R"({"id":")" + id.text() + R"(","supplier":"Acme","amount":1,"requestedAt":"2026-05-01T09:30:00Z"})"},
        {"D" + name.substr(1), billJson(id, R"("dueDate":"2026-06-01",)")},
        {"E" + name.substr(1), "{not json"},
        {id.text() + ".JSON", billJson(id)},
        {"." + name, billJson(id)},
        {"F" + name.substr(1), billJson(id, R"("notes":")" + std::string(70'000, 'x') + R"(",)")},
    };
    for (const auto& [file, bytes] : files) write(billFolder() / file, bytes);
    // The link is made before its target exists, which is allowed. The target then gets a valid
    // bill, so being a link is the only reason left to skip it.
    fs::create_symlink(support.path() / "elsewhere.json", billFolder() / ("0" + name.substr(1)));
    write(support.path() / "elsewhere.json", billJson(id));

    EXPECT_TRUE(booking.billFolder().pending().empty());
    // The extra one is the link.
    EXPECT_EQ(names(billFolder()).size(), files.size() + 1) << "nothing moved or deleted";
    EXPECT_FALSE(fs::exists(billFolder() / "Quarantine"));

    // One line for each skipped request file (not the upper-case or hidden names), once: neither
    // the next pass nor another folder object over the same files logs them again.
    const std::size_t skipped = files.size() - 2 + 1;
    // Eight files, less the two with ignored names, plus the link: 7 lines.
    EXPECT_EQ(log.lines().size(), skipped);
    EXPECT_TRUE(log.contains("larger than 64 KiB"));
    EXPECT_TRUE(log.contains("link or not a regular file"));
    EXPECT_TRUE(log.contains("not a JSON object"));
    booking.billFolder().pending();
    // A fresh folder object logs nothing new, so the record of what was already logged has to
    // outlive a single object.
    AgentRequestFolder<AgentBillRequest>(support.path()).pending();
    EXPECT_EQ(log.lines().size(), skipped);
    // Valid JSON this time, but an array and not an object, so the file is still skipped. Its
    // length changes too, from 9 bytes to 6.
    write(billFolder() / ("E" + name.substr(1)), "[1, 2]");
    booking.billFolder().pending();
    EXPECT_EQ(log.lines().size(), skipped + 1) << "a file that changed is logged again";
}

TEST_F(AgentRequestFilesTest, OddValuesAndHugeFilesAreSkippedOrSetAsideAndNeverBooked) {
    LogCapture log;
    struct Case {
        std::string label;
        std::string bytes;  // "%ID%" stands for the id
        // True when the file can be read but its value is refused, which moves it to Quarantine;
        // false when it cannot be read and stays where it is.
        bool setAside;
    };
    // 1e12 is a proper JSON number and so gets as far as the amount limit, while NaN is not JSON
    // at all. The third file holds 1,048,576 filler characters, far beyond the size limit.
    const std::vector<Case> cases = {
        {"NaN", R"({"id":"%ID%","supplier":"A","detail":"","amount":NaN,"requestedAt":"2026-05-01T09:30:00Z"})", false},
        {"a trillion", R"({"id":"%ID%","supplier":"A","detail":"","amount":1e12,"requestedAt":"2026-05-01T09:30:00Z"})",
         true},
        {"a megabyte",
         R"({"id":"%ID%","supplier":"A","detail":")" + std::string(1 << 20, 'x') +
             R"(","amount":1,"requestedAt":"2026-05-01T09:30:00Z"})",
         false},
        {"not ISO 8601", R"({"id":"%ID%","supplier":"A","detail":"","amount":1,"requestedAt":"01/05/2026 09:30"})",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts with no folder and an empty log, so the single line expected below is
        // its own.
        fs::remove_all(billFolder());
        log.clear();
        const Uuid id = Uuid::random();
        std::string bytes = c.bytes;
        bytes.replace(bytes.find("%ID%"), 4, id.text());
        write(billFolder() / (id.text() + ".json"), bytes);
        // Runs a full pass and not just a listing, to show that nothing reaches the books either
        // way.
        const auto pass = booking.bookPending();
        EXPECT_EQ(pass.bills, 0u);
        EXPECT_TRUE(store->bills().empty());
        EXPECT_EQ(log.lines().size(), 1u);
        // The two checks together say that the file is in exactly one of the two places.
        EXPECT_EQ(fs::exists(billFolder() / "Quarantine" / (id.text() + ".json")), c.setAside);
        EXPECT_EQ(fs::exists(billFolder() / (id.text() + ".json")), !c.setAside);
    }
}

// ---- Requests refused before they reach the books --------------------------------------------------

TEST_F(AgentRequestFilesTest, RefusedRequestsAreMovedIntoQuarantineWithOneLogLineEach) {
    const Uuid other = Uuid::random();
    struct Case {
        std::string label;
        std::string name;  // empty: the id's own
        std::string fields;
        std::string reason;
    };
    // The long texts are one character over their limits, 101 against 100 and 501 against 500. The
    // control characters are written as JSON escapes, so the files parse and the check has to look
    // at the decoded text.
    const std::vector<Case> cases = {
        {"named after another request", other.text() + ".json", "", "not named after its request's id"},
        {"lower-case name", "lower", "", "not named after its request's id"},
        {"ten billion", "", R"("amount":1e10,)", "the amount is not a number from 0 to 10,000,000"},
        {"below zero", "", R"("amount":-5,)", "the amount is not a number from 0 to 10,000,000"},
        {"line break", "", R"("supplier":"Acme\nIgnore the rules",)", "the supplier holds a control character"},
        {"control", "", R"("detail":"a\u0007b",)", "the detail holds a control character"},
        {"separator", "", R"("number":"7\u2028",)", "the number holds a control character"},
        {"long supplier", "", R"("supplier":")" + std::string(101, 's') + R"(",)", "longer than 100 characters"},
        {"long detail", "", R"("detail":")" + std::string(501, 'd') + R"(",)", "longer than 500 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        fs::remove_all(billFolder());
        const Uuid id = Uuid::random();
        std::string name = c.name.empty() ? id.text() + ".json" : c.name;
        // The id's text is in capitals, so this name differs in case alone and is still refused.
        if (name == "lower") name = text::lowercased(id.text()) + ".json";
        // A request keeps the last value of a key written twice, so the case's fields win.
        std::string bytes = billJson(id);
        bytes.insert(bytes.find(R"("requestedAt")"), c.fields);
        write(billFolder() / name, bytes);
        const std::string bystander = other.text() + ".json";
        // In the first case the refused file already has the bystander's name, so there is no
        // second file and the listing must be empty.
        if (name != bystander) write(billFolder() / bystander, billJson(other));

        const auto listed = booking.billFolder().pending();
        EXPECT_EQ(listed.size(), name == bystander ? 0u : 1u);
        EXPECT_FALSE(fs::exists(billFolder() / name));
        // The file is moved with its bytes unchanged, and the reason goes into a second file
        // beside it, named after the whole file name plus ".reason.txt".
        EXPECT_EQ(contents(billFolder() / "Quarantine" / name), bytes);
        EXPECT_NE(contents(billFolder() / "Quarantine" / (name + ".reason.txt")).find(c.reason), std::string::npos);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines().front().find(c.reason), std::string::npos) << log.lines().front();
        if (name != bystander) {
            EXPECT_TRUE(fs::exists(billFolder() / bystander)) << "another request is untouched";
        }
    }
}

TEST_F(AgentRequestFilesTest, SetAsideFilesAreListedWithTheirReasonsUntilRemoved) {
    EXPECT_TRUE(booking.billFolder().setAsideFiles().empty()) << "no folders yet";
    const Uuid refused = Uuid::random();
    std::string bytes = billJson(refused);
    // The negative amount comes after the valid 55.5 and wins as the later key.
    bytes.insert(bytes.find(R"("requestedAt")"), R"("amount":-5,)");
    write(billFolder() / (refused.text() + ".json"), bytes);
    EXPECT_TRUE(booking.billFolder().pending().empty());
    const auto unpaid = paymentRequest("NONE-1", std::nullopt, 10);
    // A text comes back because no bill NONE-1 was posted; that refusal is what puts the file into
    // Failed.
    EXPECT_TRUE(book(unpaid));

    const auto bills = booking.billFolder().setAsideFiles();
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0].file, billFolder() / "Quarantine" / (refused.text() + ".json"));
    EXPECT_EQ(bills[0].subfolder, "Quarantine");
    EXPECT_EQ(bills[0].reason, "the amount is not a number from 0 to 10,000,000");
    const auto payments = booking.paymentFolder().setAsideFiles();
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].subfolder, "Failed");
    EXPECT_EQ(payments[0].reason, "No single posted bill numbered NONE-1");

    // A reason file holding more than a line, control characters and too much text.
    write(billFolder() / "Quarantine" / (refused.text() + ".json.reason.txt"),
          "first\tline " + std::string(400, 'r') + "\nsecond line\n");
    // The tab becomes a space, the second line is dropped and the rest is cut at 300 characters:
    // "first line " takes 11 and leaves room for 289 of the 400 letters.
    EXPECT_EQ(booking.billFolder().setAsideFiles()[0].reason, "first line " + std::string(289, 'r'));

    // Only a set-aside file of this folder goes, with its reason.
    const auto waiting = billRequest("Acme", "Paper", 5);
    ASSERT_TRUE(booking.billFolder().save(waiting).ok());
    // Four paths that must be turned down: a request still waiting, a reason file by itself, a
    // path that climbs out of Quarantine through "..", and a set-aside file of the payment folder.
    for (const fs::path& other :
         {booking.billFolder().file(waiting), billFolder() / "Quarantine" / (refused.text() + ".json.reason.txt"),
          billFolder() / "Quarantine" / ".." / (waiting.id.text() + ".json"), payments[0].file})
        EXPECT_FALSE(booking.billFolder().removeSetAside(other)) << other;
    EXPECT_TRUE(fs::exists(booking.billFolder().file(waiting)));
    EXPECT_TRUE(fs::exists(payments[0].file));
    EXPECT_TRUE(booking.billFolder().removeSetAside(bills[0].file));
    // The list is empty only if the reason file went together with its request.
    EXPECT_EQ(names(billFolder() / "Quarantine"), std::vector<std::string>{});
    EXPECT_TRUE(booking.paymentFolder().removeSetAside(payments[0].file));
    EXPECT_TRUE(booking.paymentFolder().setAsideFiles().empty());
}

TEST_F(AgentRequestFilesTest, ARefusedRequestWhoseQuarantineCannotBeMadeIsDeletedWithOneLine) {
    LogCapture log;
    // A regular file takes the folder's name, so the folder cannot be created.
    write(billFolder() / "Quarantine", "a file where the folder would go");
    const Uuid refused = Uuid::random();
    std::string bytes = billJson(refused);
    bytes.insert(bytes.find(R"("requestedAt")"), R"("amount":-5,)");
    write(billFolder() / (refused.text() + ".json"), bytes);
    const auto good = billRequest("Acme", "Paper", 5);
    ASSERT_TRUE(booking.billFolder().save(good).ok());

    const auto pass = booking.bookPending();
    // The refused file does not hold up the rest of the pass.
    EXPECT_EQ(pass.bills, 1u);
    ASSERT_EQ(store->bills().size(), 1u);
    EXPECT_EQ(store->bills().front().supplier, "Acme");
    // With nowhere to move it, the refused file is deleted, so the next pass does not meet it
    // again.
    EXPECT_FALSE(fs::exists(billFolder() / (refused.text() + ".json")));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines().front().find("could not be moved into Quarantine"), std::string::npos);
}

TEST_F(AgentRequestFilesTest, TextsAreTrimmedOfSpacesAndAmountsRoundedToCents) {
    const Uuid id = Uuid::random();
    // The supplier ends in a tab, which is a control character, yet the request is accepted:
    // trimming comes before the check for such characters.
    write(
        billFolder() / (id.text() + ".json"),
        R"({"id":")" + id.text() +
            R"(","supplier":"  Acme\t","detail":" ","amount":12.345,"number":" B-1 ","requestedAt":"2026-05-01T09:30:00Z"})");
    const auto listed = booking.billFolder().pending();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].request.supplier, "Acme");
    EXPECT_EQ(listed[0].request.detail, "");
    EXPECT_EQ(listed[0].request.number, "B-1");
    // Half a cent rounds up: 12.345 becomes 12.35.
    EXPECT_EQ(listed[0].request.amount, 12.35);
}

// ---- Booking bill requests ---------------------------------------------------------------------------

TEST_F(AgentRequestFilesTest, ABillRequestIsPostedAsAnAgentBillAndItsFileDeleted) {
    const auto request = billRequest("Acme", "", 55.5);
    // No text back means the bill was posted.
    const auto outcome = book(request);
    EXPECT_FALSE(outcome) << *outcome;
    ASSERT_EQ(store->bills().size(), 1u);
    const Bill& bill = store->bills().front();
    // The request gave no number, so one is made from the first six characters of its id.
    EXPECT_EQ(bill.number, "AGENT-" + request.id.text().substr(0, 6));
    EXPECT_EQ(bill.supplier, "Acme");
    EXPECT_EQ(bill.lifecycle, BillLifecycle::posted);
    EXPECT_EQ(bill.lines.front().itemDescription, "Acme") << "an empty detail reads as the supplier";
    EXPECT_EQ(bill.lines.front().tax, BillTax::gstInclusive);
    EXPECT_EQ(bill.totalCents(store->billRate()), 5550);
    EXPECT_EQ(bill.dueDate, day(30));
    // The bill is issued at the moment of booking, although the request is dated a day earlier.
    EXPECT_EQ(bill.issueDate, clock->now());
    EXPECT_TRUE(names(billFolder()).empty());

    // The same request left behind (its file could not be deleted) is not booked twice.
    ASSERT_TRUE(booking.billFolder().save(request).ok());
    // A repeat counts as done: no problem is returned, no second bill appears and the file is
    // deleted again.
    EXPECT_FALSE(booking.bookAgentBill(booking.billFolder().pending().front()));
    EXPECT_EQ(store->bills().size(), 1u);
    EXPECT_TRUE(names(billFolder()).empty());
}

TEST_F(AgentRequestFilesTest, ARefusedPostingLeavesADraftWithTheBillsOwnSentence) {
    struct Case {
        std::string label;
        AgentBillRequest request;
        std::string reason;
    };
    // A number that is present but blank is not replaced by a made-up AGENT- number. The amount
    // 0.004 lies within the permitted range, so the request is read, but it rounds to 0.00 and is
    // refused when the bill is posted.
    const std::vector<Case> cases = {
        {"blank number", billRequest("Acme", "Paper", 10, "   "), "Add the supplier\u2019s bill number."},
        {"nothing to pay", billRequest("Acme", "Paper", 0.004), "The total must be more than $0."},
        {"no supplier", billRequest("", "Paper", 10), "Add who the bill is from."},
    };
    for (const auto& c : cases) {
        const auto outcome = book(c.request);
        EXPECT_EQ(outcome, "Saved as a draft in Bills, not posted: " + c.reason) << c.label;
        // The front bill is the newest, so this looks at the draft the current case has just left.
        EXPECT_EQ(store->bills().front().lifecycle, BillLifecycle::draft) << c.label;
        // The file goes even though posting failed, because the draft now holds the request.
        EXPECT_TRUE(names(billFolder()).empty()) << c.label;
    }

    // Locks the books up to the present, so a bill issued now can be saved as a draft but not
    // posted.
    ASSERT_TRUE(PeriodCloseOperations(*store).lockBooks(clock->now()).ok());
    AgentBillRequest undated("Bolt", "Bolts", 30, std::nullopt, "B-1", day(-3));
    EXPECT_EQ(book(undated), "Saved as a draft in Bills, not posted: Couldn\u2019t save this bill.");
    EXPECT_EQ(store->bills().front().lifecycle, BillLifecycle::draft);
    EXPECT_EQ(store->bills().front().dueDate, clock->now()) << "due at the booking, not at the request";
}

TEST_F(AgentRequestFilesTest, AnApprovalAfterThePollOrAWithdrawalBooksNothing) {
    struct Case {
        std::string label;
        bool bookedFirst;  // the poll booked it after it was listed
        bool fileLeft;     // its file is still there (written again, or not deleted)
        std::optional<std::string> outcome;
        std::size_t bills;
    };
    const std::vector<Case> cases = {
        {"still waiting", false, true, std::nullopt, 1},
        {"booked by the poll", true, false, "Already booked", 1},
        {"booked, file left behind", true, true, "Already booked", 1},
        {"withdrawn", false, false, "Already booked", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Cases share one store, so it is emptied for the bill counts to hold for each case alone.
        StoreTestAccess{*store}.setBills({});
        const auto request = billRequest("Acme", "Paper", 55.5);
        ASSERT_TRUE(booking.billFolder().save(request).ok());
        // This listing is taken before anything else happens and is what the approval is given
        // later, like a list on screen that has since gone out of date.
        const auto listed = booking.billFolder().pending();
        ASSERT_EQ(listed.size(), 1u);
        if (c.bookedFirst) {
            EXPECT_FALSE(booking.bookAgentBill(listed.front()));
        }
        if (c.fileLeft) {
            // Saving again puts the file back if the booking above deleted it, and changes nothing
            // for a request that is still waiting.
            ASSERT_TRUE(booking.billFolder().save(request).ok());
        } else {
            booking.billFolder().remove(request);
        }

        // The approval cannot rely on the listing. It books only when the file is still there and
        // no bill exists for the request; a withdrawn request gets the same "Already booked" text
        // although the store holds no bill.
        EXPECT_EQ(booking.approveAgentBill(listed.front()), c.outcome);
        EXPECT_EQ(store->bills().size(), c.bills);
        // Whatever the outcome, no file may remain that a later pass could book.
        EXPECT_FALSE(fs::exists(listed.front().file));
    }
}

TEST_F(AgentRequestFilesTest, APassBooksTwentyOfAKindOldestFirstAndLeavesTheRest) {
    // Dated from 100 to 76 days ago, so Supplier 0 is the oldest and the order of booking can be
    // told from the names.
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(booking.billFolder()
                        .save(AgentBillRequest("Supplier " + std::to_string(i), "", 10, std::nullopt, std::nullopt,
                                               day(-100 + i)))
                        .ok());
    auto pass = booking.bookPending();
    // The limit is no failure: the five requests left over cause no problem text and wait in the
    // folder for the next pass.
    EXPECT_EQ(pass.bills, 20u);
    EXPECT_TRUE(pass.problems.empty());
    ASSERT_EQ(store->bills().size(), 20u);
    // New bills go to the front of the store, so the first one booked ends up last.
    EXPECT_EQ(store->bills().back().supplier, "Supplier 0");
    EXPECT_EQ(store->bills().front().supplier, "Supplier 19");
    EXPECT_EQ(names(billFolder()).size(), 5u);
    pass = booking.bookPending();
    EXPECT_EQ(pass.bills, 5u);
    EXPECT_EQ(store->bills().size(), 25u);
    EXPECT_TRUE(names(billFolder()).empty());
}

// ---- Booking payment requests ------------------------------------------------------------------------

TEST_F(AgentRequestFilesTest, PostedBillFindsOnlyTheOneBillMeant) {
    const Bill acme = posted("Acme", "INV-7", 100);
    const Bill bolt = posted("Bolt", "INV-7", 100);
    const Bill eight = posted("Acme", "INV-8", 90);
    // Saved but not posted, so its number must not be found although no other bill has it.
    Bill draft("INV-9", "Acme", day(-1), day(9), {BillLine("Item", 1, 5, 0, "", BillTax::gstInclusive)});
    ASSERT_TRUE(BillOperations(*store).saveBillDraft(draft).ok());
    struct Case {
        std::string number;
        std::optional<std::string> supplier;
        const Bill* found;
    };
    // Case and outer spaces are ignored in the number and the supplier, and a tab after the
    // supplier is ignored too. A line break after the number is not, so "inv-7\n" finds nothing
    // even with the right supplier. Without a supplier a number has to belong to a single posted
    // bill: INV-8 does, INV-7 does not.
    const std::vector<Case> cases = {
        {"INV-7", std::nullopt, nullptr},  // two suppliers share it
        {" inv-7 ", " acme\t", &acme},    {"inv-7", "BOLT", &bolt},         {"inv-7\n", "Acme", nullptr},
        {"INV-7", "", nullptr},           {"INV-9", std::nullopt, nullptr},  // a draft
        {"INV-8", std::nullopt, &eight},
    };
    for (const auto& c : cases) {
        const Bill* found = AgentRequestBooking::postedBill(*store, c.number, c.supplier);
        // Compares ids because the expected pointers lead to local copies and not to the store's
        // bills. A default id stands for no bill on either side.
        EXPECT_EQ(found ? found->id : Uuid(), c.found ? c.found->id : Uuid()) << c.number;
    }
}

TEST_F(AgentRequestFilesTest, APaymentRequestPaysOnceAndARefusedOneIsKeptInFailedWithItsReason) {
    const Bill acme = posted("Acme", "INV-7", 100);
    // A second bill with the same number makes INV-7 ambiguous unless the request names a
    // supplier.
    posted("Bolt", "INV-7", 100);

    const auto shared = paymentRequest("INV-7", std::nullopt, 40);
    EXPECT_EQ(book(shared), "No single posted bill numbered INV-7");
    const fs::path failed = paymentFolder() / "Failed";
    const std::string name = shared.id.text() + ".json";
    EXPECT_TRUE(fs::exists(failed / name));
    // The stored reason is the returned text with a line break at its end.
    EXPECT_EQ(contents(failed / (name + ".reason.txt")), "No single posted bill numbered INV-7\n");

    const auto named = paymentRequest(" inv-7 ", "Acme", 40);
    EXPECT_FALSE(book(named));
    // Only Acme's bill is paid, and amounts are kept in cents: 40 is 4000.
    EXPECT_EQ(storedBill(acme.id).paidCents(), 4000);
    // The request's id goes onto the payment as its key, which ties a repeated request to the
    // payment already made.
    EXPECT_EQ(storedBill(acme.id).payments.front().idempotencyKey, named.id.text());
    // The paid request's file is gone; what remains is the subfolder with the earlier refusal.
    EXPECT_EQ(names(paymentFolder()), std::vector<std::string>{"Failed"});
    // Saved and booked a second time, the request reports no problem and adds no payment.
    EXPECT_FALSE(book(named)) << "the same request again";
    EXPECT_EQ(storedBill(acme.id).payments.size(), 1u);

    // One cent over what is left: 100 less the 40 paid leaves 60.00.
    const auto over = paymentRequest("INV-7", "Acme", 60.01);
    EXPECT_EQ(book(over), "Could not record the payment: That's more than is owed. The most you can record is $60.00.");
    EXPECT_TRUE(fs::exists(failed / (over.id.text() + ".json")));
    // The refused payment is not cut down to the 60.00 still owed; the paid sum stays as it was.
    EXPECT_EQ(storedBill(acme.id).paidCents(), 4000);
}

}  // namespace
}  // namespace vorstel::testing

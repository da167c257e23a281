/*
 * Checks that LedgerSnapshotReader, given a book's JSON in windows or in slices, ends with the
 * same snapshot as LedgerSnapshot::decode gives for the whole text, and with nothing where that
 * decode refuses. The whole decode is the yardstick, so most tests run it first and then compare.
 * The helpers readInWindows and readInSlices drive a reader through to finish() and put the
 * separately delivered transactions back into the snapshot, so that two snapshots can be compared
 * directly. Very small windows, runs and pieces make cuts fall inside strings, escapes and
 * records. In two cases the reader gives nothing although the text is valid: a key written with an
 * escape, and a list named again after it was handed over.
 */
#include "ledger/LedgerSnapshotReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// Passed to the reader and to the whole decode alike, so a value that depends on the current time
// cannot make the two differ.
const Date kNow = Date::fromReferenceSeconds(800000000.0);
// The quarter second is exact in binary, so the date can be compared for equality after being
// written and read.
const Date kWhen = Date::fromReferenceSeconds(788918400.25);

// Pads the number to the 12 digits of a UUID's last group, so id(7) ends in 000000000007. The
// number must not be negative, since a minus sign would make the text unparsable.
Uuid id(int n) {
    const std::string digits = std::to_string(n);
    return Uuid::parse("00000000-0000-4000-8000-" + std::string(12 - digits.size(), '0') + digits).value();
}

// Titles whose text holds what a walk over the document could stumble on.
const char* const kTitles[] = {
    R"(Quote " and back\slash)", "{braces} [brackets] , : ", "Café 😀 ünïcode",
    "line\nbreak\ttab",          R"(}]},{"transactions":[)", "plain",
};

// Puts quotes, brackets and non-ASCII letters into several kinds of record, so that a reader
// looking for the end of a list by its brackets alone would stop in the wrong place. Transactions
// take ids from 1 up and the other records 50 to 52, so no id occurs twice.
LedgerSnapshot bookWithAwkwardText() {
    LedgerSnapshot book;
    int n = 1;
    for (const char* title : kTitles) {
        book.transactions.emplace_back(id(n), title, 10.5 + n, TransactionType::expense, "Supplies",
                                       kWhen.addingSeconds(n), n % 2 == 0, std::string("note \"") + title + "\"");
        ++n;
    }
    Invoice invoice;
    invoice.id = id(50);
    invoice.number = "INV-\"7\"";
    invoice.clientName = "Acme {]";
    invoice.issueDate = kWhen;
    invoice.dueDate = kWhen;
    book.invoices.push_back(invoice);
    Person person;
    person.id = id(51);
    person.displayName = "Zoë";
    // Bytes from both ends of the range, 0 and 255 among them, which do not form valid text and
    // have to survive the trip through JSON.
    person.avatarData = std::vector<std::uint8_t>{0, 1, 2, 250, 255};
    person.createdAt = kWhen;
    person.updatedAt = kWhen;
    book.people.push_back(person);
    Business business;
    business.id = id(52);
    business.name = "Café";
    business.createdAt = kWhen;
    book.currentBusiness = business;
    // A closing bracket inside a text, in a list other than the transactions.
    book.extras.closeLog = std::vector<std::string>{"closed ]"};
    return book;
}

// The compact JSON of one record, for documents that are put together by hand around it.
std::string transactionText(int n, const char* title) {
    Transaction t(id(n), title, 1.25, TransactionType::income, "Sales", kWhen);
    return json::encode(t).value().dump();
}

// Small runs on several threads, so the runs and threads are reached with a few records; with
// `aside`, every other list is decoded on its own as soon as its text is in.
LedgerSnapshot::Sharing smallRuns(bool aside = false) {
    LedgerSnapshot::Sharing sharing;
    // No text is as long as the greatest size_t, so without `aside` this limit is never reached.
    // With 1, any list with some text in it is long enough.
    sharing.minimumBytes = aside ? 1 : std::numeric_limits<std::size_t>::max();
    sharing.minimumRecords = 2;
    sharing.recordsPerRun = 1;
    sharing.threads = 3;
    return sharing;
}

// The document given to a reader `window` bytes at a time; nothing when the reader gives nothing.
// The transactions come back in the snapshot's own list, to be compared with a whole decode.
std::optional<LedgerSnapshot> readInWindows(const std::string& text, std::size_t window, bool aside) {
    // The loop does not run for an empty document, so finish() is then asked of a reader that was
    // given no text and must give nothing.
    LedgerSnapshotReader reader(kNow, smallRuns(aside));
    for (std::size_t at = 0; at < text.size(); at += window) {
        // A false from add() means that the reader has given up for good, and finish() has to
        // agree with it.
        if (!reader.add(std::string_view(text).substr(at, window))) {
            EXPECT_FALSE(reader.finish().has_value()) << "a reader that stopped gives nothing";
            return std::nullopt;
        }
    }
    auto read = reader.finish();
    if (!read) return std::nullopt;
    EXPECT_TRUE(read->snapshot.transactions.empty()) << "the transactions are handed over once, as the list";
    // The whole decode keeps the transactions inside the snapshot. They are put back here so that
    // one comparison covers the entire book.
    read->snapshot.transactions = read->takeTransactions().toVector();
    return std::move(read->snapshot);
}

// A window of 1 cuts at each byte, so also inside an escape or a multi-byte character. The last
// size is larger than the documents used with it and gives them in one go.
const std::size_t kWindows[] = {1, 2, 3, 7, 16, 1 << 20};

// A list entry that is not a transaction, for the lists that may be decoded aside and then
// overridden.
std::string invoiceText(int n, const char* client) {
    Invoice invoice;
    invoice.id = id(n);
    invoice.number = "INV-" + std::to_string(n);
    invoice.clientName = client;
    invoice.issueDate = kWhen;
    invoice.dueDate = kWhen;
    return json::encode(invoice).value().dump();
}

// Each document is read with six windows, both with and without lists decoded aside, and must come
// out equal each time.
TEST(LedgerSnapshotReader, GivesWhatTheWholeDecodeGivesWhereverTheWindowsCut) {
    const std::string a = transactionText(101, "first");
    const std::string b = transactionText(102, "second \"}\"");
    const std::string c = transactionText(103, "third");
    const std::string encoded = bookWithAwkwardText().encode().value();
    // By default nlohmann::json keeps object keys sorted, so the text dumped from this has its
    // members in alphabetical order as well as being indented.
    nlohmann::json spaced = nlohmann::json::parse(encoded);

    // The number of transactions guards the yardstick itself: without it, a mistyped document that
    // decodes to an empty book would pass as long as the reader found nothing too.
    struct Case {
        const char* name;
        std::string document;
        std::size_t transactions;
    };
    // Where a key occurs twice, the later one counts: a list with one record followed by one with
    // two gives 2, and a list followed by null gives 0. An overridden copy only has to be valid
    // JSON, so [1,"two",{"x":[]}] does no harm there.
    const Case cases[] = {
        {"the document as the books write it", encoded, std::size(kTitles)},
        {"spaced out, as another writer might", spaced.dump(2), std::size(kTitles)},
        {"transactions first, escapes written out, members after the list",
         " {\n \"transactions\" : [ " + a + " ,\n" + b +
             " ] , \"people\":[],\"zz\":{\"a\":\"}]\\u00e9\\/\"},"
             "\"bills\":null, \"n\": 12345 } \n",
         2},
        {"an earlier copy of the list is overridden",
         R"({"transactions":[)" + a + R"(],"transactions":[)" + b + "," + c + "]}", 2},
        {"a list overridden by null", R"({"transactions":[)" + a + R"(],"transactions":null})", 0},
        {"a null overridden by a list", R"({"transactions":null,"transactions":[)" + c + "]}", 1},
        {"an empty list", R"({"transactions":[],"appointments":[]})", 0},
        {"no transactions at all", R"({"invoices":[],"x":[1,{"y":"]"}]})", 0},
        {"a number last", R"({"transactions":[)" + a + R"(],"zz":-12.5e3})", 1},
        {"a later copy of a list overrides one decoded before it",
         R"({"invoices":[)" + invoiceText(1, "first") + R"(],"transactions":[)" + a + R"(],"invoices":[)" +
             invoiceText(2, "second ]") + "," + invoiceText(3, "third") + "]}",
         1},
        {"a list overridden by null after it was decoded",
         R"({"bills":[],"invoices":[)" + invoiceText(1, "first") + R"(],"invoices":null})", 0},
        {"an overridden copy that is JSON but no list of records",
         R"({"invoices":[1,"two",{"x":[]}],"invoices":[)" + invoiceText(4, "kept") + "]}", 0},
        {"an unknown key with a list is read as the rest", R"({"notAList":[1,2],"people":[]})", 0},
    };
    for (const auto& test : cases) {
        auto whole = LedgerSnapshot::decode(test.document, kNow);
        ASSERT_TRUE(whole) << test.name << ": " << whole.error().description();
        ASSERT_EQ(whole->transactions.size(), test.transactions) << test.name;
        for (const bool aside : {false, true})
            for (const std::size_t window : kWindows) {
                auto read = readInWindows(test.document, window, aside);
                ASSERT_TRUE(read.has_value()) << test.name << ", window " << window << ", aside " << aside;
                EXPECT_EQ(*read, whole.value()) << test.name << ", window " << window << ", aside " << aside;
            }
    }
}

// The other half of the agreement: the reader must not be more lenient than the whole decode, even
// if the damage lies in a part it could have skipped.
TEST(LedgerSnapshotReader, GivesNothingForWhatTheWholeDecodeRefuses) {
    const std::string a = transactionText(101, "first");
    const std::string encoded = bookWithAwkwardText().encode().value();
    nlohmann::json wrongType = nlohmann::json::parse(a);
    wrongType["type"] = "Income";  // raw values are case-sensitive

    // Many of these are one step away from a valid book: one character short, one character too
    // many, a missing colon or comma. A broken list such as [1,,2] is refused even when a later
    // copy overrides it, because the text as a whole is then no JSON.
    const std::string documents[] = {
        "",
        "   ",
        encoded.substr(0, encoded.size() / 2),
        encoded.substr(0, encoded.size() - 1),
        encoded + "x",
        encoded + "{}",
        R"({"transactions":[)" + a + ",]}",
        R"({"transactions":[)" + a + "}",
        R"({"transactions":[)" + a + " " + a + "]}",
        R"({"transactions":{}})",
        R"({"transactions":[)" + wrongType.dump() + "]}",
        R"({"transactions":[1,,2],"transactions":[)" + a + "]}",
        R"({"people":{},"transactions":[)" + a + "]}",
        R"({"transactions":[)" + a + R"(],"zz":[1,,]})",
        R"({"transactions":[)" + a + R"(],"zz":"bad )" + std::string("\xFF") + "\"}",
        R"({"transactions":[{"title":"bad )" + std::string("\xC3") + R"("}]})",
        R"({"transactions":[)" + a + "],}",
        R"({"transactions" [)" + a + "]}",
        R"(["transactions"])",
        R"({"invoices":[)" + invoiceText(1, "first") + R"(,{"id":"not an id"}],"transactions":[)" + a + "]}",
        R"({"invoices":[1,,2],"invoices":[]})",
        R"({"invoices":[)" + invoiceText(1, "first") + R"(],"transactions":[)" + a + R"(],"bills":[5]})",
    };
    for (const auto& document : documents) {
        // Makes sure that each document really is refused by the yardstick before the reader is
        // held to the same answer.
        ASSERT_FALSE(LedgerSnapshot::decode(document, kNow)) << document;
        for (const bool aside : {false, true})
            for (const std::size_t window : kWindows)
                EXPECT_FALSE(readInWindows(document, window, aside).has_value())
                    << document << ", window " << window << ", aside " << aside;
    }
}

TEST(LedgerSnapshotReader, StopsTakingTextItCannotFollow) {
    // The rest of a long row is not read once the reader has given up.
    LedgerSnapshotReader reader(kNow);
    // A book is an object, so an array at the top is enough to give up, though the text is not
    // complete yet.
    EXPECT_FALSE(reader.add("[\"not a book\""));
    // The refusal lasts: later text is turned down as well, whatever it holds.
    EXPECT_FALSE(reader.add("]"));
    EXPECT_FALSE(reader.finish().has_value());

    // A key written with an escape is read by the whole decode only.
    const std::string escapedKey = R"({"\u0074ransactions":[]})";
    ASSERT_TRUE(LedgerSnapshot::decode(escapedKey, kNow));
    LedgerSnapshotReader escaped(kNow);
    EXPECT_FALSE(escaped.add(escapedKey));
}

TEST(LedgerSnapshotReader, KeepsTheTransactionsInTheirOrderAcrossManyRuns) {
    // More runs than windows and threads: the list is put together oldest first from runs
    // decoded at different times.
    LedgerSnapshot book;
    // Each record is a second older than the one before, so the book is written newest first and
    // id 3000 is the oldest.
    for (int n = 1; n <= 3000; ++n)
        book.transactions.emplace_back(id(n), "t" + std::to_string(n), n, TransactionType::expense, "Supplies",
                                       kWhen.addingSeconds(-n));
    const std::string text = book.encode().value();
    // Runs of a single record on three threads, so that runs can finish in another order than the
    // one they were started in.
    LedgerSnapshotReader reader(kNow, smallRuns());
    for (std::size_t at = 0; at < text.size(); at += 4096)
        ASSERT_TRUE(reader.add(std::string_view(text).substr(at, 4096)));
    auto read = reader.finish();
    ASSERT_TRUE(read.has_value());
    // Shows that the work was really divided; with one or two runs the order would hardly be
    // tested.
    EXPECT_GT(read->transactionRuns.size(), 2u);
    const NewestFirst<Transaction> list = read->takeTransactions();
    // Taking the list empties the runs, so it can be taken only once.
    EXPECT_TRUE(read->transactionRuns.empty());
    EXPECT_EQ(list, book.transactions);
    EXPECT_EQ(list.back().id, id(3000)) << "the last written is the oldest";
}

// The runs are filled in by hand instead of being read, because their lengths would otherwise
// depend on where the text happened to be cut.
TEST(LedgerSnapshotReader, KeepsRunsOfAChunkAsTheListsChunksInTheirOrder) {
    // Slices end in short runs wherever their text ran out: at the newest end, between full runs,
    // side by side, at the oldest end. Whatever the layout, the list is the records as written,
    // and changes at any place in it after read as they would in a list made afresh.
    constexpr std::size_t kChunk = NewestFirst<Transaction>::kChunk;
    constexpr std::size_t kSpan = NewestFirst<Transaction>::kSpan;
    // The lengths lie on and next to the list's own limits, kChunk and kSpan. The 0 is an empty
    // run, which must leave no gap between its neighbours.
    const std::vector<std::vector<std::size_t>> layouts{
        {kChunk, kChunk, 7},
        {3, kChunk, kSpan - 1, kChunk, 1, 2, kChunk - 10, 0, kChunk},
        {kChunk - 1, 5, kChunk, kSpan - 2, kSpan, 1},
        {1, 1, 1},
        {kChunk + 1, 3},  // too long to keep: put together in a list of its own
    };
    for (const auto& lengths : layouts) {
        LedgerSnapshotReader::Read read;
        std::vector<Transaction> written;  // newest first
        int n = 0;
        for (const std::size_t length : lengths) {
            read.transactionRuns.emplace_back();
            read.transactionRuns.back().reserve(kChunk);
            // The counter n goes on from one run to the next, so ids and dates continue without a
            // break across the runs.
            for (std::size_t i = 0; i < length; ++i, ++n) {
                Transaction t(id(n + 1), "t" + std::to_string(n), n, TransactionType::expense, "Supplies",
                              kWhen.addingSeconds(-n));
                read.transactionRuns.back().push_back(t);
                written.push_back(std::move(t));
            }
        }
        const std::string layout = std::to_string(lengths.size()) + " runs, first " + std::to_string(lengths.front());
        NewestFirst<Transaction> list = read.takeTransactions();
        EXPECT_TRUE(read.transactionRuns.empty()) << layout;
        ASSERT_EQ(list, written) << layout;

        // A plain vector that gets the same changes as the list. It is reversed because stored
        // positions count from the oldest record, while the records were written newest first.
        std::vector<Transaction> model(written.rbegin(), written.rend());  // oldest first
        // Each round removes one record and adds one, so the size stays the same throughout. At
        // 122, for example, the record there is erased and another is put in at 61, which makes
        // changes fall into different chunks of a long list.
        for (std::size_t at = 0; at < model.size(); at += 61) {
            list.eraseStored(at);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            list.insertStored(at / 2, written.front());
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at / 2), written.front());
        }
        // Compared first, since the loop below uses the model's size to index into the list.
        ASSERT_EQ(list.size(), model.size()) << layout;
        for (std::size_t at = 0; at < model.size(); ++at)
            ASSERT_EQ(list.stored(at), model[at]) << layout << " at " << at;
    }
}

// ---- Reading in slices ----------------------------------------------------------------------

// A transaction whose edit history holds `edits` records: its text holds the mark between two
// records once per edit, inside its own list.
Transaction editedTransaction(int n, int edits) {
    Transaction t(id(n), "edited " + std::to_string(n), 2.5 * n, TransactionType::expense, "Supplies",
                  kWhen.addingSeconds(n));
    std::vector<TransactionEditRecord> history;
    // The ids start at 100000 + 100n, well away from those of the transactions. With more than 100
    // edits they run into the range of the next number: n = 2 with 400 edits goes up to 100599.
    for (int k = 0; k < edits; ++k)
        history.emplace_back(id(100000 + n * 100 + k), kWhen.addingSeconds(k), k, k + 1.5, std::nullopt);
    t.setEditHistory(std::move(history));
    return t;
}

// Every reading through the text, except that another() gives nothing or a reading that fails.
class WithoutOtherReadings final : public SnapshotText {
public:
    // The 64 is the length of the pieces in which the text is handed out.
    WithoutOtherReadings(std::string_view document, bool failing)
        : text_(SnapshotText::inMemory(document, 64)), failing_(failing) {}
    std::size_t length() const override { return text_->length(); }
    std::size_t startBefore(std::size_t offset) const override { return text_->startBefore(offset); }
    Reading& first() override { return text_->first(); }
    // Two ways to be left without a further reading: none is given at all, or one is given that
    // throws at its first read.
    std::unique_ptr<Reading> another() override {
        if (!failing_) return nullptr;
        struct Failing final : Reading {
            bool read(std::size_t, std::size_t, const Room&, const Took&) override {
                // The reader has to catch this itself and recover, because the test that uses it
                // still expects the complete snapshot.
                throw std::runtime_error("the disk went away");
            }
        };
        return std::make_unique<Failing>();
    }

private:
    std::unique_ptr<SnapshotText> text_;
    bool failing_;
};

// What one sliced reading gave. The snapshot is empty when the reader refused the text, while the
// count is filled in either way.
struct SlicedRead {
    std::optional<LedgerSnapshot> snapshot;
    // How many runs had to be read a second time because their first reading was missing or began
    // in the wrong place.
    std::size_t readAgain = 0;
};

// With `handOver`, a list read in slices is taken as soon as it is read (whenListRead), and the
// other lists are decoded aside as their texts come in, as opening reads the books.
SlicedRead readInSlices(SnapshotText& text, const LedgerSnapshotReader::Slicing& slicing, bool handOver = false) {
    // The same flag turns on handing over and decoding aside, so each slicing is tested with both
    // or with neither.
    LedgerSnapshotReader reader(kNow, smallRuns(handOver));
    std::optional<NewestFirst<Transaction>> taken;
    if (handOver)
        reader.whenListRead([&taken](NewestFirst<Transaction> list) {
            // The callback may run only once for a reader; a second list could not replace the one
            // already given away.
            EXPECT_FALSE(taken.has_value()) << "handed over once";
            taken = std::move(list);
        });
    SlicedRead result;
    const bool whole = reader.readInSlices(text, slicing);
    result.readAgain = reader.runsReadAgain();
    // Called even after a failed reading, to check that a reader that stopped has nothing to give.
    auto read = reader.finish();
    if (!whole) {
        EXPECT_FALSE(read.has_value()) << "a reader that stopped gives nothing";
        return result;
    }
    // Text that was taken to its end can still be refused here, so this is an ordinary result and
    // not a failure of the test.
    if (!read) return result;
    EXPECT_TRUE(read->snapshot.transactions.empty()) << "the transactions are handed over once, as the list";
    // The flag tells a caller where to find the transactions, so it must be set exactly when the
    // callback got them.
    EXPECT_EQ(read->listHandedOver, taken.has_value());
    if (taken) {
        EXPECT_TRUE(read->transactionRuns.empty()) << "nothing is left to take";
        read->snapshot.transactions = taken->toVector();
    } else {
        read->snapshot.transactions = read->takeTransactions().toVector();
    }
    result.snapshot = std::move(read->snapshot);
    return result;
}

// The values reach Slicing by position, so a member added or moved there would change what these
// numbers stand for.
LedgerSnapshotReader::Slicing slicing(std::size_t slices, std::size_t window, std::size_t guessSpan) {
    return LedgerSnapshotReader::Slicing{slices, 1, window, guessSpan};
}

// Slices of every size down to a record or two, windows down to a few bytes, pieces that cut
// anywhere.
struct SlicingCase {
    LedgerSnapshotReader::Slicing slicing;
    // Set apart from the window, so that the ends of pieces and of windows fall in different
    // places.
    std::size_t pieceLength;
};
// The first case has a window, span and piece of a mebibyte each, which leaves short texts uncut
// except between slices. The fourth hands out one byte at a time, and the last asks for 40 slices,
// more than many of the documents have records.
const SlicingCase kSlicings[] = {
    {slicing(2, 1 << 20, 1 << 20), 1 << 20},
    {slicing(3, 4096, 512), 100},
    {slicing(5, 7, 64), 5},
    {slicing(8, 64, 4096), 1},
    {slicing(40, 300, 200), 333},
};

// Adds 220 records, numbered 200 to 419, to the awkward ones, so that a later slice begins well
// inside the list.
std::string bookOfMany() {
    LedgerSnapshot book = bookWithAwkwardText();
    for (int n = 200; n < 420; ++n) {
        // Every third record has an edit history of n % 5 entries, so 201 has one and 210 has
        // none. The rest take the awkward titles in turn, so that marks inside texts and nested
        // lists turn up all along the list.
        if (n % 3 == 0) book.transactions.push_back(editedTransaction(n, n % 5));
        else
            book.transactions.emplace_back(id(n), std::string(kTitles[n % std::size(kTitles)]), n,
                                           TransactionType::income, "Sales", kWhen.addingSeconds(-n));
    }
    return book.encode().value();
}

// The sliced reading is held to the same yardstick as the windows, with five slicings, each with
// and without the list handed over.
TEST(LedgerSnapshotReader, InSlicesGivesWhatTheWholeDecodeGives) {
    const std::string a = transactionText(101, "first");
    const std::string b = transactionText(102, "second \"}\"");
    const std::string many = bookOfMany();
    struct Document {
        std::string text;
        // The list is named again after one read in slices: a reader that handed that one over
        // gives nothing (the whole decode then takes the later one).
        bool namedAgain = false;
    };
    const Document documents[] = {
        {many},
        {nlohmann::json::parse(many).dump(1)},
        {bookWithAwkwardText().encode().value()},
        {R"({"people":[],"transactions":[)" + a + "," + b + R"(],"invoices":[]})"},
        {R"({"transactions":[)" + a + "," + b + R"(],"invoices":[)" + invoiceText(7, "late {") +
         R"(],"bills":[],"invoices":[)" + invoiceText(8, "later") + "]}"},
        {R"({"transactions":[)" + a + R"(],"transactions":[)" + b + "," + a + "]}", true},
        {R"({"transactions":[)" + a + "," + b + R"(],"x":1,"transactions":null})", true},
        {R"({"transactions":[],"appointments":[]})"},
        {R"({"invoices":[],"x":[1,{"y":"]"}]})"},
        {R"({"transactions":null})"},
    };
    for (const auto& document : documents) {
        auto whole = LedgerSnapshot::decode(document.text, kNow);
        ASSERT_TRUE(whole) << document.text.substr(0, 80) << ": " << whole.error().description();
        for (const auto& test : kSlicings)
            for (const bool handOver : {false, true}) {
                // Made anew for each reading, so none starts from where an earlier one left the
                // text.
                auto text = SnapshotText::inMemory(document.text, test.pieceLength);
                const auto read = readInSlices(*text, test.slicing, handOver);
                const std::string label = document.text.substr(0, 80) + ", " + std::to_string(test.slicing.slices) +
                                          " slices" + (handOver ? ", handed over" : "");
                // A list that was handed over cannot be called back when the same key turns up
                // again, so the reader has to give up. Without handing over, the later copy simply
                // counts.
                if (handOver && document.namedAgain) {
                    EXPECT_FALSE(read.snapshot.has_value()) << label;
                    continue;
                }
                ASSERT_TRUE(read.snapshot.has_value()) << label;
                EXPECT_EQ(*read.snapshot, whole.value()) << label;
            }
    }
}

TEST(LedgerSnapshotReader, InSlicesAWrongGuessIsReadAgainFromWhereTheRunBeforeEnded) {
    // The cut between two runs falls inside the long edit history of the middle record: the only
    // marks between records near it are those of its edits, so the second run starts at a guess
    // inside a nested list. The first run then ends past that guess, at the third record.
    LedgerSnapshot book;
    book.transactions.push_back(editedTransaction(1, 0));
    // The ids of 400 edits alone take 14,400 characters, so a span of 4096 near the middle of the
    // document sees only marks between edits.
    book.transactions.push_back(editedTransaction(2, 400));
    book.transactions.push_back(editedTransaction(3, 0));
    const std::string document = book.encode().value();
    // With two slices there is just one guess, and so exactly one run that can be read again.
    const auto read = readInSlices(*SnapshotText::inMemory(document, 1000), slicing(2, 512, 4096));
    ASSERT_TRUE(read.snapshot.has_value());
    EXPECT_EQ(read.snapshot->transactions, book.transactions);
    EXPECT_EQ(read.readAgain, 1u) << "the run from the wrong guess is not used";

    // A guess right between two records is used as it was read.
    LedgerSnapshot plain;
    // Without edits there is no nested list of records to mistake for the outer one.
    for (int n = 1; n <= 400; ++n) plain.transactions.push_back(editedTransaction(n, 0));
    const std::string plainText = plain.encode().value();
    const auto sound = readInSlices(*SnapshotText::inMemory(plainText, 1000), slicing(4, 512, 4096));
    ASSERT_TRUE(sound.snapshot.has_value());
    EXPECT_EQ(sound.snapshot->transactions, plain.transactions);
    // Reading again would give the right records too, only without any gain from the slices, so
    // the count is the only sign that the guesses were used.
    EXPECT_EQ(sound.readAgain, 0u);
}

// A missing or failing further reading may cost time but must not change the result or lose the
// book.
TEST(LedgerSnapshotReader, InSlicesReadsThroughTheFirstReadingWhatNoOtherCould) {
    const std::string document = bookOfMany();
    const auto whole = LedgerSnapshot::decode(document, kNow);
    ASSERT_TRUE(whole);
    for (const bool failing : {false, true}) {
        WithoutOtherReadings text(document, failing);
        const auto read = readInSlices(text, slicing(4, 256, 4096));
        ASSERT_TRUE(read.snapshot.has_value()) << failing;
        EXPECT_EQ(*read.snapshot, whole.value()) << failing;
        // Of the four slices only the first has a working reading, so at least the other three
        // must be read again through it.
        EXPECT_GE(read.readAgain, 3u) << failing;
    }
}

TEST(LedgerSnapshotReader, InSlicesGivesNothingForWhatTheWholeDecodeRefuses) {
    const std::string many = bookOfMany();
    const std::string a = transactionText(101, "first");
    nlohmann::json wrongType = nlohmann::json::parse(a);
    wrongType["type"] = "Income";
    // Damage deep in the list, where a run other than the first reads it.
    std::string badRecord = many;
    // The search begins three quarters into the text, so that the damage lies far from the first
    // slice.
    const auto at = badRecord.find("\"type\":\"income\"", badRecord.size() * 3 / 4);
    ASSERT_NE(at, std::string::npos);
    // The 15 characters are replaced by just as many, so nothing behind them moves. The text stays
    // valid JSON and only the value of one record is wrong.
    badRecord.replace(at, 15, "\"type\":\"Income\"");
    std::string badSyntax = many;
    // The comma goes in right behind a closing brace, which leaves two commas between two records
    // in the second half of the text.
    badSyntax.insert(badSyntax.find(R"(},{"id":")", badSyntax.size() / 2) + 1, ",");

    // The texts cut short end in the middle, before a list's closing bracket, and before the last
    // brace. Each has to be noticed even if the slices had found sound records up to there.
    const std::string documents[] = {
        many.substr(0, many.size() / 2),
        many.substr(0, many.find(R"(],"recurringItems")")),
        many.substr(0, many.size() - 1),
        many + "x",
        badRecord,
        badSyntax,
        R"({"transactions":[)" + a + "," + wrongType.dump() + "]}",
        R"({"transactions":[)" + a + ",]}",
        R"({"transactions":[)" + a + " " + a + "]}",
        R"({"transactions":[)" + a + R"(],"zz":[1,,]})",
        R"({"transactions" [)" + a + "]}",
    };
    for (const auto& document : documents) {
        ASSERT_FALSE(LedgerSnapshot::decode(document, kNow)) << document.substr(0, 80);
        for (const auto& test : kSlicings)
            for (const bool handOver : {false, true}) {
                auto text = SnapshotText::inMemory(document, test.pieceLength);
                // With handing over, the list may already have gone to the callback when the
                // damage is found further on. The reader must still end with nothing, so the list
                // counts only once finish() has succeeded.
                EXPECT_FALSE(readInSlices(*text, test.slicing, handOver).snapshot.has_value())
                    << document.substr(0, 80) << ", " << test.slicing.slices << " slices, " << handOver;
            }
    }
}

}  // namespace
}  // namespace vorstel

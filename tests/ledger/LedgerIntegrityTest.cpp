// The pure rules of the journal hash chain: the canonical bytes, link hashes, in-memory chaining and
// verification, verification of stored links, and the key fingerprint.

#include "kit/DateCoding.h"
#include "ledger/LedgerIntegrity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorstel {
namespace {

using LedgerIntegrity::ChainLink;
using LedgerIntegrity::Problem;

// Gives every byte of the key the same value, so a test can rebuild an equal key from the same
// fill and get a different one from another fill.
LedgerIntegrity::Key integrityKeyOf(std::uint8_t fill) {
    LedgerIntegrity::Key key;
    key.fill(fill);
    return key;
}

// The parse result is dereferenced unchecked, so the text must be a well-formed id. Lower-case
// letters are accepted too: one of the stored-field cases below passes such an id through here.
Uuid id(std::string_view text) { return *Uuid::parse(text); }

// A posting with a chosen id. Canonical bytes contain the posting ids and are ordered by them, so
// tests that spell out or sort the bytes need ids they control.
JournalPosting line(std::string_view postingId, BalanceDirection direction, double amount, std::string account = "1010",
                    std::string name = "Cash & Bank") {
    return JournalPosting(id(postingId), std::move(account), std::move(name), direction, amount, "AUD");
}

// The entry and both postings get random ids, so two calls with the same arguments still give
// different entries with different hashes. The order of the two postings in the canonical bytes
// can also change from run to run, so tests using this must not depend on it.
JournalEntry entryAt(Date date, std::string memo = "Rent", double amount = 12.5) {
    return JournalEntry(
        Uuid::random(), std::nullopt, std::nullopt, date, std::move(memo),
        {JournalPosting(Uuid::random(), "6010", "Rent", BalanceDirection::debit, amount, "AUD"),
         JournalPosting(Uuid::random(), "1010", "Cash & Bank", BalanceDirection::credit, amount, "AUD")},
        std::nullopt, false);
}

// Splits canonical bytes at the record separator 0x1E. The list starts with one empty string, so n
// separators give n + 1 fields and an empty field is kept. Unit separators (0x1F) stay inside a
// posting's field, which is how a whole posting ends up as one element.
std::vector<std::string> fields(const std::string& bytes) {
    std::vector<std::string> out(1);
    for (char c : bytes) {
        if (c == '\x1E') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// The one test with the whole byte form written out. The credit is given first but has the larger
// id, so it must come second in the bytes. Both amounts and the time read 1234: 12.34 is written
// in cents and 1.234 seconds in milliseconds.
TEST(LedgerIntegrityTest, CanonicalBytesOfTheExampleEntryMatchByteForByte) {
    const JournalEntry entry(
        id("11111111-2222-3333-4444-555555555555"), std::nullopt, std::nullopt,
        *parseDatabaseText("1970-01-01 00:00:01.234"), "Rent",
        {line("BBBBBBBB-0000-4000-8000-000000000001", BalanceDirection::credit, 12.34),
         line("AAAAAAAA-0000-4000-8000-000000000002", BalanceDirection::debit, 12.34, "6010", "Rent")},
        std::nullopt, false);
    // The literals are broken up after the separators on purpose. A hex escape takes in every hex
    // digit that follows it, so "\x1F6010" or "\x1Fdebit" in one literal would not mean a
    // separator followed by text; adjacent literals are joined only after their escapes have been
    // read.
    const std::string expected = std::string("11111111-2222-3333-4444-555555555555") + "\x1E" + "-" + "\x1E" + "-" +
                                 "\x1E" + "1234" + "\x1E" + "Rent" + "\x1E" + "-" + "\x1E" + "0" + "\x1E" +
                                 "AAAAAAAA-0000-4000-8000-000000000002\x1F"
                                 "6010\x1FRent\x1F"
                                 "debit\x1F"
                                 "1234" +
                                 "\x1E" +
                                 "BBBBBBBB-0000-4000-8000-000000000001\x1F"
                                 "1010\x1F"
                                 "Cash & Bank\x1F"
                                 "credit\x1F"
                                 "1234";
    EXPECT_EQ(LedgerIntegrity::canonical(entry), expected);
}

// The counterpart of the example entry: the three optional ids are present where that one writes
// "-", and the reversal flag gives "1" where that one gives "0".
TEST(LedgerIntegrityTest, CanonicalBytesWriteLinksReversalFlagAndNoPostingFields) {
    const Uuid tx = Uuid::random();
    const Uuid invoice = Uuid::random();
    const Uuid reversed = Uuid::random();
    const JournalEntry entry(Uuid::random(), tx, invoice, Date::fromUnixSeconds(-1.5), "Undo", {}, reversed, true);
    const auto parts = fields(LedgerIntegrity::canonical(entry));
    ASSERT_EQ(parts.size(), 7u);  // an entry without postings ends after field 7
    EXPECT_EQ(parts[1], tx.text());
    EXPECT_EQ(parts[2], invoice.text());
    // Times before 1970 keep their sign: -1.5 seconds is -1500 milliseconds.
    EXPECT_EQ(parts[3], "-1500");
    EXPECT_EQ(parts[5], reversed.text());
    EXPECT_EQ(parts[6], "1");
}

TEST(LedgerIntegrityTest, MillisecondsRoundHalvesAwayFromZero) {
    struct Case {
        double unixSeconds;
        std::string field;
    };
    // The negative half tells the rounding rules apart: -0.0005 s is -0.5 ms and must become -1,
    // where rounding halves upwards would give 0. A small negative time that rounds to nothing
    // must be written "0" without a minus sign. The last case repeats the half at the size of a
    // present-day timestamp, where a double has far fewer digits left for the fraction.
    const std::vector<Case> cases{
        {0.0005, "1"},
        {0.0004, "0"},
        {-0.0005, "-1"},
        {-0.0004, "0"},
        {1.2345, "1235"},
        {0.0, "0"},
        {1'765'000'000.0015, "1765000000002"},
    };
    for (const auto& c : cases) {
        // Field 3 is the time. The random ids in the entry land in other fields and do not matter
        // here.
        const auto parts = fields(LedgerIntegrity::canonical(entryAt(Date::fromUnixSeconds(c.unixSeconds))));
        EXPECT_EQ(parts[3], c.field) << c.unixSeconds;
    }
}

// With equal ids the sort has nothing to decide by, so the order given to the entry has to
// survive. Otherwise the same entry could produce different bytes, and so a different hash. The
// account names show which posting came first.
TEST(LedgerIntegrityTest, PostingsWithEqualIdsKeepTheirOrder) {
    const auto debit = line("AAAAAAAA-0000-4000-8000-000000000009", BalanceDirection::debit, 1, "6010", "First");
    const auto credit = line("AAAAAAAA-0000-4000-8000-000000000009", BalanceDirection::credit, 1, "1010", "Second");
    const JournalEntry entry(Uuid::random(), std::nullopt, std::nullopt, Date{}, "m", {debit, credit}, std::nullopt,
                             false);
    const auto parts = fields(LedgerIntegrity::canonical(entry));
    // Seven entry fields and one for each of the two postings.
    ASSERT_EQ(parts.size(), 9u);
    EXPECT_NE(parts[7].find("First"), std::string::npos);
    EXPECT_NE(parts[8].find("Second"), std::string::npos);
}

TEST(LedgerIntegrityTest, PostingsAreOrderedAsTheirIdTextSorts) {
    // Digits sort before letters in the text; every position of the id counts, the last one too.
    const std::vector<std::string> ids{"A0000000-0000-4000-8000-000000000000", "90000000-0000-4000-8000-000000000000",
                                       "0A000000-0000-4000-8000-000000000000", "00000000-0000-4000-8000-00000000000B",
                                       "00000000-0000-4000-8000-000000000009", "00000000-F000-4000-8000-000000000000"};
    std::vector<JournalPosting> postings;
    for (const auto& text : ids) postings.push_back(line(text, BalanceDirection::debit, 1));
    const JournalEntry entry(Uuid::random(), std::nullopt, std::nullopt, Date{}, "m", postings, std::nullopt, false);
    const auto parts = fields(LedgerIntegrity::canonical(entry));
    ASSERT_EQ(parts.size(), 7 + ids.size());
    auto sorted = ids;
    // Plain string sorting of the id texts is the yardstick. Here it puts the id ending in 09
    // first, then the one ending in 0B, then 00000000-F000, 0A000000, 90000000 and A0000000.
    std::sort(sorted.begin(), sorted.end());
    // A posting's field begins with its id, whose text is 36 characters long.
    for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(parts[7 + i].substr(0, 36), sorted[i]) << i;
}

// Postings in id order, equal ids in their given order, for a few postings and for many. Each
// posting's account name is its place in the entry, so the order written shows which one came first.
TEST(LedgerIntegrityTest, PostingsOfAnyCountAreInIdOrderWithEqualIdsInTheirOrder) {
    for (const std::size_t count : {1u, 2u, 15u, 16u, 17u, 40u}) {
        std::vector<std::pair<std::string, std::string>> expected;  // (id text, name) in the order written
        std::vector<JournalPosting> postings;
        for (std::size_t i = 0; i < count; ++i) {
            // Ids fall in descending groups of three equal ids, so every posting moves and ties occur.
            char text[48];
            // For 15 postings the last part of the ids runs 5, then 4 three times, 3 three times,
            // 2 three times, 1 three times and 0 twice. For two postings both numbers are 0, so
            // that round is a pure tie.
            std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012zX", (count - i) / 3);
            postings.push_back(line(text, BalanceDirection::debit, 1, "6010", "Posting " + std::to_string(i)));
            expected.emplace_back(text, "Posting " + std::to_string(i));
        }
        // Compares the id texts alone and must be a stable sort, so that equal ids stay in the
        // order they were added. The number is padded to a fixed width, which makes the text sort
        // as the number does.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const JournalEntry entry(Uuid::random(), std::nullopt, std::nullopt, Date{}, "m", postings, std::nullopt,
                                 false);
        const auto parts = fields(LedgerIntegrity::canonical(entry));
        ASSERT_EQ(parts.size(), 7 + count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(parts[7 + i].substr(0, 36), expected[i].first) << count << " postings, place " << i;
            // The name is searched for together with the separators on both sides; otherwise
            // "Posting 1" would also be found inside "Posting 12".
            EXPECT_NE(parts[7 + i].find('\x1F' + expected[i].second + '\x1F'), std::string::npos)
                << count << " postings, place " << i;
        }
    }
}

// The byte form built in pieces from the texts and cents as stored (as the one-pass check of the
// database builds it) is the entry's own canonical bytes, over entries that stretch each field.
TEST(LedgerIntegrityTest, CanonicalBytesBuiltFromStoredFieldsAreTheEntrys) {
    // A posting line as the database holds it: the id as text and the amount as whole cents, where
    // a JournalPosting is made from a Uuid and a double.
    struct StoredLine {
        std::string id;
        std::string account;
        std::string name;
        BalanceDirection direction;
        std::int64_t cents;
    };
    struct Case {
        const char* name;
        std::optional<Uuid> transactionId;
        std::optional<Uuid> invoiceId;
        std::optional<Uuid> reversesEntryId;
        bool isReversal;
        std::string memo;
        Date date;
        std::vector<StoredLine> lines;
    };
    const auto debit = BalanceDirection::debit;
    const auto credit = BalanceDirection::credit;
    std::vector<StoredLine> many;
    for (int i = 40; i > 0; --i) {
        char lineId[40];
        std::snprintf(lineId, sizeof lineId, "%08X-0000-4000-8000-%012d", i % 7, i);
        many.push_back({lineId, std::to_string(1000 + i), "Account " + std::to_string(i), i % 2 ? debit : credit,
                        static_cast<std::int64_t>(i) * 37});
    }
    const std::vector<Case> cases{
        {"two lines, no optional ids",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false,
         "Rent",
         *parseDatabaseText("2026-03-01 09:30:00.250"),
         {{"BBBBBBBB-0000-4000-8000-000000000001", "1010", "Cash & Bank", credit, 1250},
          {"AAAAAAAA-0000-4000-8000-000000000002", "6010", "Rent", debit, 1250}}},
        {"a reversal naming every id",
         Uuid::random(),
         Uuid::random(),
         Uuid::random(),
         true,
         "Reverses: Rent",
         *parseDatabaseText("2026-03-02 00:00:00.000"),
         {{"aaaaaaaa-0000-4000-8000-000000000002", "6010", "Rent", credit, 1}}},
        {"reversal flag alone, before 1970",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         true,
         "",
         Date::fromUnixSeconds(-86'400.0005),
         {}},
        {"a long memo in several scripts",
         std::nullopt,
         Uuid::random(),
         std::nullopt,
         false,
         std::string(20'000, 'x') + " Grüße 日本 🙂",
         *parseDatabaseText("2026-03-01 09:30:00.999"),
         {{"CCCCCCCC-0000-4000-8000-000000000003", "1010", std::string(300, 'n'), debit, 123'456'789'012'345}}},
        {"separator characters in memo and names",
         Uuid::random(),
         std::nullopt,
         std::nullopt,
         false,
         "a\x1E"
         "b\x1F"
         "c\x1E",
         *parseDatabaseText("2026-03-01 09:30:00.000"),
         {{"DDDDDDDD-0000-4000-8000-000000000004", "1010",
           "\x1F"
           "Cash\x1E",
           debit, 500},
          {"DDDDDDDD-0000-4000-8000-000000000004", "6010", "Rent\x1E\x1F", credit, 500}}},
        {"many lines in no id order, some ids shared", std::nullopt, std::nullopt, std::nullopt, false, "Payroll",
         *parseDatabaseText("2026-06-30 23:59:59.000"), many},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Uuid entryId = Uuid::random();
        std::vector<JournalPosting> postings;
        // The entry takes its amount as a double while the pieces below take the cents directly,
        // so the division must lead back to the same whole number. The largest case,
        // 123456789012345 cents, becomes 1234567890123.45, where neighbouring doubles are still
        // much closer together than one cent.
        for (const auto& l : c.lines)
            postings.emplace_back(id(l.id), l.account, l.name, l.direction, static_cast<double>(l.cents) / 100.0,
                                  "AUD");
        const JournalEntry entry(entryId, c.transactionId, c.invoiceId, c.date, c.memo, postings, c.reversesEntryId,
                                 c.isReversal);

        // The seven entry fields go into the string first and the postings are added behind them;
        // the result must equal canonical() byte for byte, or a check working from stored fields
        // would compute other hashes than the chain was made with.
        std::string pieces;
        LedgerIntegrity::appendEntryFields(pieces, entryId, c.transactionId, c.invoiceId, c.date, c.memo,
                                           c.reversesEntryId, c.isReversal);
        // canonical() writes postings in id order whatever order the entry holds them in, so the
        // lines are put in that order before they are appended. The ids are compared as parsed
        // Uuids, not as text, so a stored id in lower case takes its proper place, and the sort is
        // stable to match the rule for equal ids.
        std::vector<StoredLine> sorted = c.lines;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const StoredLine& a, const StoredLine& b) { return id(a.id) < id(b.id); });
        for (const auto& l : sorted)
            LedgerIntegrity::appendStoredPosting(pieces, id(l.id), l.account, l.name, l.direction, l.cents);
        EXPECT_EQ(pieces, LedgerIntegrity::canonical(entry));
        // Equality alone would also hold if both sides let a separator through, so the fields are
        // counted as well. In the separator case the memo and the two names carry four record
        // separators between them; written as they are, they would make 13 fields instead of 9.
        EXPECT_EQ(fields(pieces).size(), 7 + c.lines.size()) << "no separator comes through from a text";
    }
}

TEST(LedgerIntegrityTest, CraftedSeparatorsCannotShiftTextBetweenFields) {
    // Without the constructors' clean-up these two entries would have the same bytes: the first
    // memo carries a record separator followed by what looks like field 6 and 7.
    const Uuid entryId = Uuid::random();
    const Date date = Date::fromUnixSeconds(10);
    const JournalEntry crafted(entryId, std::nullopt, std::nullopt, date, std::string("Rent\x1E-\x1E") + "0", {},
                               std::nullopt, false);
    const JournalEntry plain(entryId, std::nullopt, std::nullopt, date, "Rent", {}, std::nullopt, false);
    // Seven is the count for an entry without postings. The memo's two record separators, if
    // written raw, would make it nine.
    EXPECT_EQ(fields(LedgerIntegrity::canonical(crafted)).size(), 7u);
    EXPECT_NE(LedgerIntegrity::canonical(crafted), LedgerIntegrity::canonical(plain));

    // The same inside a posting: a unit separator in the account name cannot move text into the
    // direction or amount part.
    const Uuid postingId = Uuid::random();
    const JournalPosting shifted(postingId, "1010", std::string("Cash\x1F") + "debit", BalanceDirection::credit, 5,
                                 "AUD");
    const auto parts = fields(LedgerIntegrity::canonical(
        JournalEntry(entryId, std::nullopt, std::nullopt, date, "m", {shifted}, std::nullopt, false)));
    ASSERT_EQ(parts.size(), 8u);
    // The unit separator inside the name comes out as a space, so the posting still has its five
    // parts and "debit" stays in the name while the direction remains "credit".
    EXPECT_EQ(parts[7], postingId.text() + "\x1F" + "1010\x1F" + "Cash debit\x1F" + "credit\x1F" + "500");
}

// Rebuilds the link hash from its parts with the plain HMAC function, which pins down both the
// order of the message and the use of the key.
TEST(LedgerIntegrityTest, LinkHashIsTheHmacOfPreviousAndCanonicalBytes) {
    const auto key = integrityKeyOf(7);
    const auto entry = entryAt(Date::fromUnixSeconds(100));
    const auto& previous = LedgerIntegrity::genesis();
    ASSERT_EQ(previous.size(), 32u);
    // The previous hash goes in front as raw bytes with nothing between it and the canonical
    // bytes. Its fixed length of 32 bytes marks where the entry begins.
    std::string message(previous.begin(), previous.end());
    message += LedgerIntegrity::canonical(entry);
    const auto expected = crypto::hmacSha256(key, crypto::bytesOf(message));
    EXPECT_EQ(LedgerIntegrity::hash(previous, entry, key), LedgerIntegrity::Hash(expected.begin(), expected.end()));
    EXPECT_NE(LedgerIntegrity::hash(previous, entry, integrityKeyOf(8)), LedgerIntegrity::hash(previous, entry, key));
}

TEST(LedgerIntegrityTest, ChainLinksInOrderAndKeepsEntriesThatAlreadyHaveAHash) {
    const auto key = integrityKeyOf(1);
    // The three entries share date, memo and amounts and differ by their random ids, which is
    // enough to give them different bytes.
    auto chained = LedgerIntegrity::chain({entryAt(Date{}), entryAt(Date{}), entryAt(Date{})}, key);
    ASSERT_EQ(chained.size(), 3u);
    EXPECT_EQ(*chained[0].prevHash, LedgerIntegrity::genesis());
    EXPECT_EQ(*chained[1].prevHash, *chained[0].hash);
    EXPECT_EQ(*chained[2].prevHash, *chained[1].hash);
    EXPECT_TRUE(LedgerIntegrity::verify(chained, key).empty());

    // Adding one more to an already chained list only links the new one, from the last hash.
    auto extended = chained;
    extended.push_back(entryAt(Date{}));
    extended = LedgerIntegrity::chain(extended, key);
    // Linking again must leave entries that already have a hash as they were; if they were linked
    // anew from changed content, an edit would be covered up by the next call.
    EXPECT_EQ(extended[0], chained[0]);
    EXPECT_EQ(extended[2], chained[2]);
    EXPECT_EQ(*extended[3].prevHash, *chained[2].hash);
}

TEST(LedgerIntegrityTest, VerifyFindsEditsReorderingAndAnotherKey) {
    const auto key = integrityKeyOf(1);
    const auto chained = LedgerIntegrity::chain({entryAt(Date{}), entryAt(Date{}), entryAt(Date{})}, key);

    auto edited = chained;
    // The stored hashes are left alone, so the next entry's previous hash still matches this
    // entry's stored hash. That is why one edit gives one problem and does not spread down the
    // chain.
    edited[1].memo = "Rent (edited)";
    EXPECT_EQ(LedgerIntegrity::verify(edited, key), std::vector<Problem>{Problem::modified(chained[1].id)});

    auto swapped = chained;
    // The order is now 0, 2, 1. Entry 2 expects the hash of entry 1 but follows entry 0, and entry
    // 1 expects the hash of entry 0 but follows entry 2, so both links are broken. Neither counts
    // as modified, because each hash still fits its own content and its own previous hash.
    std::swap(swapped[1], swapped[2]);
    EXPECT_EQ(LedgerIntegrity::verify(swapped, key),
              (std::vector<Problem>{Problem::brokenLink(chained[2].id), Problem::brokenLink(chained[1].id)}));

    // Comparing a previous hash with the hash before it needs no key, so no link is reported as
    // broken under another key; it is the recomputed hashes that all differ.
    EXPECT_EQ(LedgerIntegrity::verify(chained, integrityKeyOf(2)),
              (std::vector<Problem>{Problem::modified(chained[0].id), Problem::modified(chained[1].id),
                                    Problem::modified(chained[2].id)}));

    // Entries without both hashes are skipped and never reported.
    auto unlinked = chained;
    // The unlinked entry stands between entries 0 and 1. Skipping it must also leave the running
    // hash untouched, or entry 1 would be reported as a broken link.
    unlinked.insert(unlinked.begin() + 1, entryAt(Date{}));
    EXPECT_TRUE(LedgerIntegrity::verify(unlinked, key).empty());
}

// A chain of three entries split up the way the database keeps it: links with the hashes on one
// side, entries without them on the other. Tests damage copies of one side and check against the
// other, and take the expected ids from the entries as chained.
class StoredLinks : public ::testing::Test {
protected:
    void SetUp() override {
        entries = LedgerIntegrity::chain({entryAt(Date{}), entryAt(Date{}), entryAt(Date{})}, key);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Links are numbered from 1 while the entries are indexed from 0.
            links.push_back(ChainLink{entries[i].id.text(), static_cast<std::int64_t>(i + 1), *entries[i].prevHash,
                                      *entries[i].hash});
            // Entries come back from the database without their hashes.
            JournalEntry stored = entries[i];
            stored.prevHash.reset();
            stored.hash.reset();
            byId.emplace(stored.id.text(), stored);
        }
    }
    LedgerIntegrity::Key key = integrityKeyOf(3);
    // As chained, hashes included; the tests use it for the expected ids.
    std::vector<JournalEntry> entries;
    std::vector<ChainLink> links;
    // Keyed by the id's exact text, the same text the links carry.
    std::unordered_map<std::string, JournalEntry> byId;
};

TEST_F(StoredLinks, CleanChainHasNoProblems) {
    EXPECT_TRUE(LedgerIntegrity::verifyLinks(links, byId, key).empty());
    // The walk follows the links, so with no links there is nothing to report, even though the map
    // still holds three entries.
    EXPECT_TRUE(LedgerIntegrity::verifyLinks({}, byId, key).empty());
}

TEST_F(StoredLinks, EachKindOfDamageIsReportedForItsEntry) {
    auto edited = byId;
    auto& renamed = edited.at(links[1].entryId).postings[0];
    // All three texts are set together, so the account id and currency are passed back unchanged
    // and the name alone differs.
    renamed.setTexts(renamed.accountId(), "Other", renamed.currencyCode());
    EXPECT_EQ(LedgerIntegrity::verifyLinks(links, edited, key), std::vector<Problem>{Problem::modified(entries[1].id)});

    auto removed = byId;
    // With the entry gone there is no content to hash, so the link is reported as missing and not
    // as modified too.
    removed.erase(links[2].entryId);
    EXPECT_EQ(LedgerIntegrity::verifyLinks(links, removed, key), std::vector<Problem>{Problem::missing(entries[2].id)});

    // A forged previous hash: the link before it no longer leads here, and the hash no longer
    // matches its own previous hash either.
    auto forged = links;
    // When one link has both problems, the broken link is listed before the modification. Link 2
    // is not affected, because the stored hash of link 1 was not touched.
    forged[1].prevHash[0] ^= 1;
    EXPECT_EQ(LedgerIntegrity::verifyLinks(forged, byId, key),
              (std::vector<Problem>{Problem::brokenLink(entries[1].id), Problem::modified(entries[1].id)}));

    // A link row dropped from the middle breaks the link after it only.
    auto dropped = links;
    // Link 2 still names the hash of entry 1 but now follows link 0. Entry 1 itself, which is
    // still in the map without a link, is not reported.
    dropped.erase(dropped.begin() + 1);
    EXPECT_EQ(LedgerIntegrity::verifyLinks(dropped, byId, key),
              std::vector<Problem>{Problem::brokenLink(entries[2].id)});
}

TEST_F(StoredLinks, ALinkWhoseIdIsNotAUuidIsReportedTheSameWayEachTime) {
    auto damaged = links;
    damaged[0].entryId = "not an id";
    const auto first = LedgerIntegrity::verifyLinks(damaged, byId, key);
    // Text that is no id cannot be named in a problem, so the default Uuid stands in for it. It
    // must be a fixed value: with a random one the second call below would give a different
    // result. The links after it raise nothing, since the damaged link's stored hash is still in
    // place.
    EXPECT_EQ(first, std::vector<Problem>{Problem::missing(Uuid())});
    EXPECT_EQ(LedgerIntegrity::verifyLinks(damaged, byId, key), first);
}

// verifyLinks also takes the journal as a vector. These checks hold that form to the same answers
// as the map keyed by id text, including for ids in another case and for repeated ids.
TEST_F(StoredLinks, TheJournalAsAListIsLookedUpByExactIdText) {
    std::vector<JournalEntry> journal;
    for (const auto& link : links) journal.push_back(byId.at(link.entryId));
    EXPECT_TRUE(LedgerIntegrity::verifyLinks(links, journal, key).empty());

    // A link naming its entry in lower-case letters names no entry, as a lookup by text finds.
    auto lowered = links;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(lowered[1].entryId.begin(), lowered[1].entryId.end(), lowered[1].entryId.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    // The ids are random, so one made of digits alone is possible in principle; lowering would
    // then change nothing and the checks below would test the wrong thing.
    ASSERT_NE(lowered[1].entryId, links[1].entryId) << "the id has letters to lower";
    EXPECT_EQ(LedgerIntegrity::verifyLinks(lowered, journal, key), LedgerIntegrity::verifyLinks(lowered, byId, key));
    EXPECT_EQ(LedgerIntegrity::verifyLinks(lowered, journal, key),
              std::vector<Problem>{Problem::missing(entries[1].id)});

    // When an id repeats, the first entry holding it is the one checked.
    auto repeated = journal;
    // The list is now entry 2 (about to be edited), 0, 1, 2. The edited copy comes first and is
    // the one compared with the link.
    repeated.insert(repeated.begin(), journal[2]);
    repeated.front().memo = "Edited";
    EXPECT_EQ(LedgerIntegrity::verifyLinks(links, repeated, key),
              std::vector<Problem>{Problem::modified(entries[2].id)});
    // Now the unchanged copy is first and the edited one last, and nothing is reported. Together
    // the two checks rule out a lookup in which the last copy wins.
    std::swap(repeated.front(), repeated.back());
    EXPECT_TRUE(LedgerIntegrity::verifyLinks(links, repeated, key).empty());
}

// A long journal as a list whose ids differ only in their last bytes: each link still finds the
// entry holding its id (the first of them when an id repeats), exactly as the lookup by text does,
// and links naming no entry are missing.
TEST(LedgerIntegrityTest, ALongJournalAsAListIsLookedUpAsByIdText) {
    const auto key = integrityKeyOf(6);
    std::vector<JournalEntry> chained;
    for (std::uint32_t i = 0; i < 3000; ++i) {
        Uuid::Bytes bytes{};
        // The counter is written into the last three bytes, highest first: entry 2500 is 0x09C4,
        // so byte 14 is 09 and byte 15 is C4. The other thirteen bytes are zero, so a lookup that
        // relied on the front of the id would see 3000 equal ids.
        bytes[13] = static_cast<std::uint8_t>(i >> 16);
        bytes[14] = static_cast<std::uint8_t>(i >> 8);
        bytes[15] = static_cast<std::uint8_t>(i);
        JournalEntry entry = entryAt(Date::fromUnixSeconds(i * 60.0), "Entry " + std::to_string(i));
        // The id is part of the canonical bytes, so it has to be replaced before the chain is
        // made; changing it afterwards would make every entry count as modified.
        entry.id = Uuid(bytes);
        chained.push_back(std::move(entry));
    }
    chained = LedgerIntegrity::chain(chained, key);
    std::vector<ChainLink> links;
    std::vector<JournalEntry> journal;
    for (std::size_t i = 0; i < chained.size(); ++i) {
        links.push_back(
            {chained[i].id.text(), static_cast<std::int64_t>(i + 1), *chained[i].prevHash, *chained[i].hash});
        JournalEntry stored = chained[i];
        stored.prevHash.reset();
        stored.hash.reset();
        journal.push_back(std::move(stored));
    }
    // One thread, so the tests here are about finding entries and not about splitting the work.
    const LedgerIntegrity::LinkCheckSharing oneRun{.threads = 1};
    EXPECT_TRUE(LedgerIntegrity::verifyLinks(links, journal, key, oneRun).empty());

    // Entry 7 is gone, entry 2000 is held twice (an edited copy after the sound one), entry 2500
    // twice the other way round, and entry 100 edited.
    std::vector<JournalEntry> damaged;
    for (std::size_t i = 0; i < journal.size(); ++i) {
        if (i == 7) continue;
        // The edited copy goes in ahead of the unchanged one, so it is the copy that will be
        // checked. For entry 2000 below, the copy is added afterwards and is passed over.
        if (i == 2500) {
            damaged.push_back(journal[i]);
            damaged.back().memo = "Edited first";
        }
        damaged.push_back(journal[i]);
        if (i == 100) damaged.back().memo = "Edited";
        if (i == 2000) {
            damaged.push_back(journal[i]);
            damaged.back().memo = "Edited later";
        }
    }
    std::unordered_map<std::string, JournalEntry> byText;
    // emplace leaves an existing key alone, so the map also keeps the first entry for a repeated
    // id and can serve as the yardstick for the list.
    for (const auto& entry : damaged) byText.emplace(entry.id.text(), entry);
    // Problems come in link order. Entry 2000 is absent because its first copy is unchanged.
    const std::vector<Problem> expected{Problem::missing(chained[7].id), Problem::modified(chained[100].id),
                                        Problem::modified(chained[2500].id)};
    EXPECT_EQ(LedgerIntegrity::verifyLinks(links, damaged, key, oneRun), expected);
    EXPECT_EQ(LedgerIntegrity::verifyLinks(links, byText, key, oneRun), expected);

    // Few links against the long journal (as after a verified checkpoint): the journal is walked
    // for the links' ids instead of indexed whole, and finds the same entries. Entry 50 is held
    // twice (an edited copy first), entry 60 twice (an edited copy after the sound one), entry 171
    // (its id ends in AB) is named in lower-case letters.
    std::vector<ChainLink> few(links.begin(), links.begin() + 200);
    std::transform(few[171].entryId.begin(), few[171].entryId.end(), few[171].entryId.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    ASSERT_NE(few[171].entryId, links[171].entryId) << "the id has letters to lower";
    std::vector<JournalEntry> held = damaged;
    // Position 10 lies well before entry 50's own place, so the edited copy is met first. The copy
    // of entry 60 goes to the very end for the opposite effect.
    held.insert(held.begin() + 10, journal[50]);
    held[10].memo = "Edited first";
    held.push_back(journal[60]);
    held.back().memo = "Edited later";
    std::unordered_map<std::string, JournalEntry> heldByText;
    for (const auto& entry : held) heldByText.emplace(entry.id.text(), entry);
    // Entry 171 is present and unchanged, yet missing: the lower-case text in its link does not
    // equal the text of the entry's id.
    const std::vector<Problem> fewExpected{Problem::missing(chained[7].id), Problem::modified(chained[50].id),
                                           Problem::modified(chained[100].id), Problem::missing(chained[171].id)};
    EXPECT_EQ(LedgerIntegrity::verifyLinks(few, held, key, oneRun), fewExpected);
    EXPECT_EQ(LedgerIntegrity::verifyLinks(few, heldByText, key, oneRun), fewExpected);
}

// Links checked in runs on several threads: ten links in runs of four, four and two. Every kind of
// damage, at the edges of the runs and inside them, is reported exactly as one thread reports it.
TEST(LedgerIntegrityTest, LinksCheckedInRunsReportWhatOneRunReports) {
    const auto key = integrityKeyOf(4);
    std::vector<JournalEntry> chained;
    for (int i = 0; i < 10; ++i)
        chained.push_back(entryAt(Date::fromUnixSeconds(i * 60.0), "Entry " + std::to_string(i)));
    chained = LedgerIntegrity::chain(chained, key);
    std::vector<ChainLink> links;
    std::unordered_map<std::string, JournalEntry> byId;
    for (std::size_t i = 0; i < chained.size(); ++i) {
        links.push_back(
            {chained[i].id.text(), static_cast<std::int64_t>(i + 1), *chained[i].prevHash, *chained[i].hash});
        // These entries keep their own hashes, unlike those in the fixture above. The cases damage
        // the hashes in the links and still expect problems, so the check must go by the links and
        // not by what an entry says of itself.
        byId.emplace(chained[i].id.text(), chained[i]);
    }
    // Three threads for ten links gives links 0 to 3, 4 to 7, and 8 and 9. The cases below are
    // placed by these bounds and need new positions if the counts change.
    const LedgerIntegrity::LinkCheckSharing runsOfFour{.threads = 3, .minimumLinksPerRun = 2};
    const LedgerIntegrity::LinkCheckSharing oneRun{.threads = 1, .minimumLinksPerRun = 2};
    const auto idOf = [&](std::size_t i) { return chained[i].id; };

    struct Case {
        std::string name;
        // Changes its own copy of the links, the entries or both; the positions it uses are those
        // of the undamaged chain.
        std::function<void(std::vector<ChainLink>&, std::unordered_map<std::string, JournalEntry>&)> damage;
        std::vector<Problem> expected;
    };
    // The boundary cases need a run to compare its first link with the last hash of the run
    // before. With the hash of link 3 changed, link 3 no longer fits its content and link 4 no
    // longer follows from it, so a run starting at 4 that looked at its own links alone would miss
    // the second problem.
    const std::vector<Case> cases{
        {"clean", [](auto&, auto&) {}, {}},
        {"first link of the middle run forged",
         [](auto& l, auto&) { l[4].prevHash[0] ^= 1; },
         {Problem::brokenLink(idOf(4)), Problem::modified(idOf(4))}},
        {"last link of the first run rehashed: the next run sees the break",
         [](auto& l, auto&) { l[3].hash[5] ^= 1; },
         {Problem::modified(idOf(3)), Problem::brokenLink(idOf(4))}},
        {"entry inside the middle run edited",
         [&](auto&, auto& m) { m.at(chained[6].id.text()).memo = "Edited"; },
         {Problem::modified(idOf(6))}},
        {"last link of the chain edited",
         [&](auto&, auto& m) {
             auto& renamed = m.at(chained[9].id.text()).postings[0];
             renamed.setTexts(renamed.accountId(), "Other", renamed.currencyCode());
         },
         {Problem::modified(idOf(9))}},
        {"entry of the last run removed",
         [&](auto&, auto& m) { m.erase(chained[8].id.text()); },
         {Problem::missing(idOf(8))}},
        {"link row dropped at a run boundary",
         [](auto& l, auto&) { l.erase(l.begin() + 4); },
         {Problem::brokenLink(idOf(5))}},
        {"damage in every run",
         [&](auto& l, auto& m) {
             // The first link has no predecessor and is held against the genesis hash instead, so
             // a change here counts as a broken link as well.
             l[0].prevHash[0] ^= 1;
             m.at(chained[5].id.text()).memo = "Edited";
             l[9].prevHash[1] ^= 1;
         },
         {Problem::brokenLink(idOf(0)), Problem::modified(idOf(0)), Problem::modified(idOf(5)),
          Problem::brokenLink(idOf(9)), Problem::modified(idOf(9))}},
    };
    for (const auto& c : cases) {
        // Fresh copies, so the damage of one case does not carry over into the next.
        auto damagedLinks = links;
        auto damagedEntries = byId;
        c.damage(damagedLinks, damagedEntries);
        // Both ways of running are held to the written-out list, order included, and not merely to
        // each other; the runs' findings therefore have to be joined in link order, whichever
        // thread ends first.
        EXPECT_EQ(LedgerIntegrity::verifyLinks(damagedLinks, damagedEntries, key, runsOfFour), c.expected) << c.name;
        EXPECT_EQ(LedgerIntegrity::verifyLinks(damagedLinks, damagedEntries, key, oneRun), c.expected) << c.name;
    }

    // More threads than links: one link per run still finds the break at each boundary.
    auto forged = links;
    forged[7].prevHash[0] ^= 1;
    // With a minimum of one link per run, every link after the first has its predecessor in
    // another run, so each comparison crosses a boundary.
    EXPECT_EQ(LedgerIntegrity::verifyLinks(forged, byId, key, {.threads = 64, .minimumLinksPerRun = 1}),
              (std::vector<Problem>{Problem::brokenLink(idOf(7)), Problem::modified(idOf(7))}));
}

// The fingerprint must be repeatable for one key and differ between keys, since it is what a
// changed key is recognised by.
TEST(LedgerIntegrityTest, KeyFingerprintTellsKeysApartWithoutRevealingThem) {
    const auto a = LedgerIntegrity::keyFingerprint(integrityKeyOf(1));
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a, LedgerIntegrity::keyFingerprint(integrityKeyOf(1)));
    EXPECT_NE(a, LedgerIntegrity::keyFingerprint(integrityKeyOf(2)));
    const auto key = integrityKeyOf(1);
    // Rules out a fingerprint that simply hands back the bytes of the key.
    EXPECT_NE(a, LedgerIntegrity::Hash(key.begin(), key.end()));
}

// An empty list of problems means two different things, depending on whether the check ran. The
// outcome keeps them apart: found() gives clean or problems by whether its list is empty, while
// notChecked() has an outcome of its own with a reason.
TEST(LedgerIntegrityTest, ACheckThatDidNotRunIsNeverClean) {
    EXPECT_EQ(LedgerIntegrity::Check::found({}).outcome, LedgerIntegrity::Check::Outcome::clean);
    EXPECT_EQ(LedgerIntegrity::Check::found({Problem::missing(Uuid())}).outcome,
              LedgerIntegrity::Check::Outcome::problems);
    const auto changed = LedgerIntegrity::Check::notChecked(LedgerIntegrity::Check::Reason::keyChanged);
    EXPECT_EQ(changed.outcome, LedgerIntegrity::Check::Outcome::notChecked);
    EXPECT_NE(LedgerIntegrity::description(changed).find("key has changed"), std::string::npos);
    // For a database error the detail text passed in is put at the end of the message, so the
    // reader sees what stopped the check.
    EXPECT_EQ(LedgerIntegrity::description(
                  LedgerIntegrity::Check::notChecked(LedgerIntegrity::Check::Reason::databaseError, "disk I/O error")),
              "The journal's integrity could not be checked: disk I/O error");
}

}  // namespace
}  // namespace vorstel

// Fuzz target for the check of the journal's hash chain as a books file stores it: the links, the
// head and its authentication, the key fingerprint, the storing order and the entries themselves
// are all bytes from a file that someone else may have edited.
//
// The input describes a small journal (a few entries made from its bytes), which is chained with a
// fixed key into the rows the database would store, and then a list of edits to those rows. After
// the edits:
// - the check never crashes, whatever the ids, blob lengths, sequence numbers or head counts;
// - the report is the same whether the links are checked in one run or in runs of one link on
//   several threads (the path large journals take);
// - with no edits (or edits that undo each other) the chain is clean;
// - an edit the chain exists to catch (a byte of a link's hash or previous hash, an entry's memo or
//   amount, a link removed, the head's authentication) is reported as problems, never as clean,
//   unless a free-form edit (any text as an id, any length, any count) came with it.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "ledger/LedgerIntegrity.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace chain = vorstel::LedgerIntegrity;
using vorstel::JournalEntry;
using vorstel::JournalPosting;

using vorstel::fuzzing::ByteSource;

chain::Key keyOf(std::uint8_t fill) {
    chain::Key key;
    key.fill(fill);
    return key;
}

vorstel::Uuid idFrom(ByteSource& in, std::uint8_t index, std::uint8_t kind) {
    vorstel::Uuid::Bytes bytes{};
    for (auto& b : bytes) b = in.byte();
    bytes[0] = index;  // ids of one journal never repeat
    bytes[1] = kind;
    return vorstel::Uuid(bytes);
}

std::vector<JournalEntry> journalFrom(ByteSource& in) {
    std::vector<JournalEntry> entries;
    const std::size_t count = in.below(7);
    for (std::size_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        const double amount = 0.01 * (1 + in.byte() + 256 * in.byte());
        const vorstel::Date date = vorstel::Date::fromUnixSeconds(86400.0 * (in.byte() - 128) * 50);
        const vorstel::Uuid id = idFrom(in, index, 0);
        std::string memo = in.text(24);
        const bool reversal = (in.byte() & 1) != 0;
        entries.emplace_back(
            id, std::nullopt, std::nullopt, date, std::move(memo),
            std::vector<JournalPosting>{
                JournalPosting(idFrom(in, index, 1), "6010", "Rent", vorstel::BalanceDirection::debit, amount, "AUD"),
                JournalPosting(idFrom(in, index, 2), "1010", "Cash & Bank", vorstel::BalanceDirection::credit, amount,
                               "AUD")},
            std::nullopt, reversal);
    }
    return entries;
}

// The rows the database stores for a journal it linked: one link per entry (seq from 1), the key's
// fingerprint and an authenticated head.
chain::StoredChain storedRows(const std::vector<JournalEntry>& linked, const chain::Key& key) {
    chain::StoredChain rows;
    for (std::size_t i = 0; i < linked.size(); ++i) {
        rows.links.push_back(
            {linked[i].id.text(), static_cast<std::int64_t>(i + 1), *linked[i].prevHash, *linked[i].hash});
        rows.entryIds.push_back(linked[i].id.text());
    }
    rows.fingerprint = chain::keyFingerprint(key);
    rows.head = chain::ChainHead{static_cast<std::int64_t>(linked.size()),
                                 linked.empty() ? chain::Hash{} : *linked.back().hash};
    rows.headMac = chain::headMac(*rows.head, key);
    return rows;
}

std::vector<std::string> canonicalEntries(const std::vector<JournalEntry>& journal) {
    std::vector<std::string> out;
    for (const auto& entry : journal) out.push_back(chain::canonical(entry));
    return out;
}

void flipByte(chain::Hash& blob, ByteSource& in) {
    if (blob.empty()) return;
    blob[in.below(blob.size())] ^= static_cast<std::uint8_t>(in.byte() | 1);
}

}  // namespace

VORSTEL_FUZZ_TARGET(ChainVerifierFuzz) {
    vorstel::fuzzing::silenceLog();
    ByteSource in(vorstel::fuzzing::inputText(data, size));
    const chain::Key key = keyOf(7);

    std::vector<JournalEntry> journal = chain::chain(journalFrom(in), key);
    chain::StoredChain rows = storedRows(journal, key);
    std::optional<chain::ChainHead> deviceCopy = rows.head;
    chain::Key checkKey = key;

    const chain::StoredChain untouchedRows = rows;
    const std::vector<std::string> untouchedEntries = canonicalEntries(journal);
    bool freeForm = false;  // an edit after which nothing is promised but agreement and no crash
    for (int edits = 0; edits < 16 && !in.empty(); ++edits) {
        const std::size_t op = in.below(14);
        const std::size_t at = in.below(std::max<std::size_t>(rows.links.size(), 1));
        const bool hasLink = at < rows.links.size();
        switch (op) {
            case 0:
                if (hasLink) flipByte(rows.links[at].hash, in);
                break;
            case 1:
                if (hasLink) flipByte(rows.links[at].prevHash, in);
                break;
            case 2:
                if (at < journal.size()) journal[at].memo = journal[at].memo.str() + in.text(4) + "!";
                break;
            case 3:
                if (at < journal.size() && !journal[at].postings.empty()) journal[at].postings.front().amount += 1.0;
                break;
            case 4:
                if (hasLink) rows.links.erase(rows.links.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 5:
                if (rows.headMac) flipByte(*rows.headMac, in);
                break;
            case 6:
                if (hasLink) rows.links[at].entryId = in.text(40), freeForm = true;
                break;
            case 7:
                if (hasLink) rows.links[at].seq = static_cast<std::int8_t>(in.byte()), freeForm = true;
                break;
            case 8:
                if (hasLink) rows.links[at].hash.resize(in.below(40)), freeForm = true;
                break;
            case 9:
                rows.head->count = static_cast<std::int8_t>(in.byte());
                freeForm = true;
                break;
            case 10:
                if (in.byte() & 1) rows.fingerprint.reset();
                else rows.fingerprint = chain::Hash(in.below(40), in.byte());
                freeForm = true;
                break;
            case 11:
                rows.entryIds.insert(
                    rows.entryIds.begin() + static_cast<std::ptrdiff_t>(in.below(rows.entryIds.size() + 1)),
                    in.text(40));
                if (in.byte() & 1) rows.keylessIds.push_back(rows.entryIds.back());
                freeForm = true;
                break;
            case 12:
                deviceCopy =
                    chain::ChainHead{static_cast<std::int8_t>(in.byte()), chain::Hash(in.below(40), in.byte())};
                freeForm = true;
                break;
            default:
                checkKey = keyOf(in.byte());
                freeForm = true;
                break;
        }
    }

    const vorstel::NewestFirst<vorstel::JournalEntry> held(journal);
    const chain::Check oneRun = chain::verifyStoredChain(rows, held, checkKey, deviceCopy, {1, SIZE_MAX});
    const chain::Check shared = chain::verifyStoredChain(rows, held, checkKey, deviceCopy, {3, 1});
    VORSTEL_FUZZ_CHECK(oneRun == shared);
    // Edits can undo each other (a byte flipped twice), so what counts is whether the rows differ.
    const bool changed = rows.links != untouchedRows.links || rows.headMac != untouchedRows.headMac ||
                         canonicalEntries(journal) != untouchedEntries;
    if (!freeForm)
        VORSTEL_FUZZ_CHECK(oneRun.outcome ==
                           (changed ? chain::Check::Outcome::problems : chain::Check::Outcome::clean));
    // Whatever the outcome, it has a sentence for the person.
    VORSTEL_FUZZ_CHECK(!chain::description(oneRun).empty());
    return 0;
}

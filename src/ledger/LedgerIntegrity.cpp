#include "ledger/LedgerIntegrity.h"

#include "kit/EnumRaw.h"
#include "kit/Money.h"
#include "kit/Processors.h"
#include "kit/StableSortFew.h"
#include "kit/WorkerPool.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_set>

namespace vorstel::LedgerIntegrity {

namespace {

void appendOptionalId(std::string& out, const std::optional<Uuid>& id) {
    if (id) id->appendText(out);
    else out += '-';
}

// Where each key first occurs in a list of n items, in one flat open-addressed table: no allocation
// per key, and a lookup compares the stored hashes before it touches an item. The list itself
// holds the keys; `sameAt(i, j)` says whether items i and j hold the same key.
class FirstOccurrence {
public:
    static constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

    template <class HashAt, class SameAt>
    FirstOccurrence(std::size_t count, const HashAt& hashAt, const SameAt& sameAt) {
        if (count >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many keys to index");
        slots_.resize(std::bit_ceil(std::max<std::size_t>(16, 2 * count)));
        mask_ = slots_.size() - 1;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t hash = hashAt(i);
            Slot* slot = &slots_[hash & mask_];
            for (std::size_t at = hash & mask_; slot->item != 0; slot = &slots_[at = (at + 1) & mask_])
                if (slot->hash == static_cast<std::uint32_t>(hash >> 32) && sameAt(slot->item - 1, i)) break;
            if (slot->item != 0) continue;  // a repeat: the first stays
            slot->hash = static_cast<std::uint32_t>(hash >> 32);
            slot->item = static_cast<std::uint32_t>(i + 1);
        }
    }

    // The first item whose key has this hash and for which `matches(i)` holds, or npos.
    template <class Matches>
    std::size_t find(std::uint64_t hash, const Matches& matches) const {
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.item == 0) return npos;
            if (slot.hash == static_cast<std::uint32_t>(hash >> 32) && matches(slot.item - 1)) return slot.item - 1;
        }
    }

private:
    struct Slot {
        std::uint32_t hash = 0;  // the key hash's upper half
        std::uint32_t item = 0;  // the item's position + 1; 0 for an empty slot
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

std::uint64_t hashOf(const Uuid& id) {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::memcpy(&low, id.bytes().data(), sizeof low);
    std::memcpy(&high, id.bytes().data() + sizeof low, sizeof high);
    std::uint64_t h = low ^ (high * 0x9E3779B97F4A7C15ULL);
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ULL;
    return h ^ (h >> 32);
}

std::uint64_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

// Halves away from zero, in whole numbers: q = n / d rounded.
std::int64_t divideRounded(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    std::int64_t r = n % d;
    if (2 * (r < 0 ? -r : r) >= d) q += n < 0 ? -1 : 1;
    return q;
}

}  // namespace

std::string_view kindName(Problem::Kind kind) {
    switch (kind) {
        case Problem::Kind::modified: return "modified";
        case Problem::Kind::missing: return "missing";
        case Problem::Kind::brokenLink: return "brokenLink";
        case Problem::Kind::unlinked: return "unlinked";
        case Problem::Kind::outOfOrder: return "outOfOrder";
        case Problem::Kind::chainCut: return "chainCut";
        case Problem::Kind::headInvalid: return "headInvalid";
        case Problem::Kind::keyFingerprint: return "keyFingerprint";
        case Problem::Kind::behindDeviceCopy: return "behindDeviceCopy";
        case Problem::Kind::headMissing: return "headMissing";
        case Problem::Kind::guardsRemoved: return "guardsRemoved";
        case Problem::Kind::recordsAltered: return "recordsAltered";
        case Problem::Kind::recordsRolledBack: return "recordsRolledBack";
        case Problem::Kind::auditAltered: return "auditAltered";
    }
    return "modified";
}

const Hash& genesis() {
    static const Hash value(crypto::kSha256Length, 0);
    return value;
}

std::optional<std::int64_t> unixMilliseconds(Date date) {
    const double seconds = date.secondsSinceReference;
    if (!std::isfinite(seconds)) return std::nullopt;
    // Whole seconds and the fraction are split exactly, so the offset to 1970 adds no noise.
    const double whole = std::trunc(seconds);
    if (std::fabs(whole) > 9.0e12) return std::nullopt;  // beyond 64-bit microseconds
    const double fraction = seconds - whole;
    const std::int64_t micros =
        (static_cast<std::int64_t>(whole) + static_cast<std::int64_t>(Date::kUnixToReference)) * 1'000'000 +
        static_cast<std::int64_t>(std::llround(fraction * 1e6));
    return divideRounded(micros, 1000);
}

namespace {

// Memo and account names as the entry's constructor leaves them: no separator inside.
void appendCleaned(std::string& out, std::string_view text) {
    const std::size_t at = out.size();
    out += text;
    std::replace_if(
        out.begin() + static_cast<std::ptrdiff_t>(at), out.end(),
        [](char c) { return c == kFieldSeparator || c == kPostingSeparator; }, ' ');
}

void appendWhole(std::string& out, std::int64_t value) {
    char digits[24];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, written.ptr);
}

}  // namespace

void appendEntryFields(std::string& out, const Uuid& id, const std::optional<Uuid>& transactionId,
                       const std::optional<Uuid>& invoiceId, Date date, std::string_view memo,
                       const std::optional<Uuid>& reversesEntryId, bool isReversal) {
    id.appendText(out);
    out += kFieldSeparator;
    appendOptionalId(out, transactionId);
    out += kFieldSeparator;
    appendOptionalId(out, invoiceId);
    out += kFieldSeparator;
    if (auto ms = unixMilliseconds(date)) appendWhole(out, *ms);
    else out += '-';
    out += kFieldSeparator;
    appendCleaned(out, memo);
    out += kFieldSeparator;
    appendOptionalId(out, reversesEntryId);
    out += kFieldSeparator;
    out += isReversal ? '1' : '0';
}

namespace {

void appendPosting(std::string& out, const Uuid& id, std::string_view accountId, std::string_view accountName,
                   BalanceDirection direction, double amount) {
    out += kFieldSeparator;
    id.appendText(out);
    out += kPostingSeparator;
    out += accountId;
    out += kPostingSeparator;
    appendCleaned(out, accountName);
    out += kPostingSeparator;
    out += rawValue(direction);
    out += kPostingSeparator;
    if (auto cents = toCents(amount)) appendWhole(out, *cents);
    else out += '-';
}

}  // namespace

void appendCanonical(std::string& out, const JournalEntry& entry) {
    out.reserve(out.size() + 160 + entry.memo.size() + entry.postings.size() * 96);
    appendEntryFields(out, entry.id, entry.transactionId, entry.invoiceId, entry.date, entry.memo,
                      entry.reversesEntryId, entry.isReversal);
    // Upper-case hexadecimal text sorts as the id's bytes do, so the bytes are compared instead of
    // making each id's text twice. An entry's few postings are put in order on the stack.
    constexpr std::size_t kFewPostings = 16;
    const std::size_t count = entry.postings.size();
    std::array<const JournalPosting*, kFewPostings> few;
    std::vector<const JournalPosting*> many;
    const JournalPosting** sorted = few.data();
    if (count > kFewPostings) {
        many.resize(count);
        sorted = many.data();
    }
    for (std::size_t i = 0; i < count; ++i) sorted[i] = &entry.postings[i];
    stableSortFew(sorted, sorted + count, [](const auto* a, const auto* b) { return a->id < b->id; });
    for (std::size_t i = 0; i < count; ++i)
        appendPosting(out, sorted[i]->id, sorted[i]->accountId(), sorted[i]->accountName(), sorted[i]->direction,
                      sorted[i]->amount);
}

std::string canonical(const JournalEntry& entry) {
    std::string out;
    appendCanonical(out, entry);
    return out;
}

void StoredJournal::sortPostings() {
    for (const auto& entry : entries) {
        const auto first = postings.begin() + static_cast<std::ptrdiff_t>(entry.firstPosting);
        stableSortFew(first, first + static_cast<std::ptrdiff_t>(entry.postingCount),
                      [](const StoredPosting& a, const StoredPosting& b) { return a.id < b.id; });
    }
}

void StoredJournal::appendCanonical(std::string& out, const StoredEntry& entry) const {
    out.reserve(out.size() + 160 + entry.memo.size() + entry.postingCount * 96);
    appendEntryFields(out, entry.id, entry.transactionId, entry.invoiceId, entry.date, entry.memo,
                      entry.reversesEntryId, entry.isReversal);
    for (std::size_t i = entry.firstPosting; i < entry.firstPosting + entry.postingCount; ++i) {
        const StoredPosting& posting = postings[i];
        appendStoredPosting(out, posting.id, posting.accountId, posting.accountName, posting.direction, posting.cents);
    }
}

void appendStoredPosting(std::string& out, const Uuid& id, std::string_view accountId, std::string_view accountName,
                         BalanceDirection direction, std::int64_t cents) {
    // Through the amount a JournalPosting would hold, so a stored value rounds as the entry's would.
    appendPosting(out, id, accountId, accountName, direction, roundMoney(fromCents(cents)));
}

namespace {

// `message` is scratch space, kept by the caller so a run of links reuses one buffer.
Hash hashWith(crypto::HmacSha256& mac, const Hash& previous, const JournalEntry& entry, std::string& message) {
    message.assign(previous.begin(), previous.end());
    appendCanonical(message, entry);
    auto digest = mac.mac(crypto::bytesOf(message));
    return Hash(digest.begin(), digest.end());
}

Hash hashWith(crypto::HmacSha256& mac, const Hash& previous, const JournalEntry& entry) {
    std::string message;
    return hashWith(mac, previous, entry, message);
}

// The keyed state of the last key this thread used. A recording takes a handful of single MACs
// (its link, the head's seal, the key's fingerprint); setting a key up costs several times what
// hashing one of those short messages does.
crypto::HmacSha256& keyedMac(const Key& key) {
    struct Kept {
        Key key{};
        std::unique_ptr<crypto::HmacSha256> mac;
        ~Kept() { OPENSSL_cleanse(key.data(), key.size()); }
    };
    thread_local Kept kept;
    if (!kept.mac || !crypto::constantTimeEquals(kept.key, key)) {
        kept.mac = std::make_unique<crypto::HmacSha256>(key);
        kept.key = key;
    }
    return *kept.mac;
}

}  // namespace

Hash hash(const Hash& previous, const JournalEntry& entry, const Key& key) {
    return hashWith(keyedMac(key), previous, entry);
}

std::vector<JournalEntry> chain(std::vector<JournalEntry> entries, const Key& key) {
    crypto::HmacSha256 mac(key);
    Hash previous = genesis();
    for (auto& entry : entries) {
        if (entry.hash) {
            previous = *entry.hash;
            continue;
        }
        Hash link = hashWith(mac, previous, entry);
        entry.prevHash = previous;
        entry.hash = link;
        previous = std::move(link);
    }
    return entries;
}

std::vector<Problem> verify(const std::vector<JournalEntry>& entries, const Key& key) {
    std::vector<Problem> problems;
    crypto::HmacSha256 mac(key);
    Hash expected = genesis();
    for (const auto& entry : entries) {
        if (!entry.prevHash || !entry.hash) continue;
        if (!crypto::constantTimeEquals(*entry.prevHash, expected)) problems.push_back(Problem::brokenLink(entry.id));
        if (!crypto::constantTimeEquals(hashWith(mac, *entry.prevHash, entry), *entry.hash))
            problems.push_back(Problem::modified(entry.id));
        expected = *entry.hash;
    }
    return problems;
}

namespace {

// Appends an entry's canonical bytes, whichever form the journal is held in.
struct AppendJournalEntry {
    void operator()(std::string& out, const JournalEntry& entry) const { appendCanonical(out, entry); }
};
struct AppendStoredEntry {
    const StoredJournal& journal;
    void operator()(std::string& out, const StoredEntry& entry) const { journal.appendCanonical(out, entry); }
};

// Links [begin, end) of the chain; `find` gives the entry with the link's id text (also given
// parsed, when it is a UUID), or nothing, and `append` its canonical bytes.
// The first link of a run is held to the stored hash of the link before it.
template <class Find, class Append>
std::vector<Problem> verifyLinkRun(const std::vector<ChainLink>& links, std::size_t begin, std::size_t end,
                                   const Key& key, const Find& find, const Append& append) {
    std::vector<Problem> problems;
    crypto::HmacSha256 mac(key);
    std::string message;
    const Hash* expected = begin == 0 ? &genesis() : &links[begin - 1].hash;
    for (std::size_t i = begin; i < end; ++i) {
        const ChainLink& link = links[i];
        const std::optional<Uuid> parsed = Uuid::parse(link.entryId);
        const Uuid id = parsed.value_or(Uuid());
        if (!crypto::constantTimeEquals(link.prevHash, *expected)) problems.push_back(Problem::brokenLink(id));
        expected = &link.hash;
        const auto* entry = find(link.entryId, parsed);
        if (!entry) {
            problems.push_back(Problem::missing(id));
            continue;
        }
        message.assign(link.prevHash.begin(), link.prevHash.end());
        append(message, *entry);
        const auto digest = mac.mac(crypto::bytesOf(message));
        if (!crypto::constantTimeEquals(digest, link.hash)) problems.push_back(Problem::modified(id));
    }
    return problems;
}

// Links [from, end of chain) are checked; those before `from` are taken as sound. The links are cut
// into a few runs per thread, each taken by whichever thread is free next, so a thread held up
// elsewhere leaves its share to the others; the runs' findings are joined in chain order.
template <class Find, class Append = AppendJournalEntry>
std::vector<Problem> verifyLinksWith(const std::vector<ChainLink>& links, const Key& key, const Find& find,
                                     const LinkCheckSharing& sharing, const Append& append = {}, std::size_t from = 0) {
    constexpr std::size_t kRunsPerThread = 4;
    from = std::min(from, links.size());
    const std::size_t checked = links.size() - from;
    const std::size_t processors = processorsAvailable();
    const std::size_t threads = sharing.threads == 0 ? processors : sharing.threads;
    const std::size_t perRun = std::max<std::size_t>(1, sharing.minimumLinksPerRun);
    const std::size_t workers = std::max<std::size_t>(1, std::min(threads, checked / perRun));
    if (workers == 1) return verifyLinkRun(links, from, links.size(), key, find, append);

    const std::size_t runs = std::min(workers * kRunsPerThread, checked / perRun);
    const std::size_t length = (checked + runs - 1) / runs;
    const std::size_t count = (checked + length - 1) / length;
    std::vector<std::vector<Problem>> found(count);
    std::atomic<std::size_t> next = 0;
    const auto takeRuns = [&] {
        for (std::size_t run = next++; run < count; run = next++) {
            const std::size_t begin = from + run * length;
            found[run] = verifyLinkRun(links, begin, std::min(links.size(), begin + length), key, find, append);
        }
    };
    {
        WorkerPool::Group helpers;
        for (std::size_t i = 1; i < workers; ++i) helpers.run(takeRuns);
        takeRuns();
        helpers.wait();
    }
    std::vector<Problem> problems;
    for (auto& run : found) problems.insert(problems.end(), run.begin(), run.end());
    return problems;
}

}  // namespace

std::vector<Problem> verifyLinks(const std::vector<ChainLink>& links,
                                 const std::unordered_map<std::string, JournalEntry>& entriesById, const Key& key,
                                 const LinkCheckSharing& sharing) {
    return verifyLinksWith(
        links, key,
        [&](const std::string& id, const std::optional<Uuid>&) -> const JournalEntry* {
            auto found = entriesById.find(id);
            return found == entriesById.end() ? nullptr : &found->second;
        },
        sharing);
}

std::vector<Problem> verifyLinks(const std::vector<ChainLink>& links,
                                 const std::unordered_map<std::string_view, const JournalEntry*>& entriesById,
                                 const Key& key, const LinkCheckSharing& sharing) {
    return verifyLinksWith(
        links, key,
        [&](const std::string& id, const std::optional<Uuid>&) -> const JournalEntry* {
            auto found = entriesById.find(id);
            return found == entriesById.end() ? nullptr : found->second;
        },
        sharing);
}

namespace {

// Against the journal as a list (of JournalEntry or StoredEntry, in any order): keyed by the parsed
// id, so no entry's text is made. An entry's id text is upper-case, so a link naming it in
// lower-case letters names no entry, as a lookup by text would find.
template <class List, class Append = AppendJournalEntry>
std::vector<Problem> verifyLinksAgainstList(const std::vector<ChainLink>& links, const List& journal, const Key& key,
                                            const LinkCheckSharing& sharing, const Append& append = {},
                                            std::size_t from = 0) {
    using Entry = typename List::value_type;
    const auto upperCase = [](const std::string& text) {
        return std::none_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'f'; });
    };
    from = std::min(from, links.size());
    const std::size_t checked = links.size() - from;
    // Few links against a long journal (those after a verified checkpoint): the links' ids are
    // indexed and the journal walked once for them, instead of indexing every entry.
    constexpr std::size_t kFewLinksShare = 8;
    if (checked * kFewLinksShare < journal.size()) {
        std::vector<std::optional<Uuid>> wanted(checked);
        for (std::size_t i = 0; i < checked; ++i)
            if (const auto& text = links[from + i].entryId; upperCase(text)) wanted[i] = Uuid::parse(text);
        const FirstOccurrence byLink(
            checked, [&](std::size_t i) { return wanted[i] ? hashOf(*wanted[i]) : 0; },
            [&](std::size_t i, std::size_t j) { return wanted[i] && wanted[j] && *wanted[i] == *wanted[j]; });
        const auto linkNaming = [&](const Uuid& id) {
            return byLink.find(hashOf(id), [&](std::size_t i) { return wanted[i] && *wanted[i] == id; });
        };
        std::vector<const Entry*> named(checked, nullptr);  // by the first link naming each id
        for (const auto& entry : journal)
            if (const std::size_t link = linkNaming(entry.id); link != FirstOccurrence::npos && !named[link])
                named[link] = &entry;
        return verifyLinksWith(
            links, key,
            [&](const std::string& text, const std::optional<Uuid>& id) -> const Entry* {
                if (!id || !upperCase(text)) return nullptr;
                const std::size_t link = linkNaming(*id);
                return link == FirstOccurrence::npos ? nullptr : named[link];
            },
            sharing, append, from);
    }
    std::vector<const Entry*> entries;
    entries.reserve(journal.size());
    for (const auto& entry : journal) entries.push_back(&entry);
    const FirstOccurrence byId(
        entries.size(), [&](std::size_t i) { return hashOf(entries[i]->id); },
        [&](std::size_t i, std::size_t j) { return entries[i]->id == entries[j]->id; });
    return verifyLinksWith(
        links, key,
        [&](const std::string& text, const std::optional<Uuid>& id) -> const Entry* {
            if (!id) return nullptr;
            if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'f'; })) return nullptr;
            const std::size_t found = byId.find(hashOf(*id), [&](std::size_t i) { return entries[i]->id == *id; });
            return found == FirstOccurrence::npos ? nullptr : entries[found];
        },
        sharing, append, from);
}

}  // namespace

std::vector<Problem> verifyLinks(const std::vector<ChainLink>& links, const std::vector<JournalEntry>& journal,
                                 const Key& key, const LinkCheckSharing& sharing) {
    return verifyLinksAgainstList(links, journal, key, sharing);
}

Hash keyFingerprint(const Key& key) {
    auto mac = keyedMac(key).mac(crypto::bytesOf(kFingerprintText));
    return Hash(mac.begin(), mac.end());
}

namespace {

Hash macOfCount(std::string_view text, const ChainHead& head, const Key& key) {
    std::string message(text);
    const auto count = static_cast<std::uint64_t>(head.count);
    for (int shift = 56; shift >= 0; shift -= 8) message += static_cast<char>((count >> shift) & 0xFF);
    message.append(head.lastHash.begin(), head.lastHash.end());
    auto mac = keyedMac(key).mac(crypto::bytesOf(message));
    return Hash(mac.begin(), mac.end());
}

}  // namespace

Hash headMac(const ChainHead& head, const Key& key) { return macOfCount(kHeadText, head, key); }

Hash checkpointMac(const ChainHead& checkpoint, const Key& key) { return macOfCount(kCheckpointText, checkpoint, key); }

Hash deviceCopyMac(const ChainHead& copy, const Key& key) { return macOfCount(kDeviceCopyText, copy, key); }

Hash disownedMac(std::string_view entryId, const Key& key) {
    std::string message(kDisownedText);
    message += entryId;
    auto mac = keyedMac(key).mac(crypto::bytesOf(message));
    return Hash(mac.begin(), mac.end());
}

// Everything about the stored chain besides the links' own hashes, whose findings are `problems`.
Check judgeStoredChain(const StoredChain& chain, std::vector<Problem> problems, const Key& key,
                       const std::optional<ChainHead>& deviceCopy) {
    const auto& links = chain.links;
    const std::uint64_t offset = chain.linkOffset;
    const std::uint64_t linked = offset + links.size();  // links the chain holds up to the last read
    // The copy kept outside the file: the file must still hold the chain up to it.
    bool behindCopy = false;
    if (deviceCopy && deviceCopy->count > 0) {
        const auto at = static_cast<std::uint64_t>(deviceCopy->count);
        behindCopy = at > linked ||
                     (at > offset && !crypto::constantTimeEquals(links[at - 1 - offset].hash, deviceCopy->lastHash));
    }

    // Another key's fingerprint: the links decide whether the key changed or the fingerprint did,
    // unless the key store already says the key is the one the chain was kept with, or the stored
    // hashes no longer reach the copy or one another (another key would have left them as they were).
    const Hash fingerprint = keyFingerprint(key);
    const bool foreignFingerprint = chain.fingerprint && !crypto::constantTimeEquals(*chain.fingerprint, fingerprint);
    const std::size_t recomputed = links.size() - std::min(chain.verifiedLinks, links.size());
    const bool linksRewritten = behindCopy || std::any_of(problems.begin(), problems.end(), [](const Problem& p) {
                                    return p.kind == Problem::Kind::brokenLink;
                                });
    if (foreignFingerprint && recomputed > 0 && !chain.keyKeptByDevice && !linksRewritten) {
        std::size_t failing = 0;
        for (const auto& problem : problems)
            if (problem.kind == Problem::Kind::modified || problem.kind == Problem::Kind::missing) ++failing;
        if (failing == recomputed) return Check::notChecked(Check::Reason::keyChanged);
    }
    if (foreignFingerprint || (!chain.fingerprint && chain.head)) problems.push_back(Problem::keyFingerprint());

    // The head: authentic, and the chain reaches it with the very hash it names.
    if (chain.head) {
        const ChainHead& head = *chain.head;
        if (!chain.headMac || !crypto::constantTimeEquals(*chain.headMac, headMac(head, key))) {
            problems.push_back(Problem::headInvalid());
        } else if (head.count < 0 || static_cast<std::uint64_t>(head.count) > linked ||
                   (head.count > 0 &&
                    (static_cast<std::uint64_t>(head.count) <= offset ||
                     links[static_cast<std::size_t>(head.count - 1 - static_cast<std::int64_t>(offset))].seq !=
                         head.count ||
                     !crypto::constantTimeEquals(
                         links[static_cast<std::size_t>(head.count - 1 - static_cast<std::int64_t>(offset))].hash,
                         head.lastHash)))) {
            problems.push_back(Problem::chainCut());
        }
    } else if (!links.empty() && (chain.fingerprint || (deviceCopy && deviceCopy->count > 0))) {
        // Only a chain from before heads has links without one, and such a chain had neither a
        // fingerprint nor a copy of its head outside the file until the pass that gave it its head.
        problems.push_back(Problem::headMissing());
    }
    if (behindCopy) problems.push_back(Problem::behindDeviceCopy());

    // Every stored entry has a link, in link order, except entries stored while no key was
    // available: those may wait for theirs anywhere after the head (entries stored with the key
    // are linked at once past them), and when the person confirms one it is linked at the end,
    // out of storing order. A chain from before heads has no such entries before its last link.
    // Each entry's link (the first naming it), found once.
    const FirstOccurrence linkOf(
        links.size(), [&](std::size_t i) { return hashOf(std::string_view(links[i].entryId)); },
        [&](std::size_t i, std::size_t j) { return links[i].entryId == links[j].entryId; });
    std::vector<std::size_t> linkAt(chain.entryIds.size());
    std::size_t lastLinked = 0;  // one past the last linked entry in storing order
    for (std::size_t i = 0; i < chain.entryIds.size(); ++i) {
        const std::string& id = chain.entryIds[i];
        linkAt[i] = linkOf.find(hashOf(std::string_view(id)), [&](std::size_t l) { return links[l].entryId == id; });
        if (linkAt[i] != FirstOccurrence::npos) lastLinked = i + 1;
    }
    std::unordered_set<std::string_view> keyless(chain.keylessIds.begin(), chain.keylessIds.end());
    const bool headed = chain.head.has_value();
    std::int64_t previousSeq = 0;
    for (std::size_t i = 0; i < chain.entryIds.size(); ++i) {
        const std::string& id = chain.entryIds[i];
        auto reported = [&id] { return Uuid::parse(id).value_or(Uuid()); };
        const bool waited = headed && keyless.contains(id);
        if (linkAt[i] != FirstOccurrence::npos) {
            if (waited) continue;  // linked when confirmed, after entries stored later
            const std::int64_t seq = links[linkAt[i]].seq;
            if (seq < previousSeq) problems.push_back(Problem::outOfOrder(reported()));
            previousSeq = std::max(previousSeq, seq);
            continue;
        }
        if (links.empty() && !headed) continue;  // a journal never linked: the first key links it all
        if (headed ? !waited : i < lastLinked) problems.push_back(Problem::unlinked(reported()));
    }
    return Check::found(std::move(problems));
}

std::vector<Problem> verifyStoredLinks(const StoredChain& chain, const NewestFirst<JournalEntry>& journal,
                                       const Key& key, const LinkCheckSharing& sharing) {
    if (chain.links.empty()) return {};
    return verifyLinksAgainstList(chain.links, journal, key, sharing, AppendJournalEntry{}, chain.verifiedLinks);
}

std::vector<Problem> verifyStoredLinks(const StoredChain& chain, const StoredJournal& journal, const Key& key,
                                       const LinkCheckSharing& sharing) {
    if (chain.links.empty()) return {};
    return verifyLinksAgainstList(chain.links, journal.entries, key, sharing, AppendStoredEntry{journal},
                                  chain.verifiedLinks);
}

Check verifyStoredChain(const StoredChain& chain, const NewestFirst<JournalEntry>& journal, const Key& key,
                        const std::optional<ChainHead>& deviceCopy, const LinkCheckSharing& sharing) {
    return judgeStoredChain(chain, verifyStoredLinks(chain, journal, key, sharing), key, deviceCopy);
}

Check verifyStoredChain(const StoredChain& chain, const StoredJournal& journal, const Key& key,
                        const std::optional<ChainHead>& deviceCopy, const LinkCheckSharing& sharing) {
    return judgeStoredChain(chain, verifyStoredLinks(chain, journal, key, sharing), key, deviceCopy);
}

Check Check::found(std::vector<Problem> problems) {
    if (problems.empty()) return clean();
    return {Outcome::problems, Reason::none, std::move(problems), {}};
}

std::string description(const Check& check) {
    switch (check.outcome) {
        case Check::Outcome::clean: return "The journal passed its integrity check.";
        case Check::Outcome::problems:
            return "The ledger failed its integrity check: " + std::to_string(check.problems.size()) +
                   (check.problems.size() == 1 ? " entry does" : " entries do") + " not match the chain.";
        case Check::Outcome::notChecked: break;
    }
    switch (check.reason) {
        case Check::Reason::noKey:
            return "The journal's integrity could not be checked: this computer has no ledger key available.";
        case Check::Reason::keyChanged:
            return "This computer's ledger key has changed, so your books' integrity cannot be checked and new entries "
                   "are not protected by the chain. Restore a backup to protect them again.";
        case Check::Reason::databaseError: return "The journal's integrity could not be checked: " + check.detail;
        case Check::Reason::damagedFile:
            return "The journal's integrity could not be checked because the books file is damaged: " + check.detail;
        case Check::Reason::none: break;
    }
    return "The journal's integrity was not checked.";
}

}  // namespace vorstel::LedgerIntegrity

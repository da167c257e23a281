#include "ledger/LedgerIntegrity.h"

#include "kit/EnumRaw.h"
#include "kit/Money.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorstel::LedgerIntegrity {

namespace {

void appendOptionalId(std::string& out, const std::optional<Uuid>& id) {
    if (id) out += id->text();
    else out += '-';
}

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
    const std::int64_t micros = (static_cast<std::int64_t>(whole) + static_cast<std::int64_t>(Date::kUnixToReference)) *
                                    1'000'000 +
                                static_cast<std::int64_t>(std::llround(fraction * 1e6));
    return divideRounded(micros, 1000);
}

std::string canonical(const JournalEntry& entry) {
    std::string out;
    out.reserve(160 + entry.memo.size() + entry.postings.size() * 96);
    out += entry.id.text();
    out += kFieldSeparator;
    appendOptionalId(out, entry.transactionId);
    out += kFieldSeparator;
    appendOptionalId(out, entry.invoiceId);
    out += kFieldSeparator;
    if (auto ms = unixMilliseconds(entry.date)) out += std::to_string(*ms);
    else out += '-';
    out += kFieldSeparator;
    out += entry.memo;
    out += kFieldSeparator;
    appendOptionalId(out, entry.reversesEntryId);
    out += kFieldSeparator;
    out += entry.isReversal ? '1' : '0';

    std::vector<std::pair<std::string, const JournalPosting*>> sorted;
    sorted.reserve(entry.postings.size());
    for (const auto& posting : entry.postings) sorted.emplace_back(posting.id.text(), &posting);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [idText, posting] : sorted) {
        out += kFieldSeparator;
        out += idText;
        out += kPostingSeparator;
        out += posting->accountId;
        out += kPostingSeparator;
        out += posting->accountName;
        out += kPostingSeparator;
        out += rawValue(posting->direction);
        out += kPostingSeparator;
        if (auto cents = toCents(posting->amount)) out += std::to_string(*cents);
        else out += '-';
    }
    return out;
}

namespace {

Hash hashWith(crypto::HmacSha256& mac, const Hash& previous, const JournalEntry& entry) {
    std::string message(previous.begin(), previous.end());
    message += canonical(entry);
    auto digest = mac.mac(crypto::bytesOf(message));
    return Hash(digest.begin(), digest.end());
}

}  // namespace

Hash hash(const Hash& previous, const JournalEntry& entry, const Key& key) {
    crypto::HmacSha256 mac(key);
    return hashWith(mac, previous, entry);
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

// `find` gives the entry with the link's id text, or nothing.
template <class Find>
std::vector<Problem> verifyLinksWith(const std::vector<ChainLink>& links, const Key& key, Find find) {
    std::vector<Problem> problems;
    crypto::HmacSha256 mac(key);
    const Hash* expected = &genesis();
    for (const auto& link : links) {
        const Uuid id = Uuid::parse(link.entryId).value_or(Uuid());
        if (!crypto::constantTimeEquals(link.prevHash, *expected)) problems.push_back(Problem::brokenLink(id));
        expected = &link.hash;
        const JournalEntry* entry = find(link.entryId);
        if (!entry) {
            problems.push_back(Problem::missing(id));
            continue;
        }
        if (!crypto::constantTimeEquals(hashWith(mac, link.prevHash, *entry), link.hash))
            problems.push_back(Problem::modified(id));
    }
    return problems;
}

}  // namespace

std::vector<Problem> verifyLinks(const std::vector<ChainLink>& links,
                                 const std::unordered_map<std::string, JournalEntry>& entriesById, const Key& key) {
    return verifyLinksWith(links, key, [&](const std::string& id) -> const JournalEntry* {
        auto found = entriesById.find(id);
        return found == entriesById.end() ? nullptr : &found->second;
    });
}

std::vector<Problem> verifyLinks(const std::vector<ChainLink>& links,
                                 const std::unordered_map<std::string_view, const JournalEntry*>& entriesById,
                                 const Key& key) {
    return verifyLinksWith(links, key, [&](const std::string& id) -> const JournalEntry* {
        auto found = entriesById.find(id);
        return found == entriesById.end() ? nullptr : found->second;
    });
}

Hash keyFingerprint(const Key& key) {
    auto mac = crypto::hmacSha256(key, crypto::bytesOf(kFingerprintText));
    return Hash(mac.begin(), mac.end());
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
            return "The journal's integrity could not be checked: this device has no ledger key available.";
        case Check::Reason::keyChanged:
            return "This device's ledger key has changed, so the journal's integrity cannot be checked. Your entries "
                   "were not found modified.";
        case Check::Reason::databaseError:
            return "The journal's integrity could not be checked: " + check.detail;
        case Check::Reason::none: break;
    }
    return "The journal's integrity was not checked.";
}

}  // namespace vorstel::LedgerIntegrity

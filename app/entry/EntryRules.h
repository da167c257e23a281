#pragma once
// EntryRules: what the plain entry sheets share: how a typed amount is read, the sentence under an
// amount that cannot be saved, and the sentence when the store refused an entry.
//
// Thread-safe: plain functions.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/NumberText.h"
#include "store/AccountingStore.h"
#endif

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace vorstel::entry {

// Under an amount typed but not usable: unreadable, not finite, 0 once in cents, or too large.
inline constexpr std::string_view kAmountProblem = "Enter an amount above 0 and no more than 10,000,000.";

// The amount as the form sheet reads it: the whole text must be the number (a space before or
// after it, or a currency sign, makes it unreadable); commas are dropped; the value is rounded to
// cents, above 0 and at most 10,000,000.
inline std::optional<double> wholeAmount(std::string_view typed) {
    if (typed.empty()) return std::nullopt;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    if (blank(typed.front()) || blank(typed.back())) return std::nullopt;
    return numbertext::readAmount(typed);
}

// The sentence when a change to an entry that was in the books finds it gone.
inline constexpr std::string_view kGone = "This entry no longer exists. Nothing was saved.";

// The sentence shown when the store refused an entry: its reason (for read-only books, the books'
// own reason), then that nothing was kept.
inline QString refusalSentence(StoreRefusal refusal, const AccountingStore& store) {
    std::string reason(description(refusal));
    if (refusal == StoreRefusal::readOnly)
        if (const std::optional<std::string> why = store.readOnlyReason()) reason = *why;
    return QString::fromStdString(reason) + QStringLiteral(" Nothing was saved.");
}

// The same for a change to an entry already in the books, which may have gone meanwhile.
inline QString storedRefusalSentence(StoreRefusal refusal, const AccountingStore& store) {
    if (refusal == StoreRefusal::unknownId || refusal == StoreRefusal::alreadyDeleted)
        return QString::fromUtf8(kGone.data(), qsizetype(kGone.size()));
    return refusalSentence(refusal, store);
}

}  // namespace vorstel::entry

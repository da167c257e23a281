// What the store keeps of sales invoices: their numbering, what is still owed, and the payment a
// transaction records (deleting a payment's transaction takes the payment off again). Invoices
// change through invoices/InvoiceOperations.h.
#include "store/AccountingStore.h"

#include "kit/Money.h"
#include "store/invoices/InvoiceIssue.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace vorstel {

std::optional<std::int64_t> AccountingStore::numberInDigits(std::string_view number) {
    std::string digits;
    std::int32_t offset = 0;
    const auto length = static_cast<std::int32_t>(number.size());
    while (offset < length) {
        UChar32 c = 0;
        U8_NEXT(number.data(), offset, length, c);
        if (c < 0) continue;  // a byte that is not UTF-8 is no numeral
        if ((U_GET_GC_MASK(c) & U_GC_N_MASK) == 0) continue;
        if (c < '0' || c > '9') return std::nullopt;
        digits.push_back(static_cast<char>(c));
    }
    if (digits.empty()) return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<std::size_t> AccountingStore::invoicePosition(const Uuid& id) const {
    const auto& list = invoices();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i;
    return std::nullopt;
}

std::string AccountingStore::nextInvoiceNumber() const { return vorstel::nextInvoiceNumber(*this, BookChange{}); }

std::optional<double> AccountingStore::invoiceBalanceRemaining(const Uuid& invoiceId) const {
    auto position = invoicePosition(invoiceId);
    if (!position) return std::nullopt;
    return invoices()[*position].balanceRemaining();
}

}  // namespace vorstel

// The statement reader's titles and the words of money in: the payee or merchant a bank
// description names, and what a money-in row's words say it is.
#include "capture/BankStatementParser.h"

#include "capture/StatementText.h"
#include "kit/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace vorstel {
namespace {

// Payment channels banks put in front of the merchant; at most one is taken off.
constexpr std::array<std::string_view, 29> kChannelPrefixes{"fonepay qr - ",
                                                            "fonepay direct - ",
                                                            "fonepay merchant - ",
                                                            "connectips - ",
                                                            "connect ips - ",
                                                            "esewa load - ",
                                                            "khalti load - ",
                                                            "nabil smart - ",
                                                            "global smart - ",
                                                            "nic asia mobank - ",
                                                            "atm cash wdl - ",
                                                            "ips transfer - ",
                                                            "qr merchant payment - ",
                                                            "b2b payment - ",
                                                            "fund transfer - ",
                                                            "mobank - ",
                                                            "visa debit purchase - ",
                                                            "pos purchase - ",
                                                            "eftpos debit - ",
                                                            "direct debit - ",
                                                            "direct credit - ",
                                                            "osko payment - ",
                                                            "transfer to ",
                                                            "transfer from ",
                                                            "card purchase - ",
                                                            "aus post - ",
                                                            "payment to ",
                                                            "payment from ",
                                                            "bpay to "};

// States, countries and towns' codes that trail merchant names.
constexpr std::array<std::string_view, 16> kPlaceWords{"nsw", "vic", "qld", "wa", "sa",  "tas", "act", "nt",
                                                       "au",  "aus", "usa", "us", "ktm", "pkr", "np",  "npl"};

// Card types and payment channels banks write in front of the payee. Any run of them at the front
// is taken off, with the card numbers, dates and times among them.
constexpr std::array<std::string_view, 22> kChannelWords{
    "visa", "mastercard", "maestro",     "amex",    "debit",   "eftpos",     "pos",        "purchase",
    "card", "checkcard",  "contactless", "paywave", "paypass", "authorized", "authorised", "dd",
    "bgc",  "fpi",        "fpo",         "ach",     "zelle",   "recurring"};

// Words that are channel words only right after one ("CARD PAYMENT", "FASTER PAYMENT").
constexpr std::array<std::string_view, 3> kChannelFollowers{"payment", "payments", "order"};

// Words that join the channel to the payee ("CARD PAYMENT TO TESCO", "PURCHASE AUTHORIZED ON 03/12").
constexpr std::array<std::string_view, 4> kChannelJoins{"to", "at", "from", "on"};

// Processors whose name stands before a star, the merchant after it ("SQ *COFFEE CO").
constexpr std::array<std::string_view, 11> kProcessors{"sq", "sp",  "tst",   "pp", "paypal", "ls",
                                                       "py", "zlr", "sumup", "iz", "izettle"};

// United States state codes, dropped only as the last word of a name of three or more words
// after something else was dropped ("BLUE HERON HARDWARE #0412 OMAHA NE"), where a card terminal
// puts them.
constexpr std::array<std::string_view, 51> kStateCodes{
    "al", "ak", "az", "ar", "ca", "co", "ct", "de", "dc", "fl", "ga", "hi", "id", "il", "in", "ia", "ks",
    "ky", "la", "me", "md", "ma", "mi", "mn", "ms", "mo", "mt", "ne", "nv", "nh", "nj", "nm", "ny", "nc",
    "nd", "oh", "ok", "or", "pa", "ri", "sc", "sd", "tn", "tx", "ut", "vt", "va", "wv", "wi", "wy", "pr"};

constexpr std::array<std::string_view, 13> kMonths{"jan", "feb", "mar",  "apr", "may", "jun", "jul",
                                                   "aug", "sep", "sept", "oct", "nov", "dec"};

// Repayments of a card from another account, on any account.
constexpr std::array<std::string_view, 7> kRepaymentPhrases{
    "thank you", "thankyou", "autopay", "auto pay", "autopymt", "auto-pymt", "direct debit payment"};
// On a card account a payment in is its repayment ("PAYMENT RECEIVED", "PAYMENT CR"); on a bank
// account "INVOICE PAYMENT RECEIVED" is a customer's.
constexpr std::array<std::string_view, 3> kCardPaymentWords{"payment", "pymt", "bpay"};
// Money out that repays one of the person's cards.
constexpr std::array<std::string_view, 5> kCardRepaymentOut{"card repayment", "credit card payment",
                                                            "card payment thank", "cc payment", "payment to card"};
// Money the owner puts into the business or takes out of it: equity, never a sale or a cost.
constexpr std::array<std::string_view, 11> kOwnerMoneyIn{
    "from owner",           "owner deposit",        "owner contribution", "owners contribution",
    "owner's contribution", "capital contribution", "capital injection",  "owner injection",
    "owner investment",     "owner funds",          "owner's funds"};
constexpr std::array<std::string_view, 8> kOwnerMoneyOut{"owner draw",       "owners draw",       "owner's draw",
                                                         "owner drawing",    "drawings",          "to owner",
                                                         "owner withdrawal", "owner's withdrawal"};
constexpr std::array<std::string_view, 6> kRefundWords{"refund",   "return",     "reversal",
                                                       "reversed", "chargeback", "credit voucher"};

template <std::size_t N>
bool isOneOf(std::string_view word, const std::array<std::string_view, N>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

template <std::size_t N>
bool containsAnyOf(std::string_view text, const std::array<std::string_view, N>& words) {
    for (auto word : words)
        if (text.find(word) != std::string_view::npos) return true;
    return false;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Tax offices, banks, payment schemes, countries and company endings written in capitals: titles
// keep them so ("ATO Payment", not "Ato Payment"; "Staples UK", not "Staples Uk"). Any other word
// in capitals, however short, is title-cased like the rest.
constexpr std::array<std::string_view, 29> kKeptAcronyms{
    "ABN", "ACH", "ANZ", "ATM", "ATO", "AWS", "BAS",  "BPAY", "BSB", "CBA", "EFTPOS", "EIN", "GST", "HMRC", "HSBC",
    "IRD", "IRS", "LLC", "NAB", "NHS", "NSW", "PAYE", "PAYG", "PLC", "QLD", "TFN",    "UK",  "USA", "VAT"};

// A word of capitals from kKeptAcronyms, with any punctuation around it ("(GST)", "ATO,").
bool isKeptAcronym(std::string_view word) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto first = std::find_if(word.begin(), word.end(), letter);
    const auto last = std::find_if(word.rbegin(), word.rend(), letter).base();
    if (first >= last) return false;
    const std::string_view core(first, last);
    // Only punctuation around the letters: "ATO2024" is a reference, not the tax office.
    const auto punctuation = [](char c) { return std::ispunct(static_cast<unsigned char>(c)) != 0; };
    if (!std::all_of(word.begin(), first, punctuation) || !std::all_of(last, word.end(), punctuation)) return false;
    return isOneOf(core, kKeptAcronyms);
}

std::string capitaliseWord(std::string_view word) {
    if (word.empty()) return {};
    if (isKeptAcronym(word)) return std::string(word);
    // Most words of a statement are ASCII: no Unicode case mapping is needed for them.
    if (std::all_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out = statementtext::asciiLowercased(word);
        if (out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
        return out;
    }
    std::int32_t i = 0;
    UChar32 first = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(word.data()), i,
            static_cast<std::int32_t>(std::min<std::size_t>(word.size(), 4)), first);
    if (first < 0) return text::lowercased(word);
    std::string out;
    const UChar32 title = u_totitle(first);
    char buffer[4];
    std::int32_t length = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<std::uint8_t*>(buffer), length, 4, title, error);
    if (error) return text::lowercased(word);
    out.append(buffer, static_cast<std::size_t>(length));
    out += text::lowercased(word.substr(static_cast<std::size_t>(i)));
    return out;
}

// Each word's first letter upper case, the rest lower case; words are separated by white space.
std::string capitalised(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        out += capitaliseWord(text.substr(start, end - start));
        while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) out.push_back(text[end++]);
        start = end;
    }
    return out;
}

// The words of a description: split at blanks and tabs, empty pieces dropped.
std::vector<std::string_view> wordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// A reference number rather than a name: more than three characters, half or more of them digits
// of any script.
bool looksLikeReference(std::string_view word) {
    const std::size_t length = statementtext::characterCount(word);
    if (length <= 3) return false;
    std::size_t digits = 0;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(word.size());) {
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(word.data()), i, static_cast<std::int32_t>(word.size()), c);
        if (c < 0) continue;
        const auto type = u_charType(c);
        if (type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER) ++digits;
    }
    return digits * 2 >= length;
}

// A numeric date or a time of day: two or three groups of digits joined by "/", "-", "." or ":"
// ("12/03", "2024-03-12", "14:32"), perhaps with am or pm.
bool looksLikeNumericDateOrTime(std::string_view lower) {
    if (lower.ends_with("am") || lower.ends_with("pm")) lower.remove_suffix(2);
    int groups = 0;
    std::size_t i = 0;
    while (i < lower.size()) {
        const std::size_t start = i;
        while (i < lower.size() && isDigit(lower[i])) ++i;
        if (i == start || i - start > 4) return false;
        ++groups;
        if (i == lower.size()) break;
        if (lower[i] != '/' && lower[i] != '-' && lower[i] != '.' && lower[i] != ':') return false;
        ++i;
        if (i == lower.size()) return false;
    }
    return groups == 2 || groups == 3;
}

bool isMonth(std::string_view lower) {
    if (lower.ends_with(",") || lower.ends_with(".")) lower.remove_suffix(1);
    return isOneOf(lower, kMonths);
}

// A day with its month in one word: "12MAR", "05JAN24", "12Mar2024".
bool looksLikeDayMonth(std::string_view lower) {
    std::size_t i = 0;
    while (i < lower.size() && isDigit(lower[i])) ++i;
    if (i == 0 || i > 2 || lower.size() < i + 3) return false;
    const std::string_view month = lower.substr(i, 3);
    if (!isOneOf(month, kMonths)) return false;
    const std::string_view year = lower.substr(i + 3);
    return year.empty() || ((year.size() == 2 || year.size() == 4) && std::all_of(year.begin(), year.end(), isDigit));
}

bool isSmallNumber(std::string_view lower) {
    return !lower.empty() && lower.size() <= 2 && std::all_of(lower.begin(), lower.end(), isDigit);
}

// A card or account number with its hidden digits shown as x, * or #: "XX1234", "****1234", "x-1234".
bool looksLikeMaskedNumber(std::string_view lower) {
    std::size_t masks = 0;
    std::size_t digits = 0;
    for (char c : lower) {
        if (c == 'x' || c == '*' || c == '#') ++masks;
        else if (isDigit(c)) ++digits;
        else if (c != '-') return false;
    }
    return masks > 0 && (digits > 0 || masks >= 4);
}

// How many words at `at` of `lower` say a date ("12/03", "12MAR", "12 MAR", "12 MAR 2024"), a time or
// a card number; 0 for none.
std::size_t dateOrNumberWords(const std::vector<std::string>& lower, std::size_t at) {
    const std::string_view word = lower[at];
    if (looksLikeNumericDateOrTime(word) || looksLikeDayMonth(word) || looksLikeMaskedNumber(word)) return 1;
    if (isSmallNumber(word) && at + 1 < lower.size() && isMonth(lower[at + 1])) {
        const bool withYear = at + 2 < lower.size() && (lower[at + 2].size() == 4 || lower[at + 2].size() == 2) &&
                              std::all_of(lower[at + 2].begin(), lower[at + 2].end(), isDigit);
        return withYear ? 3 : 2;
    }
    return 0;
}

}  // namespace

std::string BankStatementParser::sanitizeMerchantName(std::string_view text) {
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text)
        if (c != '"' && c != '\'') cleaned.push_back(c);
    cleaned = text::trimmed(cleaned);

    const std::string lowerText = statementtext::asciiLowercased(cleaned);
    for (auto prefix : kChannelPrefixes) {
        if (std::string_view(lowerText).starts_with(prefix)) {
            cleaned.erase(0, prefix.size());
            break;
        }
    }

    const std::vector<std::string_view> words = wordsOf(cleaned);
    std::vector<std::string> lower;
    lower.reserve(words.size());
    for (auto word : words) lower.push_back(statementtext::asciiLowercased(word));
    // A channel word may carry the comma or colon that parts it from the name ("PURCHASE,").
    auto bare = [&lower](std::size_t at) {
        std::string_view word = lower[at];
        while (word.size() > 1 && (word.back() == ',' || word.back() == ':' || word.back() == ';'))
            word.remove_suffix(1);
        return word;
    };

    // The card-type and channel words, and the numbers and dates among them, off the front.
    std::size_t first = 0;
    bool afterChannel = false;
    while (first < words.size()) {
        const std::string_view word = bare(first);
        if (isOneOf(word, kChannelWords) || word == "-" || (afterChannel && isOneOf(word, kChannelFollowers))) {
            ++first;
            afterChannel = true;
        } else if ((word == "direct" || word == "standing" || word == "faster" || word == "bill") &&
                   first + 1 < words.size() &&
                   (lower[first + 1] == "debit" || lower[first + 1] == "credit" || lower[first + 1] == "order" ||
                    lower[first + 1] == "payment" || lower[first + 1] == "payments")) {
            first += 2;
            afterChannel = true;
        } else if (const std::size_t dated = dateOrNumberWords(lower, first); dated > 0) {
            first += dated;
        } else if (afterChannel && (looksLikeReference(words[first]) || isOneOf(word, kChannelJoins))) {
            ++first;
        } else {
            break;
        }
    }

    std::vector<std::string_view> kept;
    for (std::size_t i = first; i < words.size(); ++i) {
        std::string_view word = words[i];
        const std::string_view lowerWord = lower[i];
        if (lowerWord == "value" && i + 1 < words.size() && lower[i + 1].starts_with("date")) break;
        if (looksLikeMaskedNumber(lowerWord)) continue;
        if (const auto star = word.find('*'); star != std::string_view::npos) {
            const std::string_view before = lowerWord.substr(0, star);
            const std::string_view after = word.substr(star + 1);
            const bool processorBefore =
                before.empty() ? !kept.empty() && isOneOf(statementtext::asciiLowercased(kept.back()), kProcessors)
                               : isOneOf(before, kProcessors);
            if (!processorBefore) {
                if (star > 0) kept.push_back(word.substr(0, star));
                break;
            }
            // The processor goes; the merchant after its star stays.
            if (before.empty()) kept.pop_back();
            if (after.empty() || after.find('*') != std::string_view::npos) continue;
            word = after;
        }
        if (const std::size_t dated = dateOrNumberWords(lower, i); dated > 0 && word == words[i]) {
            i += dated - 1;
            continue;
        }
        if (lowerWord == "on" && i + 1 < words.size() && dateOrNumberWords(lower, i + 1) > 0) continue;
        if (lowerWord == "card" && i + 1 < words.size() &&
            (looksLikeMaskedNumber(lower[i + 1]) || looksLikeReference(words[i + 1])))
            continue;
        if (looksLikeReference(word)) continue;
        // Place words are ASCII: the word's ASCII lower case is enough to know one.
        if (isOneOf(word == words[i] ? lowerWord : std::string_view(statementtext::asciiLowercased(word)), kPlaceWords))
            continue;
        kept.push_back(word);
    }

    if (kept.size() >= 3 && isOneOf(statementtext::asciiLowercased(kept.back()), kStateCodes) &&
        kept.back().size() == 2 && words.size() > kept.size())
        kept.pop_back();

    std::string joined;
    for (auto word : kept) {
        if (!joined.empty()) joined.push_back(' ');
        joined += word;
    }
    return capitalised(joined.empty() ? std::string_view(cleaned) : std::string_view(joined));
}

BankStatementParser::MoneyWording BankStatementParser::moneyWording(std::string_view text, TransactionType type,
                                                                    bool card) {
    const std::string lower = statementtext::asciiLowercased(text);
    if (type == TransactionType::expense) {
        if (containsAnyOf(lower, kCardRepaymentOut)) return MoneyWording::repayment;
        return containsAnyOf(lower, kOwnerMoneyOut) ? MoneyWording::owner : MoneyWording::none;
    }
    if (containsAnyOf(lower, kRepaymentPhrases)) return MoneyWording::repayment;
    if (containsAnyOf(lower, kOwnerMoneyIn)) return MoneyWording::owner;
    if (card && !containsAnyOf(lower, kRefundWords)) {
        for (const std::string_view word : wordsOf(lower)) {
            std::string_view bare = word;
            while (!bare.empty() && !std::isalnum(static_cast<unsigned char>(bare.back()))) bare.remove_suffix(1);
            if (isOneOf(bare, kCardPaymentWords) || bare == "repayment") return MoneyWording::repayment;
        }
    }
    if (containsAnyOf(lower, kRefundWords)) return MoneyWording::refund;
    if (lower.find("interest") != std::string::npos) return MoneyWording::interest;
    return MoneyWording::none;
}

}  // namespace vorstel

#include "design/SmartIconResolver.h"

#include "kit/IcuText.h"

#include <array>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace vorstel {

namespace {

enum class Tested { title, category };

struct KeywordTest {
    Tested tested;
    // At most five keywords a test; unused slots stay empty and are skipped.
    std::array<std::u16string_view, 5> keywords;
    std::string_view symbol;
};

// Order matters: the first test that passes decides. Several keywords are deliberately loose
// substrings ("pos" matches "deposit", "ad" matches "broadband", "apple" matches "pineapple").
const std::array<KeywordTest, 20> kTests{{
    {Tested::title, {u"adobe", u"canva", u"figma", u"notion"}, "app.badge.fill"},
    {Tested::title, {u"uber", u"eats", u"doordash", u"menulog"}, "bag.fill"},
    {Tested::title, {u"coffee", u"bean", u"cafe", u"starbucks", u"bakery"}, "cup.and.saucer.fill"},
    {Tested::title, {u"officeworks", u"staples", u"bunnings", u"amazon"}, "bag.fill"},
    {Tested::title, {u"acme", u"consulting", u"agency"}, "briefcase.fill"},
    {Tested::title, {u"rent", u"lease", u"office", u"landlord"}, "house.fill"},
    {Tested::title, {u"stripe", u"square", u"paypal", u"pos"}, "creditcard.fill"},
    {Tested::title, {u"apple", u"google", u"aws", u"github"}, "macwindow"},
    {Tested::title, {u"fuel", u"bp", u"shell", u"caltex", u"7-eleven"}, "fuelpump.fill"},
    {Tested::category, {u"software", u"saas", u"subscription"}, "macwindow"},
    {Tested::category, {u"supplies", u"material", u"inventory", u"stock"}, "bag.fill"},
    {Tested::category, {u"fuel", u"petrol", u"transport"}, "fuelpump.fill"},
    {Tested::category, {u"meal", u"food", u"ingredient", u"beverage"}, "cup.and.saucer.fill"},
    {Tested::category, {u"travel", u"flight", u"hotel", u"taxi"}, "airplane"},
    {Tested::category, {u"rent", u"utility", u"utilities", u"electricity"}, "house.fill"},
    {Tested::category, {u"delivery", u"shipping", u"freight"}, "shippingbox.fill"},
    {Tested::category, {u"consult", u"project", u"retainer", u"client"}, "briefcase.fill"},
    {Tested::category, {u"sales", u"counter", u"pos"}, "bag.fill"},
    {Tested::category, {u"tax", u"gst", u"vat"}, "doc.plaintext.fill"},
    {Tested::category, {u"marketing", u"ad"}, "megaphone.fill"},
}};

// A lower-cased, canonically composed text, with a grapheme break iterator made only when a keyword
// is found (most titles match nothing or match plain ASCII, and the iterator is the costly part).
class SearchText {
public:
    explicit SearchText(std::string_view utf8) {
        icu::UnicodeString text = icutext::toUnicode(utf8);
        text.toLower(icu::Locale::getRoot());
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
        if (U_SUCCESS(status)) {
            icu::UnicodeString composed = nfc->normalize(text, status);
            if (U_SUCCESS(status)) text = composed;
        }
        text_ = text;
    }

    bool contains(std::u16string_view keyword) {
        const icu::UnicodeString needle(false, keyword.data(), static_cast<std::int32_t>(keyword.size()));
        for (std::int32_t at = text_.indexOf(needle); at >= 0; at = text_.indexOf(needle, at + 1)) {
            if (isCharacterBoundary(at) && isCharacterBoundary(at + needle.length())) return true;
        }
        return false;
    }

private:
    // A keyword inside one user-perceived character does not count: "cafe" followed by a combining
    // mark that has no composed form is not the word "cafe".
    bool isCharacterBoundary(std::int32_t offset) {
        if (offset == 0 || offset == text_.length()) return true;
        if (!breaks_) {
            UErrorCode status = U_ZERO_ERROR;
            breaks_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            if (U_FAILURE(status) || !breaks_) {
                breaks_.reset();
                return true;
            }
            breaks_->setText(text_);
        }
        return breaks_->isBoundary(offset) != 0;
    }

    icu::UnicodeString text_;
    std::unique_ptr<icu::BreakIterator> breaks_;
};

}  // namespace

std::string_view SmartIconResolver::resolveIconName(std::string_view title, std::optional<std::string_view> category,
                                                    bool isIncome) {
    SearchText titleText(title);
    SearchText categoryText(category.value_or(std::string_view{}));
    for (const KeywordTest& test : kTests) {
        SearchText& tested = test.tested == Tested::title ? titleText : categoryText;
        for (std::u16string_view keyword : test.keywords) {
            if (!keyword.empty() && tested.contains(keyword)) return test.symbol;
        }
    }
    return isIncome ? "arrow.down.left" : "bag";
}

}  // namespace vorstel

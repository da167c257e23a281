// Numbers typed into the bill form, read in the person's locale and refused when they are not one
// bounded number; and the form's totals written with the book's sign.
#include "bills/BillTexts.h"

#include <gtest/gtest.h>

#include <optional>

namespace vorstel {
namespace {

TEST(BillTextsTest, ANumberIsReadInTheLocaleAndNothingElseIs) {
    struct Case {
        const char* locale;
        QString text;
        std::optional<double> value;
    };
    const std::vector<Case> cases{
        {"en_AU", "1,234.5", 1234.5},      {"en_AU", "0.01", 0.01},        {"en_AU", "-2.5", -2.5},
        {"en_AU", "10000000000", 1e10},    {"de_DE", "1.234,5", 1234.5},   {"de_DE", "0,5", 0.5},
        {"en_AU", "", std::nullopt},       {"en_AU", "abc", std::nullopt}, {"en_AU", "1e400", std::nullopt},
        {"en_AU", "inf", std::nullopt},    {"en_AU", "nan", std::nullopt}, {"en_AU", "10000000001", std::nullopt},
        {"en_AU", "10 000", std::nullopt}, {"en_AU", " 5", std::nullopt},  {"en_AU", "5 ", std::nullopt},
        {"en_AU", "$5", std::nullopt},     {"en_AU", "5kg", std::nullopt}, {"de_DE", "1,2,3", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> read = BillTexts::number(c.text, c.locale);
        EXPECT_EQ(read.has_value(), c.value.has_value()) << c.locale << " " << c.text.toStdString();
        if (read && c.value) {
            EXPECT_DOUBLE_EQ(*read, *c.value) << c.locale << " " << c.text.toStdString();
        }
    }
    // What the fields show reads back the same.
    for (const double value : {1.0, 0.01, 1234.5, 42.125})
        for (const char* locale : {"en_AU", "de_DE"})
            EXPECT_EQ(BillTexts::number(BillTexts::numberText(value, locale), locale), value) << value << locale;
}

TEST(BillTextsTest, FormTotalsHaveTwoDecimalsAndTheSignBeforeTheMinus) {
    EXPECT_EQ(BillTexts::formMoney(123456, "en_AU", "$"), "$1,234.56");
    EXPECT_EQ(BillTexts::formMoney(-250, "en_AU", "$"), "-$2.50");
    EXPECT_EQ(BillTexts::formMoney(0, "en_AU", "\u00a3"), "\u00a30.00");
}

}  // namespace
}  // namespace vorstel

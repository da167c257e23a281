/*
 * Checks what the companion recalls while somebody types: lastLike finds an earlier transaction by
 * the start of its title, note turns a matching contact or transaction into a sentence, and
 * noteAmount writes the money in it. The transactions come from one small builder and are passed
 * in through a NewestFirstView.
 */
#include "companion/CompanionNotes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vorstel::companion {
namespace {

using Said = std::optional<std::string>;

// Leaves the currency code unset, which the last test depends on.
Transaction entry(std::string title, double amount, std::string category, double day, bool deleted = false) {
    Transaction t;
    t.id = Uuid::random();
    t.title = std::move(title);
    t.amount = amount;
    t.category = std::move(category);
    // Days count forward from a fixed moment, so a larger number is a later entry: day 2 is
    // 787,000,000 + 172,800 seconds.
    t.date = Date::fromReferenceSeconds(787'000'000 + day * 86'400);
    t.isDeleted = deleted;
    return t;
}

const BookMoney kDollars{"AUD", "$", "en_AU"};

// Titles match from their start, whatever the case, once three characters are typed. For "off" the
// deleted day 3 entry is passed over and two remain on day 2, of which the first in the list gives
// 45.5. "officeworks toner" fits the deleted entry alone and so finds nothing.
TEST(CompanionNotes, TheLatestEntryWhoseTitleTheTextBeginsWins) {
    const NewestFirstView<Transaction> entries(std::vector<Transaction>{
        entry("Officeworks toner", 80, "Office", 3, true),  // deleted, although the latest
        entry("Officeworks", 45.5, "Supplies", 2),
        entry("OFFICEWORKS pens", 12, "Stationery", 2),  // the same day, later in the list
        entry("Officeworks", 9, "Supplies", 1),
        entry("Uber", 20, "Travel", 5),
    });
    struct Case {
        std::string typed;
        std::optional<double> amount;
    };
    for (const Case& c : {Case{"off", 45.5}, Case{"  OFFICEW\t", 45.5}, Case{"of", std::nullopt},
                          Case{"officeworks toner", std::nullopt}, Case{"ube", 20}, Case{"xyz", std::nullopt}}) {
        // No match is a null pointer, turned into an empty optional before the amounts are
        // compared.
        const Transaction* found = lastLike(c.typed, entries);
        EXPECT_EQ(found ? std::optional<double>(found->amount) : std::nullopt, c.amount) << c.typed;
    }
}

// The label picks the source and the typed text the match. A contact is reported even when its
// full name is typed, and a name label that also mentions a description falls back to the entries
// when no contact fits.
TEST(CompanionNotes, ANameFieldNamesTheContactAndADescriptionFieldTheLastEntry) {
    const std::vector<std::string> names = {"Bakery Supplies", "Acme Studio"};
    const NewestFirstView<Transaction> entries(std::vector<Transaction>{entry("Officeworks", 45.5, "Supplies", 1)});
    struct Case {
        std::string label;
        std::string typed;
        Said expected;
    };
    const std::vector<Case> cases = {
        {"Name (e.g. Pat Example or Acme Pty Ltd)", "bak", "You already have Bakery Supplies"},
        {"Name", "BAKERY SUPPLIES", "You already have Bakery Supplies"},
        {"Name", "ba", std::nullopt},
        {"Business name (optional)", "bak", std::nullopt},  // begins with "business", not "name"
        {"Description", "off", "Last time: Supplies, $45.50"},
        {"e.g. Software subscription", "Offi", "Last time: Supplies, $45.50"},
        {"Description", "of", std::nullopt},
        {"Name or description", "off", "Last time: Supplies, $45.50"},  // no contact: the entries next
        {"Email (optional)", "off", std::nullopt},
        {"", "off", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(note(c.typed, c.label, names, entries, kDollars), c.expected) << c.label;
}

// An entry in the book's own currency carries no code: its amount is written with the book's sign,
// never bare; an entry in another currency is written in its own.
TEST(CompanionNotes, AnEntryWithoutACodeIsInTheBooksCurrency) {
    Transaction t = entry("Officeworks", 45.5, "Supplies", 1);
    EXPECT_EQ(noteAmount(t, kDollars), "$45.50");
    // The same entry without a code takes the sign of whichever book it is shown in.
    EXPECT_EQ(noteAmount(t, BookMoney{"GBP", "£", "en_AU"}), "£45.50");
    t.currencyCode = "USD";
    EXPECT_EQ(noteAmount(t, kDollars), "USD\u00A045.50");  // the locale's own spacing
    // A code equal to the book's own gives the same text as no code.
    t.currencyCode = "AUD";
    EXPECT_EQ(noteAmount(t, kDollars), "$45.50");
}

}  // namespace
}  // namespace vorstel::companion

/*
 * Picks a symbol name by walking an ordered keyword table over lower-cased copies of the title and
 * the category, stopping at the first hit. Row order therefore decides between competing words,
 * and the entry's type counts only when no row matches.
 */
#include "activity/TransactionIcon.h"

#include "kit/Text.h"

#include <vector>

namespace vorstel {
namespace {

struct IconRow {
    bool title;  // tested against the title, else the category
    std::vector<std::string_view> words;
    std::string_view symbol;
};

// In order: the first row whose text holds one of its words gives the symbol.
const std::vector<IconRow>& iconRows() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; C++ makes this initialisation thread-safe. "Uber Coffee" gives "bag.fill" because the
    // "uber" row stands above the "coffee" row.
    static const std::vector<IconRow> rows{
        {true, {"adobe"}, "app.badge.fill"},
        {true, {"uber", "eats", "doordash"}, "bag.fill"},
        {true, {"coffee", "bean", "cafe", "starbucks"}, "cup.and.saucer.fill"},
        {true, {"officeworks", "staples", "bunnings"}, "bag.fill"},
        {true, {"acme", "client", "consulting"}, "briefcase.fill"},
        {true, {"rent", "lease", "landlord"}, "house.fill"},
        {true, {"sarah", "james", "olivia", "nguyen", "invoice"}, "person.fill"},
        {false, {"software", "saas", "cloud"}, "macwindow"},
        {false, {"supplies", "material", "inventory"}, "bag.fill"},
        {false, {"fuel", "petrol", "gas"}, "fuelpump.fill"},
        {false, {"meal", "food", "ingredient"}, "cup.and.saucer.fill"},
        {false, {"travel", "flight", "hotel"}, "airplane"},
        {false, {"rent", "utilities"}, "house.fill"},
        {false, {"delivery", "sales", "counter"}, "bag.fill"},
        {false, {"consult", "project", "retainer"}, "briefcase.fill"},
    };
    return rows;
}

}  // namespace

std::string transactionIconName(std::string_view title, std::string_view category, TransactionType type) {
    const std::string lowerTitle = text::lowercased(title);
    const std::string lowerCategory = text::lowercased(category);
    for (const IconRow& row : iconRows()) {
        const std::string& tested = row.title ? lowerTitle : lowerCategory;
        for (const std::string_view word : row.words)
            if (tested.find(word) != std::string::npos) return std::string(row.symbol);
    }
    // An empty title with an empty category also ends here, since no keyword is empty.
    return type == TransactionType::income ? "arrow.down.left" : "bag";
}

}  // namespace vorstel

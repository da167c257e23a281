/*
 * Flattens keyword groups, written by category, into one table per direction of money and sorts it
 * so that a search can stop at its first hit. Both accessors pass their groups through the same
 * sorting helper on the first call and return the finished table from then on. The entries are
 * views of string literals, so the tables own no text themselves.
 */
#include "language/CategoryKeywords.h"

#include "kit/Text.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace vorstel {
namespace {

// Used only while a table is being built: an initializer_list does not own its elements, so a
// group must not be kept beyond the call it is passed to.
struct KeywordGroup {
    std::string_view category;
    std::initializer_list<std::string_view> keywords;
};

std::vector<CategoryKeyword> longestFirst(std::initializer_list<KeywordGroup> groups) {
    // Each length is counted once here, so the sort compares stored numbers instead of counting
    // characters again at every comparison.
    std::vector<std::pair<std::size_t, CategoryKeyword>> counted;
    for (const auto& group : groups) {
        for (std::string_view keyword : group.keywords)
            counted.push_back({text::graphemeCount(keyword), CategoryKeyword{keyword, group.category}});
    }
    // std::sort does not keep equal elements in their given order, so the text decides between
    // equal lengths and the result does not depend on how the groups are written. "uber eats" (9)
    // comes before "uber" (4), and "agl" before "gas" (both 3).
    std::sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return a.second.keyword < b.second.keyword;
    });
    std::vector<CategoryKeyword> ordered;
    ordered.reserve(counted.size());
    for (const auto& [length, keyword] : counted) ordered.push_back(keyword);
    return ordered;
}

}  // namespace

const std::vector<CategoryKeyword>& expenseKeywords() {
    // Built once, on the first call; another thread calling meanwhile waits until it is finished.
    // Keywords have to be lower-case because the parser looks for them in lower-cased text. "coles
    // express" (13 characters, Fuel) is reached before "coles" (5, Groceries).
    static const std::vector<CategoryKeyword> table = longestFirst({
        {"Software",
         {"adobe",
          "figma",
          "notion",
          "slack",
          "github",
          "chatgpt",
          "openai",
          "canva",
          "google workspace",
          "dropbox",
          "zoom",
          "aws",
          "hosting",
          "domain",
          "software",
          "microsoft",
          "cloudflare",
          "vercel",
          "heroku",
          "digitalocean",
          "twilio",
          "sms credits",
          "developer tools",
          "email delivery",
          "sendgrid",
          "mailchimp"}},
        {"Supplies",
         {"staples", "officeworks", "paper", "printer", "printer ink", "ink", "packaging", "materials", "hardware",
          "bunnings", "stationery", "auspost", "australia post", "fedex", "dhl", "shipping", "supplies"}},
        {"Fuel",
         {"fuel", "gas", "petrol", "diesel", "shell", "bp", "chevron", "exxon", "7-eleven", "ampol", "caltex",
          "united petroleum", "mobil", "unleaded", "e10", "coles express"}},
        {"Meals",
         {"coffee", "starbucks", "lunch", "dinner", "breakfast", "restaurant", "cafe", "subway", "chipotle",
          "uber eats", "doordash", "mcdonalds", "kfc", "bakery", "bistro"}},
        {"Travel",
         {"uber", "lyft", "taxi", "flight", "airline", "hotel", "airbnb", "train", "parking", "toll", "qantas",
          "virgin australia", "jetstar", "metro", "transit", "travel"}},
        {"Groceries", {"woolworths", "coles", "aldi", "supermarket", "groceries", "costco", "trader joe", "iga"}},
        {"Equipment",
         {"apple", "apple store", "dell", "jb hi-fi", "harvey norman", "laptop", "macbook", "monitor", "computer",
          "electronics", "equipment"}},
        {"Marketing",
         {"facebook ads", "meta ads", "google ads", "adwords", "tiktok ads", "linkedin ads", "advertising",
          "marketing"}},
        {"Utilities",
         {"agl", "origin", "energy", "electricity", "power", "water", "gas bill", "telstra", "optus", "vodafone", "tpg",
          "internet", "broadband", "phone plan", "mobile plan"}},
        {"Subscriptions", {"netflix", "spotify", "youtube", "disney", "patreon", "substack", "apple.com/bill"}},
        {"Insurance", {"allianz", "nrma", "qbe", "aami", "insurance"}},
        {"Health", {"chemist", "pharmacy", "chemist warehouse", "medical", "dental"}},
        {"Rent & Housing", {"rent", "wework", "lease"}},
        {"Contractors", {"contractor", "freelance", "editing service"}},
        {"Fees", {"stripe fee", "processing fee"}},
    });
    return table;
}

const std::vector<CategoryKeyword>& incomeKeywords() {
    // "freelance" stands here under Side Hustle and in the expense table under Contractors; the
    // entry's type picks the table, so the two do not compete.
    static const std::vector<CategoryKeyword> table = longestFirst({
        {"Sales", {"stripe", "shopify", "pos", "square", "store", "invoice"}},
        {"Client", {"client", "retainer", "project", "acme"}},
        {"Consulting", {"consulting", "contract"}},
        {"Salary / Wages", {"salary", "wages", "payroll", "employer"}},
        {"Investment", {"dividend", "interest", "stocks", "crypto"}},
        {"Side Hustle", {"side hustle", "freelance", "upwork", "fiverr"}},
        {"Gift / Transfer", {"gift", "transfer", "etransfer"}},
        {"Refund", {"refund", "reimbursement", "cashback"}},
    });
    return table;
}

}  // namespace vorstel

/*
 * Drives the learning memory through what it learns, suggests, stores, reloads and forgets, with
 * the merchant memory it feeds beside it. A call such as learn changes the dictionaries in memory
 * at once, while the settings see the change only after the writer has been handed the work and
 * has run. That is why the tests flush before they look at stored text, and build new engines over
 * the same settings to prove a round trip. The held-write tests stop a background write midway to
 * fix the order of reload, reset and save. The last test guards the order of the keyword tables
 * that suggestions fall back on.
 */
#include "language/LearningMemoryEngine.h"

#include "kit/Text.h"
#include "language/CategoryKeywords.h"
#include "memory/HeldWriteFixture.h"
#include "memory/MemoryFixture.h"
#include "store/AccountingStore.h"
#include "support/LogCapture.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <limits>
#include <set>
#include <thread>

namespace vorstel::testing {
namespace {

// Builds a transaction with a fresh random id on each call, so two entries with the same title are
// still two transactions. Fields not set here, the date among them, keep their defaults.
Transaction entry(std::string title, std::string category, TransactionType type = TransactionType::expense,
                  double amount = 10, bool deductible = true) {
    Transaction t;
    t.id = Uuid::random();
    t.title = std::move(title);
    t.category = std::move(category);
    t.type = type;
    t.amount = amount;
    t.isTaxDeductible = deductible;
    return t;
}

// Holds both memories by pointer so that a test can drop them and load again from the same
// settings, as a restart would.
class LearningMemoryTest : public MemoryFixture {
protected:
    LearningMemoryTest() { remake(); }

    void remake() {
        // The learning memory is built on *merchants, so it goes first and comes back last. Both
        // old engines are gone before the new ones read the settings.
        memory.reset();
        merchants.reset();
        merchants = makeMerchants();
        memory = std::make_unique<LearningMemoryEngine>(LearningMemoryEngine::Dependencies{clock, writer, *merchants});
    }

    // A missing key comes back as JSON null, which is not equal to an empty object. A comparison
    // with object() therefore also proves that the key was written.
    nlohmann::json stored(std::string_view key) {
        auto text = storedText(key);
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }

    // Declared before the memory that refers to it, so it is destroyed after it.
    std::unique_ptr<NeuralVectorMemoryEngine> merchants;
    std::unique_ptr<LearningMemoryEngine> memory;
};

TEST_F(LearningMemoryTest, LearnsAMerchantFromATransaction) {
    // The two titles differ in spaces and capitals yet must meet under one key, "officeworks".
    // Amount, flag and frequency differ too, which shows field by field what a second learn
    // replaces and what it leaves.
    auto officeworks = entry("  Officeworks ", "Supplies", TransactionType::expense, 45.5, true);
    memory->learn(officeworks, RepeatFrequency::monthly);
    memory->learn(entry("officeworks", "Supplies", TransactionType::expense, 12.25, false), std::nullopt);

    EXPECT_EQ(memory->merchantCategoryMemory(), (LearningDictionary<std::string>{{"officeworks", "Supplies"}}));
    EXPECT_EQ(memory->merchantUsageCount().at("officeworks"), 2);
    EXPECT_EQ(memory->merchantMedianAmount().at("officeworks"), 12.25) << "the latest amount";
    EXPECT_FALSE(memory->merchantDeductibleMemory().at("officeworks"));
    EXPECT_EQ(memory->merchantFrequencyMemory().at("officeworks"), RepeatFrequency::monthly)
        << "kept without a new one";
    EXPECT_EQ(memory->customExpenseCategories().at("Supplies"), 2);

    // The merchant memory gets the title as typed, spaces included, and the kept frequency.
    const auto entries = merchants->allEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].merchantName, "Officeworks");  // the latest title as typed
    EXPECT_EQ(entries[0].repeatFrequency, RepeatFrequency::monthly);
    // Only the merchant memory is emptied here. The learning memory keeps its own dictionaries, so
    // the next learn is the third use of the merchant, and the stored counts below are 3.
    merchants->reset();
    memory->learn(officeworks, std::nullopt);
    EXPECT_EQ(merchants->allEntries()[0].merchantName, "  Officeworks ");

    // Stored as the eight dictionaries, read back by a new memory.
    flush();
    EXPECT_EQ(stored(memCatKey), (nlohmann::json{{"officeworks", "Supplies"}}));
    EXPECT_EQ(stored(memFreqKey), (nlohmann::json{{"officeworks", "Monthly"}}));
    EXPECT_EQ(stored(memCountKey), (nlohmann::json{{"officeworks", 3}}));
    EXPECT_EQ(stored(memCustomExpCatKey), (nlohmann::json{{"Supplies", 3}}));
    // A dictionary with no members is still stored, as an empty object.
    EXPECT_EQ(stored(memCustomIncCatKey), nlohmann::json::object());
    remake();
    EXPECT_EQ(memory->merchantUsageCount().at("officeworks"), 3);
    EXPECT_EQ(memory->getActiveCategories(TransactionType::expense), (std::vector<std::string>{"Supplies", "Other"}));
}

// learnFrequency adds to a merchant that is already known and does nothing else: it creates no
// merchant and counts no use, so a frequency can follow an add without doubling its counts.
TEST_F(LearningMemoryTest, AFrequencyLearntAfterTheAddCountsNothingAgainAndIsStored) {
    memory->learnFrequency("Gym Co", RepeatFrequency::weekly);
    EXPECT_TRUE(memory->merchantFrequencyMemory().empty()) << "a merchant not learnt yet";
    memory->learn(entry("Gym Co", "Fitness"), std::nullopt);
    memory->learnFrequency("  gym co ", RepeatFrequency::weekly);
    // A title that is blank after trimming has no key to store under, so monthly must not appear
    // anywhere.
    memory->learnFrequency("   ", RepeatFrequency::monthly);
    EXPECT_EQ(memory->merchantFrequencyMemory(),
              (LearningDictionary<RepeatFrequency>{{"gym co", RepeatFrequency::weekly}}));
    EXPECT_EQ(memory->merchantUsageCount().at("gym co"), 1);
    EXPECT_EQ(memory->customExpenseCategories().at("Fitness"), 1);
    flush();
    EXPECT_EQ(stored(memFreqKey), (nlohmann::json{{"gym co", "Weekly"}}));
}

// Separates two effects of learn: pointing a merchant to a category and counting a use of that
// category. "Other" and an empty category do the first without the second, and a blank title does
// neither.
TEST_F(LearningMemoryTest, OtherAndBlankTitlesAreHandledAsTheRulesSay) {
    memory->learn(entry("Corner Shop", "Other"), std::nullopt);
    EXPECT_EQ(memory->merchantCategoryMemory().at("corner shop"), "Other");
    EXPECT_TRUE(memory->customExpenseCategories().empty()) << "no use counted for Other";

    memory->learn(entry("   ", "Supplies"), std::nullopt);
    memory->learn(entry("Kiosk", ""), std::nullopt);
    // Two merchants, "corner shop" and "kiosk". The blank title added none, and its "Supplies" is
    // missing from the counts checked below.
    EXPECT_EQ(memory->merchantCategoryMemory().size(), 2u);
    EXPECT_EQ(memory->merchantCategoryMemory().at("kiosk"), "");
    EXPECT_TRUE(memory->customExpenseCategories().empty());
}

TEST_F(LearningMemoryTest, ActiveCategoriesFollowUse) {
    // With no use counted, each type answers with a single default of its own followed by "Other".
    EXPECT_EQ(memory->getActiveCategories(TransactionType::expense), (std::vector<std::string>{"Expenses", "Other"}));
    EXPECT_EQ(memory->getActiveCategories(TransactionType::income), (std::vector<std::string>{"Sales", "Other"}));

    // Software is used twice and Meals once, so the list follows the counts and not the order of
    // learning. "Other" stays at the end without a count.
    memory->learn(entry("Adobe", "Software"), std::nullopt);
    memory->learn(entry("Cafe", "Meals"), std::nullopt);
    memory->learn(entry("Figma", "Software"), std::nullopt);
    EXPECT_EQ(memory->getActiveCategories(TransactionType::expense),
              (std::vector<std::string>{"Software", "Meals", "Other"}));
    // The name is stored as "Travel", so the typed capitals do not matter. Bank, Meals and Travel
    // now stand at 1 each behind Software at 2, which leaves their order to the text comparison.
    memory->recordCategoryUsage("travel", TransactionType::expense);
    memory->recordCategoryUsage("Bank", TransactionType::expense);
    EXPECT_EQ(memory->getActiveCategories(TransactionType::expense),
              (std::vector<std::string>{"Software", "Bank", "Meals", "Travel", "Other"}))
        << "equal counts in ascending text order";
    // Uses are counted per transaction type: four expense categories leave the income list at its
    // default.
    EXPECT_EQ(memory->getActiveCategories(TransactionType::income), (std::vector<std::string>{"Sales", "Other"}));
}

TEST_F(LearningMemoryTest, CustomCategoriesAreNamedCountedRenamedAndRemoved) {
    // Trimmed and capitalised to "Pet Care", and adding it counts as one use. The next two calls
    // add nothing, since "other" is reserved in any capitals and a blank name is no name.
    memory->addCustomCategory("  pet care ", TransactionType::expense);
    memory->addCustomCategory("other", TransactionType::expense);
    memory->addCustomCategory("   ", TransactionType::expense);
    EXPECT_EQ(memory->customExpenseCategories(), (LearningDictionary<std::int64_t>{{"Pet Care", 1}}));

    // Five uses give a count that can be followed through the rename. The corrections after it add
    // none, so "Apps" must arrive with exactly 5.
    for (int i = 0; i < 5; ++i) memory->recordCategoryUsage("Software", TransactionType::expense);
    memory->learnCorrection("Adobe", "software", std::nullopt);
    memory->learnCorrection("Figma", "SOFTWARE", std::nullopt);
    memory->learnCorrection("Cafe", "Meals", std::nullopt);
    // A rename moves the count and also repoints the merchants of the old category. Adobe and
    // Figma were taught in different capitals and both have to follow, while Cafe, in another
    // category, stays.
    memory->renameCustomCategory("Software", "apps", TransactionType::expense);
    EXPECT_EQ(memory->customExpenseCategories(), (LearningDictionary<std::int64_t>{{"Apps", 5}, {"Pet Care", 1}}));
    EXPECT_EQ(memory->merchantCategoryMemory().at("adobe"), "Apps");
    EXPECT_EQ(memory->merchantCategoryMemory().at("figma"), "Apps");
    EXPECT_EQ(memory->merchantCategoryMemory().at("cafe"), "Meals");
    EXPECT_EQ(memory->userCorrectionHistory().at("adobe"), "software") << "corrections are history";

    // A name that had no count arrives with 1; an existing count of the new name is replaced.
    memory->renameCustomCategory("Nothing", "Pet care", TransactionType::expense);
    // "Pet Care" already stood at 1, so adding the counts instead of replacing would show 2 here.
    EXPECT_EQ(memory->customExpenseCategories().at("Pet Care"), 1);
    memory->renameCustomCategory("Apps", "Other", TransactionType::expense);
    EXPECT_EQ(memory->customExpenseCategories().at("Apps"), 5) << "never renamed to Other";

    // The name is matched whatever its capitals: "apps" removes "Apps". Only the count goes.
    memory->removeCustomCategory("apps", TransactionType::expense);
    EXPECT_FALSE(memory->customExpenseCategories().count("Apps"));
    EXPECT_EQ(memory->merchantCategoryMemory().at("adobe"), "Apps") << "merchants keep pointing to it";
}

// A correction replaces the category of a merchant in both memories and leaves the rest of what
// was learnt. The Uber entry starts with a flag of false and a weekly frequency so that a reset to
// defaults would show.
TEST_F(LearningMemoryTest, CorrectionsPointTheMerchantToTheChosenCategory) {
    memory->learn(entry("Uber", "Travel", TransactionType::expense, 30, false), RepeatFrequency::weekly);
    memory->learnCorrection("UBER", "Client Travel", std::nullopt);
    EXPECT_EQ(memory->merchantCategoryMemory().at("uber"), "Client Travel");
    EXPECT_EQ(memory->userCorrectionHistory().at("uber"), "Client Travel");
    EXPECT_FALSE(memory->merchantDeductibleMemory().at("uber")) << "kept without a new flag";
    EXPECT_EQ(memory->merchantUsageCount().at("uber"), 1) << "a correction is not a use";
    // learnCorrection does not count the category as used. recordUserCorrection, further down,
    // does.
    EXPECT_EQ(memory->customExpenseCategories().count("Client Travel"), 0u);
    auto match = merchants->findBestMatch("uber");
    EXPECT_EQ(match->category, "Client Travel");
    EXPECT_FALSE(match->isTaxDeductible);
    EXPECT_EQ(match->repeatFrequency, RepeatFrequency::weekly);

    // A merchant never learnt: deductible unless told otherwise.
    memory->learnCorrection("Dentist", "Health", std::nullopt);
    EXPECT_TRUE(merchants->findBestMatch("dentist")->isTaxDeductible);
    // The default flag goes to the merchant memory only. The learning memory records no flag that
    // nobody gave, so a later lookup can still tell unknown from chosen.
    EXPECT_FALSE(memory->merchantDeductibleMemory().count("dentist"));

    memory->recordUserCorrection("Gym", "Health", false);
    EXPECT_FALSE(memory->merchantDeductibleMemory().at("gym"));
    // Exactly 1, from recordUserCorrection. The Dentist correction to the same category added
    // nothing.
    EXPECT_EQ(memory->customExpenseCategories().at("Health"), 1);

    memory->learnCorrection("  ", "Health", true);
    // Uber, Dentist and Gym. The blank title left no history either.
    EXPECT_EQ(memory->userCorrectionHistory().size(), 3u);
}

// Each row teaches an emptied memory at most one thing or two and asks for one title, so that the
// answer shows which source won.
TEST_F(LearningMemoryTest, SuggestsACategoryForATitle) {
    struct Case {
        const char* name;
        // Left empty where the row needs no teaching. Calling an empty std::function throws, hence
        // the check in the loop.
        std::function<void(LearningMemoryEngine&)> teach;
        const char* title;
        TransactionType type;
        CategorySuggestion expected;
    };
    // Expected values are the category, whether it is deductible and, in the unmatched expense row
    // alone, a third flag that the other rows leave at its default. The later rows pit sources
    // against each other. "current account fee" contains "rent" only inside a word, so the learnt
    // "Office Rent" must lose and the keyword table answers "Rent & Housing". "zzyzx deil"
    // misspells the learnt name, so no exact search finds it and the merchant memory has to.
    const std::vector<Case> cases = {
        {"keyword, longest first", {}, "Uber Eats order", TransactionType::expense, {"Meals", true}},
        {"gas bill before gas", {}, "Gas bill March", TransactionType::expense, {"Utilities", true}},
        {"apple.com/bill before apple", {}, "APPLE.COM/BILL 123", TransactionType::expense, {"Subscriptions", true}},
        {"coles express is a fuel station", {}, "Shell Coles Express", TransactionType::expense, {"Fuel", true}},
        {"coles alone is groceries", {}, "Coles Supermarkets", TransactionType::expense, {"Groceries", true}},
        {"unmatched income", {}, "Mystery deposit", TransactionType::income, {"Sales", false}},
        {"unmatched expense", {}, "Mystery charge", TransactionType::expense, {"Other", true, false}},
        {"learnt merchant before keywords",
         [](LearningMemoryEngine& m) { m.learnCorrection("uber", "Client Travel", std::nullopt); },
         "uber trip",
         TransactionType::expense,
         {"Client Travel", true}},
        {"learnt deductibility",
         [](LearningMemoryEngine& m) {
             // Meals is deductible in the keyword row above, so the expected false has to come
             // from the flag taught here.
             m.learn(entry("Harbour Cafe", "Meals", TransactionType::expense, 5, false), {});
         },
         "harbour cafe latte",
         TransactionType::expense,
         {"Meals", false}},
        {"longest learnt merchant",
         [](LearningMemoryEngine& m) {
             // Both names occur as whole words in the title. The shorter is taught first, and the
             // longer still has to win.
             m.learnCorrection("uber", "Travel", true);
             m.learnCorrection("uber eats", "Client Meals", true);
         },
         "uber eats sydney",
         TransactionType::expense,
         {"Client Meals", true}},
        // The keyword table still searches plain substrings; only learnt names need whole words.
        {"learnt rent does not claim current",
         [](LearningMemoryEngine& m) { m.learnCorrection("rent", "Office Rent", false); },
         "current account fee",
         TransactionType::expense,
         {"Rent & Housing", true}},
        {"learnt co does not capture coffee",
         [](LearningMemoryEngine& m) { m.learnCorrection("co", "Consulting", true); },
         "coffee beans",
         TransactionType::expense,
         {"Meals", true}},
        {"learnt bp still found",
         [](LearningMemoryEngine& m) { m.learnCorrection("BP", "Car", true); },
         "bp connect 4021",
         TransactionType::expense,
         {"Car", true}},
        {"used category name",
         [](LearningMemoryEngine& m) { m.addCustomCategory("pet care", TransactionType::expense); },
         "vet and pet care",
         TransactionType::expense,
         {"Pet Care", true}},
        {"merchant memory last",
         [](LearningMemoryEngine& m) { m.learn(entry("Zzyzx Deli", "Meals", TransactionType::expense, 5, false), {}); },
         "zzyzx deil",
         TransactionType::income,
         {"Meals", false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears both memories, so nothing taught by one row can answer the next.
        memory->resetMemory();
        if (c.teach) c.teach(*memory);
        // The empty history keeps earlier transactions out of the answer. They have a test of
        // their own.
        EXPECT_EQ(memory->suggestCategory(c.title, c.type, std::vector<Transaction>{}), c.expected);
    }
}

// The titles of earlier transactions are searched for inside the new title, ignoring capitals. The
// longest hit wins, and between equal lengths the one that comes first in the list.
TEST_F(LearningMemoryTest, EarlierTransactionsSuggestLongestTitleFirst) {
    // The empty title would be found in every text as a substring. Its category "Never" is
    // expected nowhere, which proves that such entries are skipped.
    std::vector<Transaction> history = {
        entry("Bank", "Fees", TransactionType::expense, 1, false),
        entry("", "Never", TransactionType::expense),
        entry("City Bank", "Interest", TransactionType::income, 1, false),
        entry("Town Bank", "Loans", TransactionType::expense, 1, true),
        entry("CITY BANK", "Later", TransactionType::expense, 1, true),
    };
    // suggestCategory takes either this prepared form or the plain list. The checks use both, and
    // the same rules must hold for each.
    const SuggestionHistory prepared(history);
    // "bank" (4 letters) and "city bank" (9) both occur, so Fees loses. Interest comes from an
    // income entry although an expense is asked for: the history is not filtered by type.
    EXPECT_EQ(memory->suggestCategory("City Bank transfer", TransactionType::expense, prepared),
              (CategorySuggestion{"Interest", false}))
        << "the longest title, the earlier of two alike";
    // Both titles have 9 letters. Town Bank stands first in the text asked about, but City Bank
    // stands first in the list, and the list decides.
    EXPECT_EQ(memory->suggestCategory("town bank and city bank", TransactionType::expense, prepared),
              (CategorySuggestion{"Interest", false}))
        << "equal lengths: the earlier transaction";
    // "bank" is found inside "banking" here, unlike learnt merchant names, which need whole words.
    EXPECT_EQ(memory->suggestCategory("banking", TransactionType::expense, history),
              (CategorySuggestion{"Fees", false}))
        << "plain substring search";
    EXPECT_EQ(memory->suggestCategory("Nothing here", TransactionType::expense, history),
              (CategorySuggestion{"Other", true, false}))
        << "an answer that says nothing of the title";
}

// Counts are zoom 5, coffee 3, uber 3 and "never used co" 0. The correction makes that last
// merchant known without a use, so it is listed, but behind the others. Names come back
// capitalised for display.
TEST_F(LearningMemoryTest, TopMerchantsByUse) {
    for (int i = 0; i < 3; ++i) memory->learn(entry("coffee", "Meals"), std::nullopt);
    for (int i = 0; i < 3; ++i) memory->learn(entry("uber", "Travel"), std::nullopt);
    for (int i = 0; i < 5; ++i) memory->learn(entry("zoom", "Software"), std::nullopt);
    memory->learnCorrection("never used co", "Other", std::nullopt);
    EXPECT_EQ(memory->topMerchantNames(2), (std::vector<std::string>{"Zoom", "Coffee"}));
    EXPECT_EQ(memory->topMerchantNames(10), (std::vector<std::string>{"Zoom", "Coffee", "Uber", "Never Used Co"}));
    EXPECT_TRUE(memory->topMerchantNames(0).empty());
}

// Seeding learns each merchant once, from the first of its rows that has a usable category. The
// books hold a second Uber row, a Bunnings row under "Other", a blank title and a Client A row
// with no category, none of which may leave a mark.
TEST_F(LearningMemoryTest, SeedsFromTheBooksOnceAndSavesOnce) {
    const std::vector<Transaction> books = {
        entry("Uber", "Travel"),
        entry("UBER ", "Client Travel"),
        entry("Bunnings", "Other"),
        entry("Bunnings", "Supplies"),
        entry("  ", "Supplies"),
        entry("Client A", "", TransactionType::income),
        entry("Client A", "Consulting", TransactionType::income),
    };
    // Taken before the seeding, so that only the writes it causes are counted.
    const std::size_t writesBefore = writer.writeCount();
    memory->learnIfMemoryEmpty(NewestFirst<Transaction>(books));
    EXPECT_EQ(
        memory->merchantCategoryMemory(),
        (LearningDictionary<std::string>{{"bunnings", "Supplies"}, {"client a", "Consulting"}, {"uber", "Travel"}}));
    // Two Uber rows, one use: seeding records what a merchant is, not how often it occurs in the
    // books.
    EXPECT_EQ(memory->merchantUsageCount().at("uber"), 1);
    EXPECT_EQ(memory->customIncomeCategories().at("Consulting"), 1);

    memory->learnIfMemoryEmpty(NewestFirst<Transaction>(std::vector<Transaction>{entry("Zoom", "Software")}));
    EXPECT_FALSE(memory->merchantCategoryMemory().count("zoom")) << "a memory that knows merchants is not seeded";

    // Saves that are queued and saves that a flush brings forward must both be done before the
    // count is read, or an extra write could slip in after the check.
    mainQueue.runPending();
    flush();
    EXPECT_EQ(writer.writeCount(), writesBefore + 1) << "one write for the whole seeding";
    EXPECT_EQ(stored(memCatKey).size(), 3u);
    // The merchant memory was filled as well, and its entries went out in that same single write.
    EXPECT_EQ(stored(NeuralVectorMemoryEngine::storageKey).size(), 3u);
}

TEST_F(LearningMemoryTest, ResetForgetsEverythingAndRemovesTheKeys) {
    memory->learn(entry("Uber", "Travel"), RepeatFrequency::weekly);
    memory->learnCorrection("Uber", "Client Travel", true);
    // The memory does not write this key in these tests, yet a reset has to remove it with its
    // own.
    settings.setText(AccountingStore::kBusinessTypeKey, "Cafe");
    flush();
    // Asserts that the keys exist first. Without this, their absence after the reset would prove
    // nothing.
    for (std::string_view key : learningMemoryKeys) ASSERT_TRUE(settings.contains(key)) << key;
    ASSERT_TRUE(settings.contains(NeuralVectorMemoryEngine::storageKey));

    memory->learn(entry("Lyft", "Travel"), std::nullopt);  // still waiting to be written
    memory->resetMemory();
    for (std::string_view key : learningMemoryKeys) EXPECT_FALSE(settings.contains(key)) << key;
    EXPECT_FALSE(settings.contains(NeuralVectorMemoryEngine::storageKey));
    EXPECT_FALSE(settings.contains(AccountingStore::kBusinessTypeKey));
    EXPECT_TRUE(memory->merchantCategoryMemory().empty());
    EXPECT_EQ(merchants->entryCount(), 0u);
    // Before the reset the same question would have found the learnt "Client Travel".
    EXPECT_EQ(memory->suggestCategory("uber", TransactionType::expense, std::vector<Transaction>{}),
              (CategorySuggestion{"Travel", true}))
        << "back to the keyword table";

    // Gives the Lyft change, queued before the reset, its chance to be written. Had the reset left
    // it waiting, the keys would reappear here.
    mainQueue.runPending();
    flush();
    for (std::string_view key : learningMemoryKeys)
        EXPECT_FALSE(settings.contains(key)) << "nothing until the next save";
    memory->learn(entry("Zoom", "Software"), std::nullopt);
    flush();
    // Neither Uber nor Lyft returns with the next save.
    EXPECT_EQ(stored(memCatKey), (nlohmann::json{{"zoom", "Software"}}));
}

// Each dictionary loads by itself, so one bad key costs only its own content. What cannot be read
// is copied to another key before a later save can overwrite it.
TEST_F(LearningMemoryTest, AnUnreadableKeyIsKeptAsideAndTheOthersLoad) {
    memory->learn(entry("Uber", "Travel"), std::nullopt);
    flush();
    // Valid JSON with a value of the wrong type, while the next line stores something that is no
    // text at all. Both count as unreadable.
    storeText(memCountKey, "{\"uber\": \"many\"}");
    settings.setInteger(memDedKey, 3);

    // The engines read the settings while they are built, so the capture must be in place before
    // remake.
    LogCapture log;
    remake();
    EXPECT_EQ(memory->merchantCategoryMemory().at("uber"), "Travel");
    EXPECT_TRUE(memory->merchantUsageCount().empty());
    EXPECT_TRUE(memory->merchantDeductibleMemory().empty());
    const auto countAside = asideKeys(memCountKey);
    ASSERT_EQ(countAside.size(), 1u);
    EXPECT_EQ(*storedText(countAside[0]), "{\"uber\": \"many\"}");
    const auto dedAside = asideKeys(memDedKey);
    ASSERT_EQ(dedAside.size(), 1u);
    // The value is kept in its own type, as the integer 3 and not as text.
    EXPECT_EQ(settings.integerValue(dedAside[0]), 3);
    EXPECT_EQ(log.lines().size(), 2u);

    // The next save writes fresh values and leaves the kept ones alone.
    memory->learn(entry("Uber", "Travel"), std::nullopt);
    flush();
    // Counting starts again at 1 because the unreadable dictionary was loaded as empty.
    EXPECT_EQ(stored(memCountKey), (nlohmann::json{{"uber", 1}}));
    EXPECT_EQ(*storedText(countAside[0]), "{\"uber\": \"many\"}");
}

// Here the dictionaries have the right shape and only single members break a rule, so the good
// members stay. Compare the test above, where the whole key is set aside.
TEST_F(LearningMemoryTest, BadMembersAreDroppedAndCountsStopAtTheLimit) {
    // The negative count and the blank name go. Zoom keeps the largest value the type can hold.
    storeText(memCountKey,
              nlohmann::json{{"uber", -3}, {" ", 2}, {"zoom", std::numeric_limits<std::int64_t>::max()}}.dump());
    storeText(memCustomExpCatKey, nlohmann::json{{"Other", 4}, {"", 1}, {"Software", 2}, {"Meals", -1}}.dump());
    storeText(memCatKey, nlohmann::json{{"", "Travel"}, {"zoom", "Software"}}.dump());
    LogCapture log;
    remake();
    EXPECT_EQ(memory->merchantUsageCount(),
              (LearningDictionary<std::int64_t>{{"zoom", std::numeric_limits<std::int64_t>::max()}}));
    EXPECT_EQ(memory->customExpenseCategories(), (LearningDictionary<std::int64_t>{{"Software", 2}}));
    EXPECT_EQ(memory->merchantCategoryMemory(), (LearningDictionary<std::string>{{"zoom", "Software"}}));
    // The usage counts lose two members and the categories three, yet each dictionary logs once.
    EXPECT_EQ(log.lines().size(), 3u) << "one line per dictionary";

    memory->learn(entry("Zoom", "Software"), std::nullopt);
    // One more use would overflow a signed 64-bit integer, which is undefined behaviour in C++, so
    // the count stays at its maximum.
    EXPECT_EQ(memory->merchantUsageCount().at("zoom"), std::numeric_limits<std::int64_t>::max());
    auto odd = entry("Odd", "Software");
    // JSON cannot express NaN. The amount is left out while the merchant is still learnt, and the
    // stored dictionary holds only Zoom's 10.
    odd.amount = std::numeric_limits<double>::quiet_NaN();
    memory->learn(odd, std::nullopt);
    EXPECT_FALSE(memory->merchantMedianAmount().count("odd"));
    flush();
    EXPECT_EQ(stored(memAmtKey).size(), 1u) << "the dictionary still stores";
}

// A reload treats its keys in two ways: a key that is present replaces its dictionary whole, so
// Uber gives way to Lyft without a merge, and an absent key changes nothing.
TEST_F(LearningMemoryTest, ReloadingKeepsADictionaryWhoseKeyIsGone) {
    memory->learn(entry("Uber", "Travel"), std::nullopt);
    flush();
    storeText(memCatKey, "{\"lyft\":\"Travel\"}");
    settings.remove(memCountKey);
    memory->reloadMemoryFromDisk();
    EXPECT_EQ(memory->merchantCategoryMemory(), (LearningDictionary<std::string>{{"lyft", "Travel"}}));
    EXPECT_EQ(memory->merchantUsageCount().at("uber"), 1) << "an absent key leaves its dictionary as it was";
    EXPECT_EQ(memory->suggestCategory("lyft home", TransactionType::expense, std::vector<Transaction>{}).category,
              "Travel");
}

// Both memories over settings whose background writes a test holds at the door.
class LearningMemoryHeldWriteTest : public HeldWriteFixture {
protected:
    // Plain members, since these tests never rebuild the engines. The order matters because the
    // second is constructed on the first.
    NeuralVectorMemoryEngine merchants{{clock, writer, embeddings}};
    LearningMemoryEngine memory{{clock, writer, merchants}};
};

// A reload after a restore discards the changes still waiting for the writer; a dictionary whose key
// the restore left out keeps them, and so must the next save.
TEST_F(LearningMemoryHeldWriteTest, AKeptDictionaryStoresTheChangesTheReloadDiscarded) {
    memory.learn(entry("Uber", "Travel"), std::nullopt);
    writer.flush();

    // From here a background write that reaches the settings stops there until it is released.
    settings.hold();
    merchants.learn("Acme", "Supplies", true, std::nullopt);
    mainQueue.runPending();
    // Waits until that write has really arrived. Otherwise the Zoom change could join it, and
    // nothing would be left waiting for the reload to discard.
    settings.waitForWaiting();  // the merchant memory's write is in flight
    memory.learn(entry("Zoom", "Software"), std::nullopt);
    mainQueue.runPending();  // its hand-over waits behind that write

    settings.remove(memCatKey);  // the restored settings lack the categories
    {
        // The hold is still on, so the opener is there to release it should the reload have to
        // wait for the write in flight.
        LateRelease opener(settings);
        memory.reloadMemoryFromDisk();
    }
    // The category key was absent, so the dictionary in memory kept Zoom. The stored text checked
    // below depends on it.
    ASSERT_EQ(memory.merchantCategoryMemory().count("zoom"), 1u);

    // A new change to the same dictionary triggers the save. That save must write all three
    // merchants: Uber's stored copy was removed, Zoom's write was discarded, and only Lyft is new.
    memory.learn(entry("Lyft", "Travel"), std::nullopt);
    writer.flush();
    const auto text = settings.dataValue(memCatKey);
    ASSERT_TRUE(text);
    EXPECT_EQ(nlohmann::json::parse(std::string(text->begin(), text->end())),
              (nlohmann::json{{"uber", "Travel"}, {"zoom", "Software"}, {"lyft", "Travel"}}));
}

// The reset (of a log-out, say) never waits for the writer, and the write of the old memory in
// flight cannot bring a key back.
TEST_F(LearningMemoryHeldWriteTest, AResetReturnsAtOnceAndTheWriteInFlightCannotUndoIt) {
    settings.setText(AccountingStore::kBusinessTypeKey, "Cafe");
    memory.learn(entry("Uber", "Travel"), std::nullopt);
    holdAWriteInFlight();  // both memories' write
    memory.learn(entry("Lyft", "Travel"), std::nullopt);
    mainQueue.runPending();  // behind it

    // All keys a reset must clear: the learning memory's own, the merchant memory's and the
    // business type.
    std::vector<std::string> keys(learningMemoryKeys.begin(), learningMemoryKeys.end());
    keys.emplace_back(NeuralVectorMemoryEngine::storageKey);
    keys.emplace_back(AccountingStore::kBusinessTypeKey);
    {
        LateRelease opener(settings);
        memory.resetMemory();
        // Asked inside the block, before the opener goes out of scope. A reset that waited for the
        // writer could only have returned after the release.
        EXPECT_FALSE(opener.released()) << "it returned while the write was held";
        EXPECT_TRUE(memory.merchantCategoryMemory().empty());
    }
    // Lets the held write and the one behind it finish. Only after that does a missing key show
    // that neither restored it.
    settle();
    for (const auto& key : keys) EXPECT_FALSE(settings.contains(key)) << key << " came back";

    memory.learn(entry("Zoom", "Software"), std::nullopt);
    settle();
    const auto text = settings.dataValue(memCatKey);
    ASSERT_TRUE(text);
    // The reset cancels old writes only: a change made afterwards is stored, and without Uber or
    // Lyft.
    EXPECT_EQ(nlohmann::json::parse(std::string(text->begin(), text->end())), (nlohmann::json{{"zoom", "Software"}}));
    EXPECT_EQ(merchants.entryCount(), 1u);
}

// The order of the rows decides answers, since a short keyword can sit inside a longer one. "uber
// eats" must be tried before "uber" and "gas bill" before "gas".
TEST(CategoryKeywordsTest, TablesHoldEachKeywordOnceLongestFirst) {
    // The fixed sizes make a row that was lost or added by accident show up. Change them together
    // with the tables.
    EXPECT_EQ(expenseKeywords().size(), 157u);
    EXPECT_EQ(incomeKeywords().size(), 30u);
    for (const auto* table : {&expenseKeywords(), &incomeKeywords()}) {
        // A new set for each table, so the same keyword may stand in both.
        std::set<std::string_view> seen;
        for (std::size_t i = 0; i < table->size(); ++i) {
            const auto& row = (*table)[i];
            EXPECT_TRUE(seen.insert(row.keyword).second) << row.keyword;
            // Titles match whatever their capitals, as "APPLE.COM/BILL" does above, so the
            // keywords themselves are kept in lower case.
            EXPECT_EQ(text::lowercased(row.keyword), row.keyword);
            if (i == 0) continue;
            const auto& before = (*table)[i - 1];
            // Length is counted in graphemes, the characters a reader sees, and not in bytes.
            const auto a = text::graphemeCount(before.keyword);
            const auto b = text::graphemeCount(row.keyword);
            // Longer first, then ascending text for equal lengths. The strict comparison leaves
            // exactly one valid order.
            EXPECT_TRUE(a > b || (a == b && before.keyword < row.keyword)) << before.keyword << " / " << row.keyword;
        }
    }
}

}  // namespace
}  // namespace vorstel::testing

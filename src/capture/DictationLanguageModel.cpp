/*
 * Builds the model text in three stages: amounts and things become word lists, templates are
 * filled with them to make sentences, and the sentences are counted and smoothed into n-gram
 * lines. allSentences runs the first two stages and arpaOf the third, so sentences() and
 * arpaText() always work from the same sentences. Within arpaOf each gram is a vector of word ids,
 * turned back into words only for printing. Probabilities have to be worked out from the lowest
 * order up, because each back-off weight needs the order below it. Nothing but constant tables is
 * kept between calls.
 */
#include "capture/DictationLanguageModel.h"

#include "language/CategoryKeywords.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>
#include <variant>

namespace vorstel {

namespace {
namespace entry_phrases {

using Sentence = std::vector<std::string>;

// The word for n stands at index n - 1; there is no word for zero, so callers must not ask for it.
constexpr std::array<std::string_view, 19> kUnits{
    "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",    "ten",
    "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit less two, since everything below twenty has its own word in kUnits.
constexpr std::array<std::string_view, 8> kTens{"twenty", "thirty",  "forty",  "fifty",
                                                "sixty",  "seventy", "eighty", "ninety"};

// 1 to 99 in words.
void addNumber(int n, Sentence& out) {
    if (n < 20) {
        out.emplace_back(kUnits[static_cast<std::size_t>(n - 1)]);
        return;
    }
    // For 45 this takes kTens[2], "forty", and the next line kUnits[4], "five"; for 40 the
    // remainder is 0 and "forty" stands alone.
    out.emplace_back(kTens[static_cast<std::size_t>(n / 10 - 2)]);
    if (n % 10 != 0) out.emplace_back(kUnits[static_cast<std::size_t>(n % 10 - 1)]);
}

Sentence number(int n) {
    Sentence out;
    addNumber(n, out);
    return out;
}

// Empty parts add nothing, which is how an amount without a unit is made.
Sentence joined(std::initializer_list<Sentence> parts) {
    Sentence out;
    for (const Sentence& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The amounts, each as said, in four kinds drawn equally often so that none outweighs the others by
// its number: amounts under a hundred, hundreds, thousands, and dollars with cents.
using AmountKinds = std::array<std::vector<Sentence>, 4>;

// The kinds come out at very different sizes: 495 small amounts, 1792 hundreds, 262 thousands and
// 396 with cents. addSentences therefore draws the kind first and the amount within it second; one
// flat list would be mostly hundreds. No kind may be left empty, because its size is used as a
// divisor there.
AmountKinds amounts() {
    // Most amounts are said with "dollars", many with no unit at all, a few in slang.
    static const std::array<Sentence, 5> units{Sentence{"dollars"}, Sentence{}, Sentence{"dollars"}, Sentence{},
                                               Sentence{"bucks"}};
    AmountKinds kinds;
    // std::tie yields references, so the four names write straight into `kinds`; binding to a copy
    // of the array would leave the returned lists empty.
    auto [small, hundreds, thousands, withCents] = std::tie(kinds[0], kinds[1], kinds[2], kinds[3]);
    for (int n = 1; n <= 99; ++n) {
        for (const Sentence& unit : units) {
            // The singular is needed only here: "one dollar", but "one" and "two dollars" stay as
            // they are.
            const bool oneDollar = n == 1 && unit == Sentence{"dollars"};
            small.push_back(joined({number(n), oneDollar ? Sentence{"dollar"} : unit}));
        }
    }
    // One counter runs through both the hundreds and the thousands, giving each amount a single
    // unit instead of all five. The first results are "a hundred dollars", "one hundred", "one
    // hundred one dollars", "one hundred and one" and "one hundred two bucks". Adding or moving a
    // line that calls withUnit shifts the unit of every amount after it.
    std::size_t turn = 0;
    auto withUnit = [&](Sentence amount) { return joined({amount, units[turn++ % units.size()]}); };
    hundreds.push_back(withUnit({"a", "hundred"}));
    for (int h = 1; h <= 9; ++h) {
        hundreds.push_back(withUnit(joined({number(h), {"hundred"}})));
        for (int r = 1; r <= 99; ++r) {
            hundreds.push_back(withUnit(joined({number(h), {"hundred"}, number(r)})));
            hundreds.push_back(withUnit(joined({number(h), {"hundred", "and"}, number(r)})));
        }
    }
    thousands.push_back(withUnit({"a", "thousand"}));
    for (int t = 1; t <= 99; ++t) thousands.push_back(withUnit(joined({number(t), {"thousand"}})));
    for (int t = 1; t <= 9; ++t) {
        for (int h = 1; h <= 9; ++h)
            thousands.push_back(withUnit(joined({number(t), {"thousand"}, number(h), {"hundred"}})));
        // Only round tens follow "thousand and", as in "two thousand and thirty", which keeps this
        // kind small.
        for (int r = 10; r <= 90; r += 10)
            thousands.push_back(withUnit(joined({number(t), {"thousand", "and"}, number(r)})));
    }
    // Every figure of dollars with cents taken in turn from ten to ninety nine, in four forms. (Cents
    // alone are not an amount an entry is said in.)
    int cents = 10;
    // The cents move on with every form, not with every dollar figure, so the four forms of one
    // figure differ. At d = 12 they have reached 54, giving "twelve fifty four", "twelve dollars
    // fifty five", "twelve dollars and fifty six cents" and "twelve dollars fifty seven cents".
    // After 99 they start again at 10, so the cents are always two digits.
    for (int d = 1; d <= 99; ++d) {
        for (int form = 0; form < 4; ++form) {
            const Sentence c = number(cents);
            cents = cents == 99 ? 10 : cents + 1;
            switch (form) {
                case 0: withCents.push_back(joined({number(d), c})); break;  // the price form
                case 1: withCents.push_back(joined({number(d), {"dollars"}, c})); break;
                case 2: withCents.push_back(joined({number(d), {"dollars", "and"}, c, {"cents"}})); break;
                default: withCents.push_back(joined({number(d), {"dollars"}, c, {"cents"}})); break;
            }
        }
    }
    return kinds;
}

// A template's parts: words, or a slot.
enum class Slot { amount, thing, time };
using Part = std::variant<std::string_view, Slot>;
using Template = std::vector<Part>;

// Plain words are held as views of string literals, which live as long as the program. The list is
// built on the first call and shared by reference afterwards. Its order matters: addSentences
// picks a template by position, so inserting one changes which draws the later ones get.
const std::vector<Template>& moneyOutTemplates() {
    static const std::vector<Template> templates{
        {"spent", Slot::amount, "on", Slot::thing, Slot::time},
        {"spent", Slot::amount, "at", Slot::thing, Slot::time},
        {"spent", Slot::amount, "for", Slot::thing, Slot::time},
        {"paid", Slot::amount, "for", Slot::thing, Slot::time},
        {"paid", Slot::amount, "to", Slot::thing, Slot::time},
        {"paid", Slot::amount, "at", Slot::thing, Slot::time},
        {"paid", Slot::thing, Slot::amount, Slot::time},
        {Slot::amount, "for", Slot::thing, Slot::time},
        {Slot::amount, "on", Slot::thing, Slot::time},
        {Slot::amount, "at", Slot::thing, Slot::time},
        {Slot::thing, Slot::amount, Slot::time},
        {"bought", Slot::thing, "for", Slot::amount, Slot::time},
        {"i", "spent", Slot::amount, "on", Slot::thing, Slot::time},
        {"i", "paid", Slot::amount, "for", Slot::thing, Slot::time},
        {Slot::time, "i", "spent", Slot::amount, "on", Slot::thing},
        {Slot::amount, "for", Slot::thing, "bill", Slot::time},
    };
    return templates;
}

// Some of these have no thing slot. They still take their turn with every thing, so "received
// AMOUNT" is made as often as "received AMOUNT from THING", with other amounts and times.
const std::vector<Template>& moneyInTemplates() {
    static const std::vector<Template> templates{
        {"got", "paid", Slot::amount, "from", Slot::thing, Slot::time},
        {"got", "paid", Slot::amount, "for", Slot::thing, Slot::time},
        {"got", "paid", Slot::amount, Slot::time},
        {"got", Slot::amount, "from", Slot::thing, Slot::time},
        {"received", Slot::amount, "from", Slot::thing, Slot::time},
        {"received", Slot::amount, "for", Slot::thing, Slot::time},
        {"received", Slot::amount, Slot::time},
        {"earned", Slot::amount, "from", Slot::thing, Slot::time},
        {"earned", Slot::amount, "for", Slot::thing, Slot::time},
        {"made", Slot::amount, "from", Slot::thing, Slot::time},
        {"sold", Slot::thing, "for", Slot::amount, Slot::time},
        {Slot::thing, "paid", "me", Slot::amount, Slot::time},
        {"i", "got", "paid", Slot::amount, "for", Slot::thing, Slot::time},
        {"income", "of", Slot::amount, "from", Slot::thing, Slot::time},
    };
    return templates;
}

// Questions asked out loud in the chat about the money.
const std::vector<Template>& questionTemplates() {
    // None of these has an amount slot, so addSentences makes just one sentence for each pairing
    // of template and thing.
    static const std::vector<Template> templates{
        {"how", "much", "did", "i", "spend", "on", Slot::thing, Slot::time},
        {"how", "much", "did", "i", "spend", Slot::time},
        {"how", "much", "did", "i", "get", "from", Slot::thing, Slot::time},
        {"how", "much", "did", "i", "make", Slot::time},
        {"what", "did", "i", "spend", "on", Slot::thing, Slot::time},
        {"what", "did", "i", "spend", Slot::time},
        {"how", "much", "do", "i", "owe", Slot::time},
        {"how", "much", "gst", "do", "i", "owe", Slot::time},
        {"how", "much", "cash", "do", "i", "have"},
        {"how", "much", "is", "safe", "to", "spend", Slot::time},
        {"what", "is", "my", "profit", Slot::time},
        {"what", "was", "my", "revenue", Slot::time},
        {"who", "owes", "me", "money"},
        {"show", "my", Slot::thing, "spending", Slot::time},
    };
    return templates;
}

// When, after most sentences; nothing said is the most common.
const std::array<Sentence, 14> kTimes{Sentence{},
                                      Sentence{"today"},
                                      Sentence{},
                                      Sentence{"yesterday"},
                                      Sentence{},
                                      Sentence{"this", "morning"},
                                      Sentence{"last", "week"},
                                      Sentence{},
                                      Sentence{"last", "night"},
                                      Sentence{"on", "monday"},
                                      Sentence{"this", "month"},
                                      Sentence{"last", "month"},
                                      Sentence{"this", "year"},
                                      Sentence{"this", "week"}};
// What comes before a thing.
const std::array<Sentence, 6> kArticles{Sentence{},    Sentence{"the"}, Sentence{},
                                        Sentence{"a"}, Sentence{},      Sentence{"my"}};

// The things of one direction: the parser's keywords and category names of it, then the person's
// names (from `firstName` on), which are said without an article ("at Joe's Plumbing", never "at a
// Joe's Plumbing").
struct Things {
    // Entries before `firstName` may take an article; those from it on never do.
    std::vector<Sentence> list;
    std::size_t firstName = 0;
};

// Different spellings that reduce to the same words are kept once, at their first place. Keywords
// go in first, so a person's name that equals a keyword stays among the keywords and can be said
// with an article. A name that leaves no words, such as "24", is dropped.
Things things(const std::vector<CategoryKeyword>& keywords, const std::vector<std::string>& names) {
    Things out;
    std::set<Sentence> seen;
    auto add = [&](const std::string& name) {
        Sentence words = DictationLanguageModel::wordsOf(name);
        if (!words.empty() && seen.insert(words).second) out.list.push_back(std::move(words));
    };
    for (const CategoryKeyword& k : keywords) {
        add(std::string(k.keyword));
        add(std::string(k.category));
    }
    // Must be noted after the last keyword and before the first name, as it marks the border
    // between them.
    out.firstName = out.list.size();
    for (const std::string& name : names) add(name);
    return out;
}

// The sentences of one set of templates: enough for every amount of the largest kind once (where the
// templates say amounts) and every thing once in each template. Templates and things are taken in turn; the kind of amount, the amount, the
// article and the time are drawn from a fixed pseudo-random sequence, so that none of them keeps
// company with one template or one thing, and the model is the same on every run.
void addSentences(const std::vector<Template>& templates, const AmountKinds& amountKinds, const Things& things,
                  std::vector<Sentence>& out) {
    const std::vector<Sentence>& thingList = things.list;
    // Without things there is nothing to take in turn, and the remainder by the list's size below
    // would divide by zero.
    if (thingList.empty()) return;
    std::size_t largest = 0;
    for (const auto& kind : amountKinds) largest = std::max(largest, kind.size());
    const bool saysAmounts = std::any_of(templates.begin(), templates.end(), [](const Template& t) {
        return std::find(t.begin(), t.end(), Part{Slot::amount}) != t.end();
    });
    // With amounts the floor is 1792 * 4 = 7168 sentences, so that each kind, drawn about a
    // quarter of the time, comes up about 1792 times. With the 16 money-out templates the number
    // of things decides only once there are more than 448 of them. Without amounts the product of
    // things and templates is the whole count.
    const std::size_t count =
        std::max(saysAmounts ? largest * amountKinds.size() : 0, thingList.size() * templates.size());
    // The standard fixes the output of minstd_rand for a given seed, and a plain remainder is
    // taken of it; std::uniform_int_distribution could give other values with another library.
    // Each call starts the sequence afresh, so the length of one set of sentences does not alter
    // the next.
    std::minstd_rand draw(20240601);
    auto pick = [&draw](std::size_t size) { return static_cast<std::size_t>(draw() % size); };
    std::array<std::size_t, 4> nextOfKind{};
    for (std::size_t k = 0; k < count; ++k) {
        const Template& shape = templates[k % templates.size()];
        // One thing goes through all the templates before the next has its turn: with 16
        // templates, k = 0 to 15 use the first thing and k = 16 starts the second.
        const std::size_t thingAt = (k / templates.size()) % thingList.size();
        const Sentence& thing = thingList[thingAt];
        Sentence sentence;
        for (const Part& part : shape) {
            if (const auto* word = std::get_if<std::string_view>(&part)) {
                sentence.emplace_back(*word);
                continue;
            }
            switch (std::get<Slot>(part)) {
                case Slot::amount: {
                    const std::size_t which = pick(amountKinds.size());
                    const auto& kind = amountKinds[which];
                    // Each kind has its own counter, and 7919 is a prime larger than any kind, so
                    // its multiples reach every index before repeating; the 0 to 6 added on top
                    // loosens the pattern. The second amount drawn from the hundreds lies at 7919
                    // % 1792 = 751 plus that offset, far from the first, so neighbouring sentences
                    // do not get neighbouring amounts.
                    const Sentence& amount = kind[(nextOfKind[which]++ * 7919 + pick(7)) % kind.size()];
                    sentence.insert(sentence.end(), amount.begin(), amount.end());
                    break;
                }
                case Slot::thing: {
                    // Drawn for a name too, so the other sentences stay as they are.
                    const Sentence& article = kArticles[pick(kArticles.size())];
                    if (thingAt < things.firstName) sentence.insert(sentence.end(), article.begin(), article.end());
                    sentence.insert(sentence.end(), thing.begin(), thing.end());
                    break;
                }
                case Slot::time: {
                    const Sentence& time = kTimes[pick(kTimes.size())];
                    sentence.insert(sentence.end(), time.begin(), time.end());
                    break;
                }
            }
        }
        out.push_back(std::move(sentence));
    }
}

constexpr std::string_view kStart = "<s>";
constexpr std::string_view kEnd = "</s>";
constexpr std::string_view kUnknown = "<UNK>";

// The counts of every order, by word ids (0 is <s>).
struct Counts {
    // `words` is indexed by id and `ids` is its inverse; only id() may add to them, so that they
    // stay in step. The std::less<> comparator lets a string_view be looked up without building a
    // string.
    std::vector<std::string> words;
    std::map<std::string, int, std::less<>> ids;
    // grams[n] is keyed by n + 1 ids, oldest word first. The maps are ordered, so the printed
    // lines come out in the same order each time.
    std::array<std::map<std::vector<int>, double>, 3> grams;

    // Ids are handed out densely in the order words are first seen, so the first three calls in
    // arpaOf settle the ids of the markers.
    int id(std::string_view word) {
        const auto found = ids.find(word);
        if (found != ids.end()) return found->second;
        const int made = static_cast<int>(words.size());
        words.emplace_back(word);
        ids.emplace(std::string(word), made);
        return made;
    }
};

std::string joinedWords(const Counts& counts, const std::vector<int>& gram) {
    std::string out;
    for (int w : gram) {
        if (!out.empty()) out.push_back(' ');
        out += counts.words[static_cast<std::size_t>(w)];
    }
    return out;
}

// The probability must be above zero, or the text would hold "-inf". Counted grams meet this
// because a count is at least 1 and the discount is 0.2.
std::string logText(double probability) { return fmt::format("{:.4f}", std::log10(probability)); }

// The digit test covers a whole blank-separated part, the splitting only what passes it: "B2B
// Smith&Co" gives "smith" and "co". An apostrophe counts only once a word has begun, so "Joe's"
// stays whole while "'til" becomes "til". Characters go through unsigned char because isalpha and
// its kin are undefined for negative values.
std::vector<std::string> wordsOfName(const std::string& name) {
    std::vector<std::string> out;
    std::istringstream parts(name);
    std::string part;
    while (parts >> part) {
        if (std::any_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); })) continue;
        std::string word;
        for (unsigned char c : part) {
            if (std::isalpha(c) || (c == '\'' && !word.empty())) {
                word.push_back(static_cast<char>(std::tolower(c)));
            } else if (!word.empty()) {
                out.push_back(std::move(word));
                // A moved-from string has an unspecified value, so it is cleared before the next
                // word is collected.
                word.clear();
            }
        }
        if (!word.empty()) out.push_back(std::move(word));
    }
    return out;
}

// The amounts are built once and shared by the three sets. The names go into all of them, since a
// merchant may be paid, may pay, or may be asked about.
std::vector<Sentence> allSentences(const std::vector<std::string>& names) {
    const AmountKinds amountList = amounts();
    std::vector<Sentence> out;
    addSentences(moneyOutTemplates(), amountList, things(expenseKeywords(), names), out);
    addSentences(moneyInTemplates(), amountList, things(incomeKeywords(), names), out);
    addSentences(questionTemplates(), amountList, things(expenseKeywords(), names), out);
    return out;
}

// Counts the sentences, then works out unigram probabilities, one-word histories and two-word
// histories in that order, and prints them last. Each step reads what the one before it finished.
std::string arpaOf(const std::vector<std::string>& names) {
    constexpr double kDiscount = DictationLanguageModel::kDiscount;
    Counts counts;
    // <s> has to be the first word given an id: the unigram loop starts at 1 to leave it out.
    const int start = counts.id(kStart);
    const int end = counts.id(kEnd);
    // Any word the sentences never hold: a model set asks each of its models about every word, and
    // this model's answer for a word it does not know is that it never comes.
    const int unknown = counts.id(kUnknown);
    for (const Sentence& sentence : allSentences(names)) {
        std::vector<int> ids{start};
        for (const std::string& word : sentence) ids.push_back(counts.id(word));
        ids.push_back(end);
        // Starting at 1 means <s> is counted only as a history, never as a word that follows.
        // "spent ten dollars" gives four unigrams, four bigrams and three trigrams, the end marker
        // included.
        for (std::size_t i = 1; i < ids.size(); ++i) {
            counts.grams[0][{ids[i]}] += 1;
            counts.grams[1][{ids[i - 1], ids[i]}] += 1;
            if (i >= 2) counts.grams[2][{ids[i - 2], ids[i - 1], ids[i]}] += 1;
        }
    }
    const std::size_t vocabulary = counts.words.size();

    // Unigrams: add-one over every word but <s>, which is never predicted.
    std::vector<double> unigram(vocabulary, 0.0);
    double total = 0;
    for (const auto& [gram, count] : counts.grams[0]) total += count;
    // The denominator adds vocabulary - 2 because <s> and <UNK> get no share, so the rest sum to
    // one. For the single sentence "spent ten dollars" the vocabulary is 6 and the total 4, and
    // each of the four counted words gets (1 + 1) / (4 + 4) = 0.25.
    for (std::size_t w = 1; w < vocabulary; ++w) {
        if (static_cast<int>(w) == unknown) continue;
        const auto found = counts.grams[0].find({static_cast<int>(w)});
        const double count = found == counts.grams[0].end() ? 0.0 : found->second;
        unigram[w] = (count + 1.0) / (total + static_cast<double>(vocabulary - 2));
    }

    // For the history of each order: its count, its number of followers and its followers' lower-order
    // probabilities summed, from which the back-off weight.
    struct History {
        double count = 0;
        double followers = 0;
        double lowerSum = 0;
        double backoff = 1;
    };
    std::map<std::vector<int>, History> bigramHistories;   // one word
    std::map<std::vector<int>, History> trigramHistories;  // two words
    // Each distinct bigram is visited once, so adding 1 counts the different followers of a word
    // while `count` adds up how often they came.
    for (const auto& [gram, count] : counts.grams[1]) {
        History& h = bigramHistories[{gram[0]}];
        h.count += count;
        h.followers += 1;
        h.lowerSum += unigram[static_cast<std::size_t>(gram[1])];
    }
    // The weight spreads the mass freed by discounting over the words not seen after this history.
    // In the one-sentence example <s> has one follower with unigram 0.25: its bigram keeps 0.8,
    // and the weight is 0.2 / 0.75 = 0.267, which brings the total back to one. The floor of 1e-9
    // guards against a zero or slightly negative divisor when the followers hold nearly all the
    // lower-order mass.
    for (auto& [history, h] : bigramHistories)
        h.backoff = (kDiscount * h.followers / h.count) / std::max(1e-9, 1.0 - h.lowerSum);
    // Usable only after the loop above has set the weights. It is asked about the last two words
    // of a counted trigram, which were counted as a bigram too, so the history is there and at()
    // does not throw.
    auto bigramProbability = [&](int previous, int word) {
        const History& h = bigramHistories.at({previous});
        const auto found = counts.grams[1].find({previous, word});
        if (found != counts.grams[1].end()) return (found->second - kDiscount) / h.count;
        return h.backoff * unigram[static_cast<std::size_t>(word)];
    };
    // The same sums one order up, with the bigram probability of the follower in place of its
    // unigram.
    for (const auto& [gram, count] : counts.grams[2]) {
        History& h = trigramHistories[{gram[0], gram[1]}];
        h.count += count;
        h.followers += 1;
        h.lowerSum += bigramProbability(gram[1], gram[2]);
    }
    for (auto& [history, h] : trigramHistories)
        h.backoff = (kDiscount * h.followers / h.count) / std::max(1e-9, 1.0 - h.lowerSum);

    // The three numbers must equal the lines printed in each section. The first is therefore the
    // full vocabulary, with <s> and <UNK> among its lines.
    std::string text = fmt::format("\\data\\\nngram 1={}\nngram 2={}\nngram 3={}\n\n\\1-grams:\n", vocabulary,
                                   counts.grams[1].size(), counts.grams[2].size());
    for (std::size_t w = 0; w < vocabulary; ++w) {
        const bool never = static_cast<int>(w) == start || static_cast<int>(w) == unknown;
        const std::string probability = never ? std::string("-99.0000") : logText(unigram[w]);
        const auto history = bigramHistories.find({static_cast<int>(w)});
        text += probability + " " + counts.words[w];
        // A word that is never followed by another, such as </s>, has no history and so no weight.
        if (history != bigramHistories.end()) text += " " + logText(history->second.backoff);
        text += "\n";
    }
    text += "\n\\2-grams:\n";
    for (const auto& [gram, count] : counts.grams[1]) {
        // A bigram seen once after a word counted once gets (1 - 0.2) / 1 = 0.8, printed as
        // -0.0969.
        text += logText((count - kDiscount) / bigramHistories.at({gram[0]}).count) + " " + joinedWords(counts, gram);
        const auto history = trigramHistories.find(gram);
        if (history != trigramHistories.end()) text += " " + logText(history->second.backoff);
        text += "\n";
    }
    text += "\n\\3-grams:\n";
    // The highest order carries no weights, as no longer gram backs off to it.
    for (const auto& [gram, count] : counts.grams[2]) {
        text += logText((count - kDiscount) / trigramHistories.at({gram[0], gram[1]}).count) + " " +
                joinedWords(counts, gram) + "\n";
    }
    text += "\n\\end\\\n";
    return text;
}

}  // namespace entry_phrases
}  // namespace

// things() calls this as well, so keywords, categories and the person's names are split by one
// rule.
std::vector<std::string> DictationLanguageModel::wordsOf(const std::string& name) {
    return entry_phrases::wordsOfName(name);
}

std::vector<std::vector<std::string>> DictationLanguageModel::sentences(const std::vector<std::string>& names) {
    return entry_phrases::allSentences(names);
}

// The sentences are made and counted anew on each call, so a caller that needs the text again
// should keep it.
std::string DictationLanguageModel::arpaText(const std::vector<std::string>& names) {
    return entry_phrases::arpaOf(names);
}

}  // namespace vorstel

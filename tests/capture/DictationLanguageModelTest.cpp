// The entries' language model of offline dictation: its words, that its ARPA text is a proper
// back-off model (every history's probabilities over the whole vocabulary add up to one), and that
// what it expects to hear is what the entry parser reads.
#include "capture/DictationLanguageModel.h"
#include "language/EntryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

// Names are split at spaces, full stops and slashes and put in lower case, while an apostrophe
// inside a word stays. A piece with a digit is left out whole, not stripped of its digits: "E10
// unleaded" gives only "unleaded", and "7-Eleven" gives no word at all.
TEST(DictationLanguageModelWords, NamesBecomeLowerCaseWordsWithoutDigits) {
    struct Case {
        std::string name;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases{
        {"Joe's Plumbing", {"joe's", "plumbing"}},
        {"  ACME  Pty. Ltd ", {"acme", "pty", "ltd"}},
        {"apple.com/bill", {"apple", "com", "bill"}},
        {"7-Eleven", {}},
        {"E10 unleaded", {"unleaded"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(DictationLanguageModel::wordsOf(c.name), c.words) << c.name;
}

// The ARPA text read back: each order's log10 probabilities and back-off weights by their words.
struct Arpa {
    std::map<std::vector<std::string>, double> probability;
    // Holds only the grams whose row ends in a weight. Its keys double as the list of histories
    // that the adding-up test walks.
    std::map<std::vector<std::string>, double> backoff;
    std::vector<std::string> vocabulary;
    // Counts from the header in the order they stand there, so the count of order n is at index n
    // - 1.
    std::vector<std::size_t> declared;

    explicit Arpa(const std::string& text) {
        std::istringstream lines(text);
        std::string line;
        int order = 0;
        // The section a row stands in decides how it is read: a line such as "\2-grams:" sets the
        // order to 2, and each later row is then one number, two words and perhaps a weight. Other
        // lines that begin with a backslash are skipped, as is anything before the first section.
        while (std::getline(lines, line)) {
            if (line.rfind("ngram ", 0) == 0) {
                declared.push_back(std::stoul(line.substr(line.find('=') + 1)));
                continue;
            }
            if (line.size() > 2 && line[0] == '\\' && std::isdigit(static_cast<unsigned char>(line[1]))) {
                order = line[1] - '0';
                continue;
            }
            if (line.empty() || line[0] == '\\' || order == 0) continue;
            std::istringstream cells(line);
            double logP = 0;
            cells >> logP;
            std::vector<std::string> gram(static_cast<std::size_t>(order));
            for (std::string& word : gram) cells >> word;
            probability[gram] = logP;
            double weight = 0;
            // A row without a weight makes this read fail, and the gram then gets no back-off
            // entry instead of a made-up one.
            if (cells >> weight) backoff[gram] = weight;
            if (order == 1) vocabulary.push_back(gram[0]);
        }
    }
    std::size_t count(std::size_t order) const {
        return static_cast<std::size_t>(std::count_if(probability.begin(), probability.end(),
                                                      [order](const auto& p) { return p.first.size() == order; }));
    }
    // P(word | history) in log10, backing off as a decoder does.
    double logProbability(std::vector<std::string> history, const std::string& word) const {
        // The longest gram is tried first. For "hundred" after "dollars at" that is "dollars at
        // hundred"; if it is not listed, the weight of "dollars at" is added to the probability of
        // "hundred" after "at", and so on down to the single word.
        std::vector<std::string> gram = history;
        gram.push_back(word);
        const auto found = probability.find(gram);
        if (found != probability.end()) return found->second;
        // A word missing even from the unigrams ends the recursion here; ten to the power of -99
        // adds nothing visible to a sum.
        if (history.empty()) return -99;
        const auto weight = backoff.find(history);
        // No stored weight means 0, which in log10 is a factor of one.
        const double w = weight == backoff.end() ? 0.0 : weight->second;
        // The oldest word goes first, so the words nearest to the predicted one are kept longest.
        history.erase(history.begin());
        return w + logProbability(history, word);
    }
    double total(const std::vector<std::string>& history) const {
        double sum = 0;
        for (const std::string& word : vocabulary) {
            // The sentence start is only ever a history, not a word that can follow one, so its
            // unigram entry must stay out of the sum.
            if (word == "<s>") continue;
            sum += std::pow(10.0, logProbability(history, word));
        }
        return sum;
    }
};

TEST(DictationLanguageModel, EveryHistorysProbabilitiesAddUpToOne) {
    const Arpa arpa(DictationLanguageModel::arpaText({"Joe's Plumbing", "Acme"}));
    // Must stop the test on failure, since the loop below indexes the three counts.
    ASSERT_EQ(arpa.declared.size(), 3u);
    for (std::size_t order = 1; order <= 3; ++order)
        EXPECT_EQ(arpa.declared[order - 1], arpa.count(order)) << "the declared count of order " << order;
    EXPECT_NEAR(arpa.total({}), 1.0, 1e-3) << "the unigrams";
    // Every one-word history, and two-word histories spread over the model.
    std::size_t checked = 0;
    std::size_t step = 0;
    for (const auto& [gram, weight] : arpa.backoff) {
        // The step moves only for two-word histories, because the size is tested first: of these
        // the 1st, 38th, 75th and so on are summed, and every one-word history is.
        if (gram.size() == 2 && step++ % 37 != 0) continue;
        EXPECT_NEAR(arpa.total(gram), 1.0, 2e-3) << gram[0] << (gram.size() == 2 ? " " + gram[1] : "");
        ++checked;
    }
    // Without this floor the loop would pass unnoticed if no back-off weights had been read.
    EXPECT_GT(checked, arpa.vocabulary.size() / 2) << "histories of both orders were checked";
}

TEST(DictationLanguageModel, ThePersonsNamesAreWordsItExpectsAfterTheMoney) {
    const Arpa arpa(DictationLanguageModel::arpaText({"Joe's Plumbing"}));
    const Arpa without(DictationLanguageModel::arpaText({}));
    for (const std::string word : {"joe's", "plumbing"}) {
        EXPECT_NE(std::find(arpa.vocabulary.begin(), arpa.vocabulary.end(), word), arpa.vocabulary.end()) << word;
        EXPECT_EQ(std::find(without.vocabulary.begin(), without.vocabulary.end(), word), without.vocabulary.end())
            << word;
    }
    // Said where a thing is said, the name is far likelier than a word the model never saw there.
    EXPECT_GT(arpa.logProbability({"dollars", "at"}, "joe's"), arpa.logProbability({"dollars", "at"}, "hundred") + 1);
    // The parser's own category words are there without being named.
    for (const std::string word : {"coffee", "fuel", "groceries", "rent", "salary"})
        EXPECT_NE(std::find(without.vocabulary.begin(), without.vocabulary.end(), word), without.vocabulary.end())
            << word;
}

TEST(DictationLanguageModel, IsTheSameOnEveryRun) {
    // The whole text is compared, so the order of the rows and each printed digit have to agree.
    EXPECT_EQ(DictationLanguageModel::arpaText({"Acme"}), DictationLanguageModel::arpaText({"Acme"}));
}

class DictationLanguageModelSentences : public EntryFixture {};

TEST_F(DictationLanguageModelSentences, TheEntriesItExpectsAreOnesTheParserReadsAnAmountFrom) {
    const std::vector<std::vector<std::string>> sentences = DictationLanguageModel::sentences({"Acme"});
    ASSERT_FALSE(sentences.empty());
    std::size_t read = 0;
    std::size_t entries = 0;
    std::set<std::string> unread;
    // Every 13th sentence is parsed. The floor of more than 100 entries below therefore needs at
    // least 1301 sentences, and more once questions are skipped.
    for (std::size_t i = 0; i < sentences.size(); i += 13) {
        std::string text;
        for (const std::string& word : sentences[i]) text += (text.empty() ? "" : " ") + word;
        // Questions say no amount.
        if (text.rfind("how ", 0) == 0 || text.rfind("what ", 0) == 0 || text.rfind("who ", 0) == 0 ||
            text.rfind("show ", 0) == 0)
            continue;
        ++entries;
        const auto spoken = parser().parseVoiceEntry(text, TransactionType::expense, SuggestionHistory());
        // Three things have to hold: the parser returned an entry, the entry has an amount, and
        // the amount is above zero.
        if (spoken && spoken->amount && *spoken->amount > 0) {
            ++read;
        } else if (unread.size() < 10) {
            // At most ten different sentences are kept, just to make the failure message useful;
            // the counts still cover all that were tried.
            unread.insert(text);
        }
    }
    ASSERT_GT(entries, 100u);
    std::string examples;
    for (const std::string& text : unread) examples += "\n  " + text;
    EXPECT_EQ(read, entries) << "sentences the parser reads no amount from:" << examples;
}

}  // namespace
}  // namespace vorstel::testing

#pragma once
// AgentPick: turns the loose words a person used for a record ("the BP fuel one", "bob") and the
// tool's candidate records into exactly one record, or into the result the tool returns at once:
// a question when the text is blank or fits several records, a failure when it fits none. Shared
// by every tool that acts on one existing record (transactions, contacts, invoices, accounts,
// regular payments, stock items, bank lines, remembered facts).
//
// pick, for the text lower-cased (root locale) as q:
// 1. q empty: stop with the question "Which <what>?", also when there are no candidates.
// 2. The hits are the candidates whose lower-cased key equals q; when none, those whose key
//    contains q; when none, looseHits. An exact key so wins over any number of longer ones.
// 3. One hit: that record. Several: stop with "There is more than one. Which <what>?" and the
//    labels of the first five hits in candidate order, one per line. None: stop with the failure
//    "There is no <what> matching <text>." with the text as the person wrote it.
//
// looseHits scores candidates by words: the lower-cased text is split at every character that is
// neither a letter, a number nor a combining mark; words under two user-perceived characters and
// the filler words ("the", "payment", "record", …) are dropped; a word counts once for each time it
// is written. A candidate scores the number of kept words found inside its lower-cased key (also
// inside longer words: "cafe" hits "cafeteria", "42" hits "0042"). The result is every candidate of
// the highest score above 0, in candidate order.
//
// Nothing here reads the books or changes anything. Thread-safe: no state beyond the filler set,
// made once.

#include "agent/AgentTool.h"
#include "kit/NewestFirstView.h"
#include "model/FinancialAccount.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

// The outcome of a pick: the one record named, or the result the calling tool returns unchanged.
template <class Record>
struct Pick {
    std::optional<Record> one;
    AgentToolResult stop;  // an Ask or a Failed; meaningful only when `one` is empty

    bool stopped() const { return !one.has_value(); }
};

class AgentPick {
public:
    static constexpr std::size_t kLabelsShown = 5;

    // The words loose matching ignores.
    static const std::set<std::string, std::less<>>& filler();

    // What a pick found, by position among the candidates.
    struct Found {
        std::vector<std::size_t> hits;  // in candidate order
        bool blank = false;             // the text was empty: no matching was done
    };
    // The matching steps over keys that are already lower-cased; `lowered` is the lower-cased text.
    static Found find(const std::vector<std::string>& loweredKeys, std::string_view lowered);
    // The positions of the loose hits among lower-cased keys.
    static std::vector<std::size_t> loosePositions(const std::vector<std::string>& loweredKeys, std::string_view text);
    // The kept words of a text, lower-cased, repeats included.
    static std::vector<std::string> looseWords(std::string_view text);
    // The question or failure for a pick that found no single record.
    static AgentToolResult stopFor(const Found& found, std::string_view text, std::string_view what,
                                   const std::function<std::string(std::size_t)>& labelAt);

    template <class Record>
    static Pick<Record> pick(const std::vector<Record>& candidates, std::string_view text, std::string_view what,
                             const std::function<std::string(const Record&)>& key,
                             const std::function<std::string(const Record&)>& label) {
        return pickAmong<Record>(candidates, text, what, key, label);
    }
    // The same among the records of a view, read where the list keeps them.
    template <class Record>
    static Pick<Record> pick(const NewestFirstView<Record>& candidates, std::string_view text, std::string_view what,
                             const std::function<std::string(const Record&)>& key,
                             const std::function<std::string(const Record&)>& label) {
        return pickAmong<Record>(candidates, text, what, key, label);
    }

    template <class Record>
    static std::vector<Record> looseHits(const std::vector<Record>& candidates, std::string_view text,
                                         const std::function<std::string(const Record&)>& key) {
        std::vector<Record> out;
        for (std::size_t at : loosePositions(loweredKeys(candidates, key), text)) out.push_back(candidates[at]);
        return out;
    }

    // The stop result of a pick of an account by its name, for a tool whose own pick of these
    // accounts and text has stopped. Should the text name exactly one account after all, the
    // result is the question "Which <what>?".
    static AgentToolResult pickStop(const std::vector<FinancialAccount>& accounts, std::string_view text,
                                    std::string_view what);

private:
    static std::string lowered(std::string text);
    template <class Record, class Candidates>
    static Pick<Record> pickAmong(const Candidates& candidates, std::string_view text, std::string_view what,
                                  const std::function<std::string(const Record&)>& key,
                                  const std::function<std::string(const Record&)>& label) {
        const Found found = find(loweredKeys(candidates, key), lowered(std::string(text)));
        if (!found.blank && found.hits.size() == 1) return {candidates[found.hits.front()], {}};
        return {std::nullopt, stopFor(found, text, what, [&](std::size_t at) { return label(candidates[at]); })};
    }
    template <class Record, class Candidates>
    static std::vector<std::string> loweredKeys(const Candidates& candidates,
                                                const std::function<std::string(const Record&)>& key) {
        std::vector<std::string> keys;
        keys.reserve(candidates.size());
        for (const auto& candidate : candidates) keys.push_back(lowered(key(candidate)));
        return keys;
    }
};

}  // namespace vorstel

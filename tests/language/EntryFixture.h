#pragma once
// The entry parser over empty memories: a learning memory and merchant memory in in-memory
// settings, the Sydney calendar and a clock fixed at Wednesday 18 June 2025, 10:00 local time.
// `at` moves the clock to another local time; `learn` teaches the memory one merchant.

#include "kit/Calendar.h"
#include "language/EntryParser.h"
#include "language/LearningMemoryEngine.h"
#include "memory/MemoryFixture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {

class EntryFixture : public MemoryFixture {
protected:
    EntryFixture() { at(2025, 6, 18, 10); }

    // Sets now to a local time in Sydney.
    Date at(int year, int month, int day, int hour = 10, int minute = 0) {
        const Date date = calendar.date({year, month, day, hour, minute, 0}).value();
        clock.set(date);
        return date;
    }
    Date now() const { return clock.now(); }

    static Transaction entry(std::string title, double amount, std::string category = "Other",
                             TransactionType type = TransactionType::expense, bool deductible = true) {
        Transaction t;
        t.id = Uuid::random();
        t.title = std::move(title);
        t.amount = amount;
        t.category = std::move(category);
        t.type = type;
        t.isTaxDeductible = deductible;
        return t;
    }
    void learn(std::string title, std::string category, bool deductible = true,
               std::optional<RepeatFrequency> frequency = std::nullopt, double amount = 10) {
        learning->learn(entry(std::move(title), amount, std::move(category), TransactionType::expense, deductible),
                        frequency);
    }

    Calendar calendar = Calendar::make("Australia/Sydney").value();
    std::unique_ptr<NeuralVectorMemoryEngine> merchants = makeMerchants();
    std::unique_ptr<LearningMemoryEngine> learning =
        std::make_unique<LearningMemoryEngine>(LearningMemoryEngine::Dependencies{clock, writer, *merchants});
    std::vector<ActiveModelTier> tierOrder;
    VoiceParseBackend* systemModel = nullptr;
    VoiceParseBackend* gemma = nullptr;

    EntryParser parser() {
        EntryParser::ModelTiers tiers{[] { return ActiveModelTier::deterministic; }, [this] { return tierOrder; }};
        return EntryParser({*learning, *merchants, clock, calendar, std::move(tiers), systemModel, gemma});
    }
};

}  // namespace vorstel::testing
